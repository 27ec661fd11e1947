// Hopper: the ball the player plays. Once the level starts it rides its level's track at Speed;
// a tap (any touch that starts on the input panel) makes it jump when it is on the track. A
// hurdle touched loses the run, a gem scores a point, the end of the track wins it. It moves in
// the physics steps, so a jump flies the same arc at every frame rate.
#pragma once

#include <cstdint>

#include "host/core/behaviour.h"
#include "host/core/math.h"

namespace hopper {

class HopLevel;

class Hopper : public duorun::Behaviour {
public:
    // units a second along the track
    float Speed = 8.0f;
    // upward speed at take-off, units a second
    float JumpSpeed = 7.0f;
    // units a second squared
    float Gravity = 20.0f;

    float Distance() const { return distance_; }
    float HeightAboveTrack() const { return height_; }
    bool Running() const { return running_; }
    bool OnTrack() const { return height_ <= 0.0f; }
    // Jumps when on the track and running; the tap that started the level does not jump.
    void Jump();

    void Reflect(duorun::Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnPhysicsStep() override;
    void OnUpdate() override;
    void OnContact(duorun::GameObject& other) override;

private:
    void HandleLevelStart();
    void HandleTap(duorun::Vector2 position);
    void Place();
    void Stop();

    HopLevel* level_ = nullptr;
    float distance_ = 0.0f;
    float height_ = 0.0f;
    float upSpeed_ = 0.0f;
    bool running_ = false;
    // the frame the level started in: its touch only starts
    std::int64_t startFrame_ = -1;
};

}  // namespace hopper
