/*
 * Checks the level state machine by the order of the events it raises as well as by the state it
 * ends in. The fixture makes one LevelManager in a fresh world and adds listeners that append a
 * word to a shared journal, so a test can clear the journal, make a call and compare the whole
 * sequence. A level runs from Initialize through StartLevel and a win or loss to CompleteLevel,
 * which settles the next level number and initialises again. Tests that build a second world make
 * the fixture's world current again before they end.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "level_flow/level_manager.h"

namespace duorun {
namespace {

using State = LevelManager::LevelStateType;

// A level manager in a fresh world, with every event journalled in raise order.
class LevelFlow : public ::testing::Test {
protected:
    void SetUp() override { Build(); }

    void Build() {
        manager = &world.CreateObject("LevelManager").AddComponent<LevelManager>();
        Listen();
    }
    void Listen() {
        // Each listener keeps just the pointer to its word, which stays valid because the words
        // are string literals.
        auto note = [this](const char* what) { return [this, what] { journal.push_back(what); }; };
        manager->OnLevelInit.Add(this, note("init"));
        manager->OnLevelAwake.Add(this, note("awake"));
        manager->OnLevelStart.Add(this, note("start"));
        manager->OnLevelPause.Add(this, note("pause"));
        manager->OnLevelResume.Add(this, note("resume"));
        manager->OnLevelWin.Add(this, note("win"));
        manager->OnLevelLose.Add(this, note("lose"));
        manager->OnLevelComplete.Add(this, note("complete"));
        manager->OnLevelChange().Add(this, note("level-change"));
        manager->OnLevelStateChanged.Add(
            this, [this](State s) { journal.push_back(std::string("state:") + ToString(s)); });
    }
    // Leaves a running level and an empty journal. The step must come first: a new manager already
    // reports Playing, and StartLevel raises nothing in that state.
    void Play() {
        world.Step(0.016f);  // first frame: Initialize
        manager->StartLevel();
        journal.clear();
    }

    World world;
    LevelManager* manager = nullptr;
    std::vector<std::string> journal;
};

TEST_F(LevelFlow, FirstFrameInitialisesFromPlayingToNotPlayingAt60Fps) {
    // Playing is the state before any frame has run, which is why the first Initialize counts as a
    // change and announces NotPlaying.
    EXPECT_EQ(manager->LevelState(), State::Playing);
    world.Step(0.016f);
    EXPECT_EQ(journal, (std::vector<std::string>{"state:NotPlaying", "init"}));
    EXPECT_EQ(world.GetTime().TargetFrameRate(), 60);
    EXPECT_EQ(manager->Level(), 1);
    EXPECT_FLOAT_EQ(manager->Progress(), 0.0f);
}

TEST_F(LevelFlow, PreloadingHoldsBackTheFirstInitialise) {
    World other;
    LevelManager::SetPauseInitialisationDueToPreloading(true);
    LevelManager& held = other.CreateObject("m").AddComponent<LevelManager>();
    other.Step(0.016f);
    EXPECT_EQ(held.LevelState(), State::Playing);
    // The hold stops the automatic Initialize of the first frame, not an explicit call.
    held.Initialize();
    EXPECT_EQ(held.LevelState(), State::NotPlaying);
    // Called while the local world still exists, so the fixture's world is current again before
    // the other one is destroyed.
    world.MakeCurrent();
}

TEST_F(LevelFlow, StartRaisesAwakeStartThenPlayingAndOnlyOnce) {
    world.Step(0.016f);
    journal.clear();
    manager->StartLevel();
    manager->StartLevel();
    EXPECT_EQ(journal, (std::vector<std::string>{"awake", "start", "state:Playing"}));
}

TEST_F(LevelFlow, EachEndOfALevelIsAnnouncedOnceAndASecondEndChangesNothing) {
    struct Case {
        void (*end)(LevelManager&);
        std::vector<std::string> heard;
        State state;
    };
    // For a win or loss the state is announced before the event itself, the reverse of start,
    // pause and resume.
    const Case cases[] = {
        {[](LevelManager& m) { m.WinLevel(); }, {"state:Won", "win"}, State::Won},
        {[](LevelManager& m) { m.LoseLevel(); }, {"state:Lost", "lose"}, State::Lost},
    };
    for (const Case& c : cases) {
        // Brings the manager back to NotPlaying on each pass, from the initial Playing the first
        // time and from Won the second, so that StartLevel is accepted.
        manager->Initialize();
        manager->StartLevel();
        journal.clear();
        c.end(*manager);
        EXPECT_EQ(journal, c.heard);
        manager->WinLevel();
        manager->LoseLevel();
        EXPECT_EQ(journal, c.heard);
        EXPECT_EQ(manager->LevelState(), c.state);
    }
}

TEST_F(LevelFlow, PauseAndResumeAreAnnouncedBeforeTheStateChanges) {
    Play();
    manager->PauseLevel();
    manager->ResumeLevel();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"pause", "state:Paused", "resume", "state:Playing"}));
}

TEST_F(LevelFlow, StepsBetweenLevelsTakeEffectAtOnce) {
    manager->GoToLevelImmediate(5);
    // With true the step happens at once, here 5 to 6; with false it waits for CompleteLevel.
    manager->GoToNextLevel(true);
    EXPECT_EQ(manager->Level(), 6);
    manager->GoToPreviousLevelImmediate();
    EXPECT_EQ(manager->Level(), 5);
    // An immediate step also drops an advance asked for at completion.
    Play();
    manager->WinLevel();
    // The level goes from 5 to 4 here. Had the win's advance survived, the completion below would
    // bring it back to 5.
    manager->GoToPreviousLevelImmediate();
    manager->CompleteLevel();
    EXPECT_EQ(manager->Level(), 4);
}

TEST_F(LevelFlow, CompleteAfterWinAdvancesInOrder) {
    Play();
    manager->WinLevel();
    journal.clear();
    // The number changes from 1 to 2 before init is raised, so whoever prepares a level on init
    // already reads the new number.
    manager->CompleteLevel();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"complete", "state:NotPlaying", "level-change", "init"}));
    EXPECT_EQ(manager->Level(), 2);
    EXPECT_EQ(world.Prefs().GetInt("Level"), 2);
}

TEST_F(LevelFlow, CompleteLevelSeesTheEndStateStill) {
    Play();
    manager->LoseLevel();
    State seen = State::Playing;
    int key = 0;
    // The address of a local serves as this listener's key, distinct from the fixture's own. It
    // hears Lost and not NotPlaying because level-complete is raised ahead of the state change.
    manager->OnLevelComplete.Add(&key, [&] { seen = manager->LevelState(); });
    manager->CompleteLevel();
    EXPECT_EQ(seen, State::Lost);
}

TEST_F(LevelFlow, CompleteKeepsTheLevelAfterALossOrAWinThatDoesNotAdvance) {
    Play();
    manager->LoseLevel();
    manager->CompleteLevel();
    EXPECT_EQ(manager->Level(), 1);

    manager->GoToNextLevelOnLevelWin = false;
    // No frame is needed in between: the completion above has already initialised the manager
    // again.
    manager->StartLevel();
    manager->WinLevel();
    manager->CompleteLevel();
    EXPECT_EQ(manager->Level(), 1);
    // The journal was last cleared in Play, so this count covers both completions.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "level-change"), 0);
}

TEST_F(LevelFlow, GoToNextLevelLaterAdvancesEvenAfterALoss) {
    Play();
    manager->LoseLevel();
    manager->GoToNextLevel(false);
    manager->CompleteLevel();
    EXPECT_EQ(manager->Level(), 2);
}

// The same calls as in the test above with the first two swapped. The loss now comes last and
// drops the pending advance, so the level stays at 1 where the other order gives 2.
TEST_F(LevelFlow, ALossCancelsAnAdvanceAskedForEarlier) {
    Play();
    manager->GoToNextLevel(false);
    manager->LoseLevel();
    manager->CompleteLevel();
    EXPECT_EQ(manager->Level(), 1);
}

TEST_F(LevelFlow, QuitBetweenWinAndCompletionStoresTheAdvanceButNotAfterALoss) {
    Play();
    manager->WinLevel();
    // The level was won but not completed, so the advance from 1 to 2 is still pending; quitting
    // has to store it or the win would be lost.
    world.Quit();
    EXPECT_EQ(world.Prefs().GetInt("Level"), 2);
    EXPECT_FALSE(LevelManager::ShuttingDown()) << "the manager's quit hook keeps the flag clear";

    World lost;
    LevelManager& m = lost.CreateObject("m").AddComponent<LevelManager>();
    lost.Step(0.016f);
    m.StartLevel();
    m.LoseLevel();
    lost.Quit();
    // Tests for the key and not for a value, because after a loss nothing is written at all, not
    // even level 1.
    EXPECT_FALSE(lost.Prefs().HasKey("Level"));
    world.MakeCurrent();
}

TEST_F(LevelFlow, LevelNumbersBelowOneAreRefusedSilently) {
    manager->GoToPreviousLevelImmediate();
    manager->GoToLevelImmediate(0);
    manager->SetLevel(-3);
    EXPECT_EQ(manager->Level(), 1);
    // No frame has run in this test, so the journal would hold only what the three refused calls
    // raised.
    EXPECT_TRUE(journal.empty());
    manager->GoToLevelImmediate(9);
    EXPECT_EQ(manager->Level(), 9);
    EXPECT_EQ(journal, (std::vector<std::string>{"level-change"}));
}

TEST_F(LevelFlow, InitialiseWhileNotPlayingRaisesOnlyInit) {
    world.Step(0.016f);
    journal.clear();
    manager->Initialize();
    // The state was NotPlaying already, so there is no state event, but init is raised again all
    // the same.
    EXPECT_EQ(journal, (std::vector<std::string>{"init"}));
}

TEST_F(LevelFlow, PausedLevelRefusesStartUntilInitialised) {
    world.Step(0.016f);
    // Pausing is accepted even though the level has not started. Initialize is then the way back
    // to a state that StartLevel accepts.
    manager->PauseLevel();
    EXPECT_EQ(manager->LevelState(), State::Paused);
    journal.clear();
    manager->StartLevel();
    EXPECT_TRUE(journal.empty());
    manager->Initialize();
    manager->StartLevel();
    EXPECT_EQ(manager->LevelState(), State::Playing);
}

TEST_F(LevelFlow, RestartCompletesThenStarts) {
    Play();
    manager->LoseLevel();
    journal.clear();
    // After a loss the number stays the same, so the sequence has no level-change between complete
    // and init.
    manager->RestartLevel();
    EXPECT_EQ(journal, (std::vector<std::string>{"complete", "state:NotPlaying", "init", "awake",
                                                 "start", "state:Playing"}));
}

TEST_F(LevelFlow, StoredLevelBelowOneStartsAtOneAndProgressIsClamped) {
    World stored;
    // Written before the manager is created, so that it finds the 0 when it takes up its level.
    stored.Prefs().SetInt("Level", 0);
    LevelManager& m = stored.CreateObject("m").AddComponent<LevelManager>();
    EXPECT_EQ(m.Level(), 1) << "a stored 0 would play a level 0";

    int raised = 0, key = 0;
    m.OnProgressChange().Add(&key, [&] { ++raised; });
    // 1.5 is clamped to 1.0 and announced; the update to 1.0 below then changes nothing but is
    // announced as well, which makes two.
    m.SetProgress(1.5f);
    EXPECT_FLOAT_EQ(m.Progress(), 1.0f);
    m.UpdateProgress(1.0f);
    EXPECT_EQ(raised, 2) << "an unchanged progress is announced too";
    world.MakeCurrent();
}

TEST_F(LevelFlow, LevelNumbersAtTheIntegerLimitsStayPut) {
    manager->GoToLevelImmediate(std::numeric_limits<int>::max());
    EXPECT_EQ(manager->Level(), LevelTracker::MAX_LEVEL) << "held at the last level";
    // Already at the last level, so this is the step that would go past the limit; below, the step
    // back from 1 tries the lower end.
    manager->GoToNextLevelImmediate();
    EXPECT_EQ(manager->Level(), LevelTracker::MAX_LEVEL);
    manager->GoToLevelImmediate(1);
    manager->GoToPreviousLevelImmediate();
    EXPECT_EQ(manager->Level(), 1);
}

}  // namespace
}  // namespace duorun
