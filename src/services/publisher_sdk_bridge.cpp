/*
 * Starts the publisher SDK and passes it the level manager's start, win and lose events with the
 * current level number. Initialisation happens once in OnCreate, while the event registrations
 * follow enabling and disabling. The SDK is fetched from the world's port at each use, so the
 * bridge stores no pointer to it.
 */
#include "services/publisher_sdk_bridge.h"

#include "host/content/type_registry.h"
#include "host/core/ref.h"
#include "host/ports/publisher_sdk.h"
#include "level_flow/level_manager.h"

namespace duorun {

void PublisherSdkBridge::OnCreate() {
    PublisherSdk& sdk = PublisherSdkPort::Of(GetWorld()).Sdk();
    // The SDK may call back after the bridge is gone: the call then does nothing.
    sdk.AddReadyListener(sdk.GetApi(), [self = Ref<PublisherSdkBridge>(this)] {
        if (PublisherSdkBridge* bridge = self.Get()) bridge->OnPublisherSdkReady();
    });
    sdk.Initialize(sdk.GetApi());
}

void PublisherSdkBridge::OnEnable() {
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->OnLevelStart.Add(this, &PublisherSdkBridge::OnLevelStart);
        levels->OnLevelWin.Add(this, &PublisherSdkBridge::OnLevelWin);
        levels->OnLevelLose.Add(this, &PublisherSdkBridge::OnLevelLose);
    }
}

// Has to match OnEnable entry for entry, or a disabled bridge would keep notifying the SDK.
void PublisherSdkBridge::OnDisable() {
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->OnLevelStart.Remove(this, &PublisherSdkBridge::OnLevelStart);
        levels->OnLevelWin.Remove(this, &PublisherSdkBridge::OnLevelWin);
        levels->OnLevelLose.Remove(this, &PublisherSdkBridge::OnLevelLose);
    }
}

void PublisherSdkBridge::OnLevelStart() {
    const LevelManager* levels = LevelManager::Instance();
    PublisherSdk& sdk = PublisherSdkPort::Of(GetWorld()).Sdk();
    // The level is read at the time of the event; 0 is sent when there is no level manager.
    sdk.NotifyLevelStarted(sdk.GetApi(), levels ? levels->Level() : 0);
}

void PublisherSdkBridge::OnLevelWin() {
    const LevelManager* levels = LevelManager::Instance();
    PublisherSdk& sdk = PublisherSdkPort::Of(GetWorld()).Sdk();
    // A win is what the SDK receives as a completed level; a loss goes through NotifyLevelFailed
    // instead.
    sdk.NotifyLevelCompleted(sdk.GetApi(), levels ? levels->Level() : 0);
}

void PublisherSdkBridge::OnLevelLose() {
    const LevelManager* levels = LevelManager::Instance();
    PublisherSdk& sdk = PublisherSdkPort::Of(GetWorld()).Sdk();
    sdk.NotifyLevelFailed(sdk.GetApi(), levels ? levels->Level() : 0);
}

DUORUN_REGISTER_COMPONENT(PublisherSdkBridge)

}  // namespace duorun
