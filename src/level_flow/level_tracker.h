// LevelTracker: the level number, kept in the preferences store, and the progress through
// the current level.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "host/core/event.h"

namespace duorun {

class LevelTracker {
public:
    static constexpr int DEFAULT_LEVEL = 1;
    // The largest level number a stored value starts from. The level selector replays its
    // choices from level 1 up to the level asked for, so a hand-edited number near the integer
    // limit would take hours and gigabytes; no one plays a hundred thousand levels.
    static constexpr int MAX_LEVEL = 100000;
    static inline const std::string LEVEL_KEY = "Level";

    // Raised after every accepted change of the level number.
    Event<> OnLevelChange;
    // Raised after every write of the progress, changed or not.
    Event<> OnProgressChange;

    int Level() const { return level; }
    // Refused silently below 1; held at MAX_LEVEL above it; stored under "Level" and announced.
    void SetLevel(int value);
    float Progress() const { return progress; }
    // Clamped to 0..1.
    void SetProgress(float value);

    // Reads the level number from the store (1 when none is stored); a stored number below 1 or
    // above MAX_LEVEL starts from the nearest valid one, with a warning.
    void Initialize();

private:
    int level = DEFAULT_LEVEL;
    float progress = 0.0f;
};

}  // namespace duorun
