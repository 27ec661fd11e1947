// Cooldowns: game time since the last reset measured against a target duration. Game time
// stands still while the time scale is 0, and so does a cooldown.
#pragma once

namespace duorun {

class ICooldown {
public:
    virtual ~ICooldown() = default;
    // Whether the target duration has passed since the last reset.
    virtual bool _Finished() const = 0;
    virtual void Reset() = 0;
};

class Cooldown : public ICooldown {
public:
    // `initialTime` is accepted for callers that pass it and has no effect.
    explicit Cooldown(float targetElapsedTime, float initialTime = 0.0f);

    float TargetElapsedTime() const { return _tagetElapsedTime; }
    void SetTargetElapsedTime(float seconds) { _tagetElapsedTime = seconds; }
    // Game time of the last reset; 0 after construction.
    float ResetTime_() const { return static_cast<float>(resetTime_); }

    bool _Finished() const override;
    void Reset() override;
    virtual void Reset(float newTargetElapsedTime);
    // Counts the target as passed from now on.
    virtual void Finish();
    virtual float GetElapsedTime() const;
    // Negative once the target has passed.
    virtual float GetTimeLeft() const;

private:
    float _tagetElapsedTime;
    // Kept in double like the clock: in float, "now - (now - target)" falls short of the
    // target often enough that Finish() would not finish.
    double resetTime_ = 0.0;
};

}  // namespace duorun
