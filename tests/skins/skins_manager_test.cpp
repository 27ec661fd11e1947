// The skins manager: the level-to-skin table, the three change processes and the fade.
#include <string>
#include <vector>

#include "host/core/preferences.h"
#include "level_flow/level_manager.h"
#include "skins_fixture.h"

namespace duorun {
namespace {

using namespace skins_test;
using Process = SkinsManager::SkinChangeProcessType;

// Records both announcements in raise order: "active <name>" and "lerp <track red>".
struct Journal {
    // Both handlers capture this journal and use its address as their key, so a journal has to
    // stay in place for as long as the manager may raise the events.
    explicit Journal(SkinsManager& m) {
        m.OnActiveSkinChange.Add(this, [this](const SkinRef& s) {
            lines.push_back("active " + (s ? s->Name() : std::string("none")));
        });
        // A blend is read without a null check, while the active skin may be none, so this handler
        // relies on each blend carrying a skin.
        m.OnLerpingSkinChange.Add(this, [this](const SkinRef& s) {
            lines.push_back("lerp");
            reds.push_back(s->GetColor(kTrack).r);
        });
    }
    std::vector<std::string> lines;
    // the track colour's red of every blend, in order
    std::vector<float> reds;
};

// The manager's start-up (a change to the level's skin) runs in the first frame; tests of later
// changes let it happen first.
void StartUp(SkinsWorld& w) {
    // One frame is enough for the start-up change. A journal made after this call does not record
    // it.
    w.world.Step(0.25f);
}

// Skin i is named "S<i>" and has a red of i, so a recorded red tells where a blend stands: 1.25 is
// a quarter of the way from skin 1 to skin 2. Reds above 1 work only as long as colours are not
// clamped.
std::vector<SkinRef> Skins(SkinsWorld& w, int count) {
    std::vector<SkinRef> skins;
    for (int i = 0; i < count; ++i)
        skins.push_back(
            w.MakeSkin(Color(static_cast<float>(i), 0, 0, 1), ("S" + std::to_string(i)).c_str()));
    return skins;
}

// The expected index is (level - 1) / levelsPerSkin, wrapped by the number of skins. With 3 skins
// and 2 levels each, level 5 gives 4 / 2 = 2, and level 7 gives 6 / 2 = 3, which wraps to 0.
TEST(SkinsManager, LevelToSkinIndexTable) {
    SkinsWorld w;
    struct Case {
        int skins;
        int levelsPerSkin;
        std::vector<int> indicesFromLevel1;
    };
    const Case cases[] = {
        {3, 1, {0, 1, 2, 0}},
        {2, 5, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0}},
        {3, 2, {0, 0, 1, 1, 2, 2, 0, 0}},
        {4, 3, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0}},
        {3, 0, {0, 0, 0, 0}},  // 0 levels per skin: always the first
    };
    for (const Case& c : cases) {
        // Writing through SkinsList() only replaces the list. SetSkins is the call that also
        // changes to a skin.
        w.manager->SkinsList() = Skins(w, c.skins);
        w.manager->SetLevelsPerSkin(c.levelsPerSkin);
        for (std::size_t i = 0; i < c.indicesFromLevel1.size(); ++i) {
            const int level = static_cast<int>(i) + 1;
            EXPECT_EQ(w.manager->GetSkinIndexForLevel(level), c.indicesFromLevel1[i])
                << c.skins << " skins, " << c.levelsPerSkin << " per skin, level " << level;
            EXPECT_EQ(w.manager->GetSkinForLevel(level),
                      w.manager->Skins()[static_cast<std::size_t>(c.indicesFromLevel1[i])]);
        }
    }
}

TEST(SkinsManager, LevelsBelowOneAndAnEmptyListStillGiveAValidAnswer) {
    SkinsWorld w;
    EXPECT_EQ(w.manager->GetSkinForLevel(1), nullptr) << "no skins: no skin";
    // The index is 0 even with no skins, so a caller has to check the list before using it as a
    // subscript.
    EXPECT_EQ(w.manager->GetSkinIndexForLevel(7), 0);

    w.manager->SkinsList() = Skins(w, 3);
    w.manager->SetLevelsPerSkin(2);
    // a hand-edited store: level numbers of 0 and below wrap into the list
    for (int level : {0, -1, -2, -5, -100000, INT32_MIN, INT32_MAX}) {
        // The extremes matter here: for INT32_MIN, level - 1 does not fit in an int, and a
        // negative level gives a negative quotient that still has to land in 0 to 2.
        const int index = w.manager->GetSkinIndexForLevel(level);
        EXPECT_GE(index, 0) << level;
        EXPECT_LT(index, 3) << level;
        EXPECT_NE(w.manager->GetSkinForLevel(level), nullptr) << level;
    }
    // (level - 1) / 2 truncated: 0 -> 0, -1 -> -1 (index 2), -3 -> -2 (index 1)
    EXPECT_EQ(w.manager->GetSkinIndexForLevel(0), 0);
    EXPECT_EQ(w.manager->GetSkinIndexForLevel(-1), 2);
    EXPECT_EQ(w.manager->GetSkinIndexForLevel(-3), 1);
}

