// The haptics port: how the game reaches the phone's haptic engine. The game talks to the
// world's HapticsDevice; by default that is a recorder that keeps and logs every call, and
// the program may put a real device in its place.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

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

// Keeps the most recent kMaxRecords calls in a ring made once, counts every call, and logs one
// info line per call: however long the play, it holds the same memory and allocates nothing.
class RecordingHapticsDevice final : public HapticsDevice {
public:
    static constexpr std::size_t kMaxRecords = 256;
    // pulse kinds 0 .. kCountedKinds - 1 are counted however many calls ago they came
    static constexpr int kCountedKinds = 32;

    explicit RecordingHapticsDevice(World& world);

    void Initialize() override;
    void Release() override;
    void Haptic(int kind, bool fallbackToVibrate) override;
    void Vibrate() override;
    void DefaultVibration() override;

    // The kept calls, the oldest first.
    std::vector<HapticsRecord> Calls() const;
    // The last call / a default record before any.
    HapticsRecord Last() const;
    // How many calls were `call`, since the start or the last Clear.
    long Count(HapticsCall call) const { return callCounts_[static_cast<std::size_t>(call)]; }
    // How many calls were pulses of `kind`, since the start or the last Clear (for a kind
    // beyond the counted ones: among the kept calls).
    long CountHaptics(int kind) const;
    void Clear();

private:
    void Record(HapticsCall call, int kind, bool fallbackToVibrate, const char* line);

    World& world_;
    std::vector<HapticsRecord> ring_;
    // where the next record goes once the ring is full
    std::size_t next_ = 0;
    std::array<long, 5> callCounts_{};
    std::array<long, kCountedKinds> kindCounts_{};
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
