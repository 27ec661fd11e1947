// PublisherSdkBridge: initialises the publisher's game SDK (host/ports/publisher_sdk.h) once,
// on creation, and tells it when a level starts, is completed and is failed, with the level
// number. Enabling and disabling only add and remove the level-event subscriptions.
#pragma once

#include "host/core/behaviour.h"

namespace duorun {

class PublisherSdkBridge : public Behaviour {
protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLevelStart();
    void OnLevelWin();
    void OnLevelLose();
    void OnPublisherSdkReady() {}
};

}  // namespace duorun