TEST(SkinsManager, ChangeProcessesStepAndWrap) {
    SkinsWorld w;
    w.manager->SkinsList() = Skins(w, 4);
    // The world is never stepped in this test, so the start-up change cannot interfere, and each
    // ChangeSkin has to take effect within the call.
    w.manager->ChangeSkin(0);
    w.manager->ChangeSkin(Process::Decremental);
    EXPECT_EQ(w.manager->SelectedSkinIndex(), 3);
    EXPECT_EQ(w.manager->ActiveSkin()->Name(), "S3");
    w.manager->ChangeSkin(Process::Incremental);
    EXPECT_EQ(w.manager->SelectedSkinIndex(), 0);
    EXPECT_EQ(w.manager->ActiveSkin()->Name(), "S0");
    // With 4 skins, index 6 wraps to 6 - 4 = 2.
    w.manager->ChangeSkin(6);
    EXPECT_EQ(w.manager->SelectedSkinIndex(), 2) << "an index wraps";
    for (int i = 0; i < 20; ++i) {
        // The draw is not predictable, so only its range is checked, over several draws.
        w.manager->ChangeSkin(Process::Random);
        EXPECT_GE(w.manager->SelectedSkinIndex(), 0);
        EXPECT_LT(w.manager->SelectedSkinIndex(), 4);
    }

    // a single skin: a random change applies it again
    w.manager->SkinsList() = Skins(w, 1);
    // The selected index may still be as high as 3 from the list of four, so the first step on the
    // single skin also has to bring it back into range.
    Journal single(*w.manager);
    for (const Process step : {Process::Random, Process::Incremental, Process::Decremental}) {
        single.lines.clear();
        w.manager->ChangeSkin(step);
        // An assert rather than an expect, because back() on an empty vector is undefined.
        ASSERT_FALSE(single.lines.empty());
        // Only the last line is compared, since a blend may be announced before the active skin.
        EXPECT_EQ(single.lines.back(), "active S0");
    }

    // an empty list: the steps count, nothing changes
    SkinsWorld empty;
    Journal journal(*empty.manager);
    empty.manager->ChangeSkin(Process::Incremental);
    empty.manager->ChangeSkin(Process::Incremental);
    empty.manager->ChangeSkin(Process::Random);
    empty.manager->ChangeSkin(5);
    // The two incremental steps count 0, 1, 2 with nothing to wrap by, while the random change and
    // the explicit index 5 leave the count alone.
    EXPECT_EQ(empty.manager->SelectedSkinIndex(), 2);
    EXPECT_TRUE(journal.lines.empty());
    // after stepping below zero on an empty list, a filled list still gets a valid index
    for (int i = 0; i < 5; ++i) empty.manager->ChangeSkin(Process::Decremental);
    empty.manager->SkinsList() = Skins(empty, 2);
    // The count is negative by now, and in C++ the remainder of a negative number is not positive,
    // so a plain % 2 could give -1 here.
    empty.manager->ChangeSkin(Process::Decremental);
    EXPECT_GE(empty.manager->SelectedSkinIndex(), 0);
    EXPECT_LT(empty.manager->SelectedSkinIndex(), 2);
}

// On the first change there is no active skin to blend from, so no blend is raised and the lerping
// skin stays null.
TEST(SkinsManager, FirstChangeAnnouncesOnlyTheActiveSkin) {
    SkinsWorld w;
    w.manager->SkinsList() = Skins(w, 2);
    Journal journal(*w.manager);
    w.world.Step(0.25f);  // start-up: no level manager, so level 1
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"active S0"}));
    EXPECT_EQ(w.manager->LerpingSkin(), nullptr);
}

TEST(SkinsManager, WithoutFadeTimeOneBlendAtOneComesBeforeTheActiveSkin) {
    SkinsWorld w;
    std::vector<SkinRef> skins = Skins(w, 2);
    w.manager->SkinsList() = skins;
    StartUp(w);
    // Makes S0 the known starting point before the journal listens, so this change is not
    // recorded.
    w.manager->ChangeSkin(0);
    Journal journal(*w.manager);
    w.manager->ChangeSkin(skins[1], 0.0f);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"lerp", "active S1"}));
    // The single blend is at 1, so it already has the target's red of 1 and nothing of S0's 0.
    EXPECT_EQ(journal.reds, (std::vector<float>{1.0f}));
    // changing to the active skin still fades and announces
    w.manager->ChangeSkin(skins[1], 0.0f);
    // Two more lines, a blend and the active skin, on top of the first two.
    EXPECT_EQ(journal.lines.size(), 4u);
}

