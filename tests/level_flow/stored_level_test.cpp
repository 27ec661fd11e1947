/*
 * Checks how a LevelManager treats the "Level" preference at both ends of its life. The first test
 * writes a raw value, creates the manager and compares the level it settled on and whether it
 * warned. The second starts at LevelTracker::MAX_LEVEL, tries to move past it, and expects both
 * the manager and the preference to stay there.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "host/core/log.h"
#include "host/core/world.h"
#include "level_flow/level_manager.h"

namespace duorun {
namespace {

// What the stored level number becomes when the manager reads it at creation.
TEST(StoredLevel, AnOutOfRangeNumberStartsFromTheNearestValidOneWithAWarning) {
    struct Case {
        // The held type matters as well as the number: 5.0f and "5" both load as 5 without a
        // warning, while "five" falls back to 1 with one.
        PreferencesStore::Value stored;
        int level;
        bool warns;
    };
    const Case cases[] = {
        {7, 7, false},
        {0, 1, true},
        {-5, 1, true},
        {std::numeric_limits<std::int32_t>::min(), 1, true},
        {LevelTracker::MAX_LEVEL, LevelTracker::MAX_LEVEL, false},
        {LevelTracker::MAX_LEVEL + 1, LevelTracker::MAX_LEVEL, true},
        {std::numeric_limits<std::int32_t>::max(), LevelTracker::MAX_LEVEL, true},
        {5.0f, 5, false},
        {std::string("5"), 5, false},
        {std::string("five"), 1, true},
    };
    for (const Case& c : cases) {
        World world;
        auto sink = std::make_shared<CapturingLogSink>();
        // The sink must be in place before the manager is created, or a warning logged during
        // creation would be missed.
        world.GetLog().SetSink(sink);
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The discarded branches are not compiled, so each setter sees only its own type.
                if constexpr (std::is_same_v<T, std::int32_t>) world.Prefs().SetInt("Level", v);
                if constexpr (std::is_same_v<T, float>) world.Prefs().SetFloat("Level", v);
                if constexpr (std::is_same_v<T, std::string>) world.Prefs().SetString("Level", v);
            },
            c.stored);
        LevelManager& manager = world.CreateObject("m").AddComponent<LevelManager>();
        EXPECT_EQ(manager.Level(), c.level) << c.level;
        EXPECT_EQ(sink->Count(LogLevel::Warning) > 0, c.warns) << c.level;
    }
}

// A win at the last level, or a jump past it, keeps the last level: the stored number is one
// that the next start takes as it is (the case above).
TEST(StoredLevel, AWinAtTheLastLevelStaysThereAndStoresIt) {
    struct Case {
        const char* what;
        void (*move)(LevelManager&);
    };
    const Case cases[] = {
        {"a win", [](LevelManager& m) { m.GoToNextLevelImmediate(); }},
        {"a jump past the cap", [](LevelManager& m) { m.GoToLevelImmediate(250000); }},
        {"a win completed",
         [](LevelManager& m) {
             m.StartLevel();
             m.GoToNextLevel(false);
             m.CompleteLevel();
         }},
    };
    for (const Case& c : cases) {
        World world;
        world.Prefs().SetInt("Level", LevelTracker::MAX_LEVEL);
        LevelManager& manager = world.CreateObject("m").AddComponent<LevelManager>();
        // Stops here if the start is not the cap, as the checks after the move would then prove
        // nothing.
        ASSERT_EQ(manager.Level(), LevelTracker::MAX_LEVEL);
        c.move(manager);
        EXPECT_EQ(manager.Level(), LevelTracker::MAX_LEVEL) << c.what;
        EXPECT_EQ(world.Prefs().GetInt("Level", 0), LevelTracker::MAX_LEVEL) << c.what;
    }
}

}  // namespace
}  // namespace duorun
