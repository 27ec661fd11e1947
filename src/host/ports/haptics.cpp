/*
 * Records haptic calls instead of driving a phone. Each device method hands its call and a log
 * line to Record, which stamps the game time, stores the record, raises the counters and logs.
 * Calls and Last read back the ring, while the counters outlive records that have been
 * overwritten.
 */
#include "host/ports/haptics.h"

#include <algorithm>
#include <cstdio>

#include "host/core/world.h"

namespace duorun {

RecordingHapticsDevice::RecordingHapticsDevice(World& world) : world_(world) {
    ring_.reserve(kMaxRecords);
}

void RecordingHapticsDevice::Initialize() {
    Record(HapticsCall::Initialize, -1, false, "Haptics: initialize");
}

void RecordingHapticsDevice::Release() {
    Record(HapticsCall::Release, -1, false, "Haptics: release");
}

void RecordingHapticsDevice::Haptic(int kind, bool fallbackToVibrate) {
    char line[64];
    std::snprintf(line, sizeof line, "Haptics: haptic %d, fallback %s", kind,
                  fallbackToVibrate ? "on" : "off");
    Record(HapticsCall::Haptic, kind, fallbackToVibrate, line);
}

void RecordingHapticsDevice::Vibrate() {
    Record(HapticsCall::Vibrate, -1, false, "Haptics: vibrate");
}

void RecordingHapticsDevice::DefaultVibration() {
    Record(HapticsCall::DefaultVibration, -1, false, "Haptics: default vibration");
}

std::vector<HapticsRecord> RecordingHapticsDevice::Calls() const {
    std::vector<HapticsRecord> calls;
    calls.reserve(ring_.size());
    // Until the ring is full next_ stays 0, so storage order is call order. After 257 calls next_
    // is 1: slot 1 holds the oldest record and slot 0 the newest.
    for (std::size_t i = 0; i < ring_.size(); ++i)
        calls.push_back(ring_[(next_ + i) % ring_.size()]);
    return calls;
}

HapticsRecord RecordingHapticsDevice::Last() const {
    if (ring_.empty()) return {};
    // Adding the size before taking 1 keeps the unsigned index from wrapping when next_ is 0: with
    // three records, (0 + 3 - 1) % 3 gives slot 2.
    return ring_[(next_ + ring_.size() - 1) % ring_.size()];
}

long RecordingHapticsDevice::CountHaptics(int kind) const {
    if (kind >= 0 && kind < kCountedKinds) return kindCounts_[static_cast<std::size_t>(kind)];
    return static_cast<long>(
        std::count_if(ring_.begin(), ring_.end(), [kind](const HapticsRecord& r) {
            return r.call == HapticsCall::Haptic && r.kind == kind;
        }));
}

void RecordingHapticsDevice::Clear() {
    ring_.clear();
    next_ = 0;
    callCounts_ = {};
    kindCounts_ = {};
}

void RecordingHapticsDevice::Record(HapticsCall call, int kind, bool fallbackToVibrate,
                                    const char* line) {
    const HapticsRecord record{call, kind, fallbackToVibrate, world_.GetTime().TimeSinceStart()};
    if (ring_.size() < kMaxRecords) {
        ring_.push_back(record);
    } else {
        ring_[next_] = record;
        next_ = (next_ + 1) % kMaxRecords;
    }
    // The enumerator's value is the index, so callCounts_ needs one element for each HapticsCall.
    ++callCounts_[static_cast<std::size_t>(call)];
    if (call == HapticsCall::Haptic && kind >= 0 && kind < kCountedKinds)
        ++kindCounts_[static_cast<std::size_t>(kind)];
    world_.GetLog().Info(line);
}

Haptics& Haptics::Of(World& world) {
    return world.Get<Haptics>();
}

}  // namespace duorun