TEST(SkinsManager, FadeStepsByScaledFrameTime) {
    SkinsWorld w;
    std::vector<SkinRef> skins = Skins(w, 2);
    w.manager->SkinsList() = skins;
    StartUp(w);
    w.manager->ChangeSkin(0);
    Journal journal(*w.manager);
    w.manager->ChangeSkin(skins[1], 1.0f);
    // The blend at 0 and the active skin are both announced inside the call. The new skin is
    // active from the start of the fade, not from its end.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"lerp", "active S1"}));
    // A 1 s fade needs four frames of 0.25 s after the blend at 0. The two extra frames show that
    // no blend follows the one at 1.
    for (int i = 0; i < 6; ++i) w.world.Step(0.25f);
    EXPECT_EQ(journal.reds, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    // the last blend has the active skin's colours and no sprites
    EXPECT_EQ(w.manager->LerpingSkin()->GetColor(kTrack), skins[1]->GetColor(kTrack));

    // a frozen time scale pauses the fade
    journal.reds.clear();
    // Fades back from red 1 to red 0, so the reds now fall.
    w.manager->ChangeSkin(skins[0], 1.0f);
    w.world.GetTime().SetTimeScale(0.0f);
    w.world.Step(0.25f);
    w.world.Step(0.25f);
    w.world.GetTime().SetTimeScale(1.0f);
    for (int i = 0; i < 4; ++i) w.world.Step(0.25f);
    // The first 1.0 comes from the call and the next two from the frozen frames, which still raise
    // a blend but make no progress. The four running frames then finish the fade.
    EXPECT_EQ(journal.reds, (std::vector<float>{1.0f, 1.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f}));
}

TEST(SkinsManager, AChangeDuringAFadeStopsItAndFadesFromTheSkinThatWasActive) {
    SkinsWorld w;
    std::vector<SkinRef> skins = Skins(w, 3);  // reds 0, 1, 2
    w.manager->SkinsList() = skins;
    StartUp(w);
    w.manager->ChangeSkin(0);
    Journal journal(*w.manager);
    w.manager->ChangeSkin(skins[1], 1.0f);
    w.world.Step(0.25f);
    w.world.Step(0.25f);  // halfway from 0 to 1
    journal.reds.clear();
    // S1 became the active skin as soon as its fade began, so the new fade starts from its full
    // red of 1.
    w.manager->ChangeSkin(skins[2], 1.0f);
    // Four frames finish the new fade, and four more would reveal any blend left over from the old
    // one.
    for (int i = 0; i < 8; ++i) w.world.Step(0.25f);
    // from skin 1 (not from the half-blended 0.5) to skin 2, and nothing from the old fade
    EXPECT_EQ(journal.reds, (std::vector<float>{1.0f, 1.25f, 1.5f, 1.75f, 2.0f}));
}

TEST(SkinsManager, FollowsTheLevelFromStartUp) {
    SkinsWorld w;
    // The level is stored before the level manager is made, so level 4 is the one found at
    // start-up: (4 - 1) / 3 = 1, the second skin.
    w.world.Prefs().SetInt(LevelTracker::LEVEL_KEY, 4);
    auto& levels = w.world.CreateObject("Levels").AddComponent<LevelManager>();
    w.manager->SkinsList() = Skins(w, 3);
    w.manager->SetLevelsPerSkin(3);
    Journal journal(*w.manager);
    w.world.Step(0.25f);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"active S1"})) << "level 4: the second skin";
    // Level 5 gives 4 / 3 = 1 again, and level 7 below gives 6 / 3 = 2. Both changes happen inside
    // SetLevel, without a frame.
    levels.SetLevel(5);
    EXPECT_EQ(w.manager->ActiveSkin()->Name(), "S1");
    EXPECT_EQ(journal.lines.back(), "active S1") << "the same index still changes";
    EXPECT_EQ(journal.lines.size(), 3u) << "with a blend from the skin to itself";
    levels.SetLevel(7);
    EXPECT_EQ(w.manager->ActiveSkin()->Name(), "S2");
}

TEST(SkinsManager, WritingTheListChangesToItsFirstSkinWithAFade) {
    SkinsWorld w;
    w.manager->SkinsList() = Skins(w, 2);
    StartUp(w);
    // Moves off index 0, so that the return to it below can be seen.
    w.manager->ChangeSkin(1);
    Journal journal(*w.manager);
    std::vector<SkinRef> fresh = Skins(w, 2);
    w.manager->SetSkins(fresh);
    // The new skins have the same names as the old ones, so the pointer is compared: a name could
    // not tell the new S0 from the old.
    EXPECT_EQ(w.manager->ActiveSkin(), fresh[0]);
    EXPECT_EQ(w.manager->SelectedSkinIndex(), 0);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"lerp", "active S0"}));
}

TEST(SkinsManager, AnEmptyListAtStartUpNeverFollowsTheLevel) {
    SkinsWorld w;
    auto& levels = w.world.CreateObject("Levels").AddComponent<LevelManager>();
    Journal journal(*w.manager);
    // The list is empty in the start-up frame, and that decides it: skins added afterwards do not
    // make the manager follow level changes.
    w.world.Step(0.25f);
    w.manager->SkinsList() = Skins(w, 2);
    levels.SetLevel(2);
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_EQ(w.manager->ActiveSkin(), nullptr);
}

}  // namespace
}  // namespace duorun
