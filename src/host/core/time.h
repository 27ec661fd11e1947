// The world's clock. Step() feeds it the frame time; scaled time follows the time scale
// (0 freezes it), unscaled time does not.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace duorun {

class Time {
public:
    // Scaled seconds of the current frame; the fixed step while a physics step runs.
    float DeltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    // Scaled seconds since the world started.
    double TimeSinceStart() const { return time_; }
    double UnscaledTimeSinceStart() const { return unscaledTime_; }
    // Real seconds since start: the sum of the frame times handed to Step, whatever the scale.
    double RealtimeSinceStartup() const { return unscaledTime_; }
    // From 0 (frozen) to kMaximumTimeScale. A scale that is negative or not a finite number is
    // refused (the scale stays as it was); one above the range is clamped to it.
    static constexpr float kMaximumTimeScale = 100.0f;
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) {
        if (!std::isfinite(scale) || scale < 0.0f) return;
        timeScale_ = std::min(scale, kMaximumTimeScale);
    }
    std::int64_t FrameCount() const { return frameCount_; }
    float FixedDeltaTime() const { return fixedDeltaTime_; }
    // A step that is not a positive finite number gives the default 0.02; steps are at least
    // kMinimumStep, so one frame never runs more than kMaximumFrame / kMinimumStep of them.
    static constexpr float kMinimumStep = 0.001f;
    void SetFixedDeltaTime(float seconds) {
        fixedDeltaTime_ = (std::isfinite(seconds) && seconds > 0.0f)
                              ? std::clamp(seconds, kMinimumStep, kMaximumFrame)
                              : 0.02f;
    }
    // The longest scaled frame: the frame time times the scale is cut to it, so the physics
    // catches up on at most this much in one Step. Refused unless a positive finite number;
    // clamped to kMaximumFrame.
    static constexpr float kMaximumFrame = 10.0f;
    float MaximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float seconds) {
        if (!std::isfinite(seconds) || seconds <= 0.0f) return;
        maximumDeltaTime_ = std::min(seconds, kMaximumFrame);
    }
    // Frames per second the program should aim for; -1 lets it run as fast as it can.
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    bool InPhysicsStep() const { return inPhysicsStep_; }

private:
    friend class World;

    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    float timeScale_ = 1.0f;
    std::int64_t frameCount_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    int targetFrameRate_ = -1;
    double physicsAccumulator_ = 0.0;
    bool inPhysicsStep_ = false;
};

}  // namespace duorun
