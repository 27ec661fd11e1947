// The world's clock. Step() feeds it the frame time; scaled time follows the time scale
// (0 freezes it), unscaled time does not.
#pragma once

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
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    std::int64_t FrameCount() const { return frameCount_; }
    float FixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds > 0.0f ? seconds : 0.02f; }
    // The longest scaled frame the physics catches up on in one Step.
    float MaximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }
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
