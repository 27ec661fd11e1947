// The haptics port: how the game reaches the phone's haptic engine. The game talks to the
// world's HapticsDevice; by default that is a recorder that keeps and logs every call, and
// the program may put a real device in its place.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

#include "host/ports/record_ring.h"
#include "host/ports/recording_port.h"

namespace duorun {

class World;

class HapticsDevice {
public:
    virtual ~HapticsDevice() = default;

    // Prepares haptics on the phone; paired with Release.
    virtual void Initialize() = 0;
    virtual void Release() = 0;
    // A pulse of the given kind (the game's kind value, passed through unchanged). With
    // `fallbackToVibrate`, a phone without haptic patterns vibrates plainly instead.
    virtual void Haptic(int kind, bool fallbackToVibrate) = 0;
    // The library's plain vibration.
    virtual void Vibrate() = 0;
    // The device's own default vibration, bypassing the haptics library.
    virtual void DefaultVibration() = 0;
};

enum class HapticsCall { Initialize, Release, Haptic, Vibrate, DefaultVibration };

struct HapticsRecord {
    HapticsCall call = HapticsCall::Initialize;
    // the kind handed to Haptic / -1 for the other calls
    int kind = -1;
    // the fallback option handed to Haptic / false for the other calls
    bool fallbackToVibrate = false;
    // game time (scaled seconds since start) of the call
    double time = 0.0;
};

// Keeps every call (the most recent kMaxRecords of them) and logs one info line per call.
class RecordingHapticsDevice final : public HapticsDevice {
public:
    static constexpr std::size_t kMaxRecords = 4096;

    explicit RecordingHapticsDevice(World& world) : world_(world) {}

    void Initialize() override;
    void Release() override;
    void Haptic(int kind, bool fallbackToVibrate) override;
    void Vibrate() override;
    void DefaultVibration() override;

    const RecordRing<HapticsRecord, kMaxRecords>& Calls() const { return calls_; }
    // How many of the kept calls were `call`.
    int Count(HapticsCall call) const;
    // How many of the kept calls were pulses of `kind`.
    int CountHaptics(int kind) const;
    void Clear() { calls_.clear(); }

private:
    void Record(HapticsCall call, int kind, bool fallbackToVibrate, const char* line);

    World& world_;
    RecordRing<HapticsRecord, kMaxRecords> calls_;
};

// The world's haptics port, kept in per-world storage: Haptics::Of(world).Device().
class Haptics : public RecordingPort<HapticsDevice, RecordingHapticsDevice> {
public:
    explicit Haptics(World& world) : RecordingPort(world) {}

    static Haptics& Of(World& world);

    HapticsDevice& Device() { return Port(); }
    // Replaces the device; null puts a fresh recorder back.
    void SetDevice(std::unique_ptr<HapticsDevice> device) { Replace(std::move(device)); }
};

}  // namespace duorun
