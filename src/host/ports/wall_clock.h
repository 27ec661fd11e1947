// WallClock: the world's reading of the wall-clock time, for the few users that want a seed
// that differs from run to run. A test or tool may pin the reading.
#pragma once

#include <chrono>
#include <optional>

namespace duorun {

class World;

class WallClock {
public:
    WallClock() = default;
    explicit WallClock(World&) {}

    // The millisecond part (0 to 999) of the current wall-clock time, or the pinned one.
    int Millisecond() const {
        if (pinned_) return *pinned_;
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() %
                                1000);
    }
    // Pins the reading / empty to read the clock again.
    void Pin(std::optional<int> millisecond) { pinned_ = millisecond; }

private:
    std::optional<int> pinned_;
};

}  // namespace duorun
