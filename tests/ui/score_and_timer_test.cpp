// The score panel's counts and the level timer's label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens_fixture.h"
#include "ui/score_panel.h"
#include "ui/time_counter.h"

namespace duorun {
namespace {

// The panel tests set scores on the fixture's score manager and read the two labels back. Direct
// writes are checked without a step, while counts are followed frame by frame through Watch, which
// keeps the sequence of texts shown.
class ScoreLabels : public ScreensWorld {
protected:
    ScorePanel& Panel(bool tween = true) {
        // The fields are filled in by the callback, and the labels are already written when Make
        // returns: tests read them without stepping a frame.
        return Make<ScorePanel>("Score", [&](ScorePanel& p) {
            p.ScoreText = &score;
            p.BestScoreText = &best;
            p.tweenScore = tween;
        });
    }
    // Steps `frames` frames, keeping every score text shown.
    void Watch(int frames) {
        // A text is kept only when it differs from the last one kept, so frames in which the count
        // shows the same number leave no duplicates.
        for (int i = 0; i < frames; ++i) {
            world.Step(kFrame);
            if (shown.empty() || shown.back() != score.Text()) shown.push_back(score.Text());
        }
    }
    TextLabel& score = Label("ScoreText");
    TextLabel& best = Label("BestText");
    std::vector<std::string> shown;
};

// The score is set before the panel exists, so the panel has to read the current values when
// enabled and cannot rely on hearing a change.
TEST_F(ScoreLabels, EnablingWritesBothLabelsAtOnce) {
    scores->SetScore(12);
    Panel();
    EXPECT_EQ(score.Text(), "12");
    EXPECT_EQ(best.Text(), "Best: 12");
}

TEST_F(ScoreLabels, ACountIsRetargetedFromTheValueShownAndNeverJumpsBack) {
    scores->SetScore(10);
    ScorePanel& panel = Panel();
    scores->SetScore(15);
    EXPECT_EQ(score.Text(), "10");
    // Six frames are a third of the count from 10 to 15, so the value shown must lie strictly
    // between them.
    Watch(6);  // 0.1 s into the 0.3 s count
    const int midway = panel.ShownScore();
    EXPECT_GT(midway, 10);
    EXPECT_LT(midway, 15);
    // Retargets a count that is still running. The new one must start from the number on the
    // label, not from 10 or 15.
    scores->SetScore(20);
    Watch(9);  // halfway through a fresh 0.3 s
    EXPECT_LT(panel.ShownScore(), 20);
    // With the nine frames before, 19 in all, or about 0.32 s, which is just past the 0.3 s the
    // count lasts.
    Watch(10);
    EXPECT_EQ(score.Text(), "20");
    EXPECT_EQ(best.Text(), "Best: 20");
    // Each kept text must be greater than the one before it, so a single step back during the
    // retargeting fails. The texts parse as integers because the panel keeps its plain score
    // format.
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_LT(std::stoi(shown[i - 1]), std::stoi(shown[i])) << shown[i];
    // The kept tween counts again, from where the label stands.
    scores->SetScore(21);
    Watch(20);
    EXPECT_EQ(score.Text(), "21");
}

TEST_F(ScoreLabels, WithoutTweensEveryChangeRewritesBothLabels) {
    Panel(/*tween=*/false);
    scores->SetScore(7);
    EXPECT_EQ(score.Text(), "7");
    EXPECT_EQ(best.Text(), "Best: 7");
    // The score may fall, but the best stays at 7. Both labels are checked without a frame, as
    // each change is written within SetScore.
    scores->SetScore(3);
    EXPECT_EQ(score.Text(), "3");
    EXPECT_EQ(best.Text(), "Best: 7");
}

TEST_F(ScoreLabels, APanelFollowingOnlyTheBestShowsTheScoreWithEachNewBest) {
    Make<ScorePanel>("Score", [&](ScorePanel& p) {
        p.ScoreText = &score;
        p.BestScoreText = &best;
        p.tweenScore = false;
        p.updateScore = false;
    });
    // With updateScore off, a change of score alone is not followed. Here 4 also raises the best,
    // and that update writes both labels.
    scores->SetScore(4);  // a new best
    EXPECT_EQ(score.Text(), "4");
    EXPECT_EQ(best.Text(), "Best: 4");
}

TEST_F(ScoreLabels, ADisabledPanelStopsFollowingTheScoreAndCatchesUpWhenEnabled) {
    ScorePanel& panel = Panel(/*tween=*/false);
    scores->SetScore(5);
    panel.SetEnabled(false);
    // Missed by the disabled panel. Enabling it again must fetch both the score and the best from
    // the manager, as no further change announces them.
    scores->SetScore(9);
    EXPECT_EQ(score.Text(), "5");
    EXPECT_EQ(best.Text(), "Best: 5");
    panel.SetEnabled(true);
    EXPECT_EQ(score.Text(), "9");
    EXPECT_EQ(best.Text(), "Best: 9");
}

TEST_F(ScoreLabels, EditorFormatsGoThroughTheFormatterAndAMalformedOneShowsItsText) {
    Make<ScorePanel>("Score", [&](ScorePanel& p) {
        p.ScoreText = &score;
        p.BestScoreText = &best;
        p.ScoreTextFormat = "Score {0:000}";
        p.BestScoreTextFormat = "Best {0";
    });
    // The score is 0, padded to three digits by the format. The unclosed brace in the other format
    // is shown as written and accounts for the single warning.
    EXPECT_EQ(score.Text(), "Score 000");
    EXPECT_EQ(best.Text(), "Best {0");
    EXPECT_EQ(log->Count(LogLevel::Warning), 1);
}

// A panel in a scene without a score manager (a screen shown before the game's managers, or
// one loaded alone) shows what its labels hold and follows nothing.
TEST(ScorePanelAlone, WithoutAScoreManagerItLeavesItsLabelsAsTheyAre) {
    World world;
    GameObject& o = world.CreateObject("Score");
    TextLabel& label = o.AddComponent<TextLabel>();
    label.SetText("-");
    o.AddComponent<ScorePanel>().ScoreText = &label;
    world.Step(1.0f / 60.0f);
    // Switching the object off and on runs the panel's disabling and enabling once more, both of
    // which must cope with having no manager.
    o.SetActive(false);
    o.SetActive(true);
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(label.Text(), "-");
}

// The timer tests share one label between the counters they make. Most step by a quarter of a
// second, which binary floating point holds exactly, so times add up without error and can be
// compared for equality.
class Timer : public ScreensWorld {
protected:
    TimeCounter& Counter(float start, bool down = false, std::string format = "{0:0}:{1:00}") {
        return Make<TimeCounter>("Timer", [&](TimeCounter& t) {
            t.counter = &label;
            t.defaultTimeInSeconds = start;
            t.countDown = down;
            t.format = format;
        });
    }
    TextLabel& label = Label("Time");
};

TEST_F(Timer, LabelShowsMinutesAndRoundedSecondsWithASign) {
    struct Case {
        float seconds;
        const char* format;
        const char* label;
    };
    // The first character is the sign, a space unless the time is negative, and the minutes and
    // seconds come from the time without its sign: -75.2 gives "-", 1 and 15.2, shown as "-1:15".
    // Minutes run on past 59, as there is no hours part.
    const Case cases[] = {
        {75.2f, "{0:0}:{1:00}", " 1:15"},
        {59.7f, "{0:0}:{1:00}", " 0:60"},  // the seconds round up, the minutes do not
        {0.0f, "{0:0}:{1:00}", " 0:00"},
        {-5.0f, "{0:0}:{1:00}", "-0:05"},
        {-75.2f, "{0:0}:{1:00}", "-1:15"},
        {3600.4f, "{0:0}:{1:00}", " 60:00"},
        {75.25f, "{0}m {1:0.0}s", " 1m 15.3s"},
        {75.2f, "{0:0}:{1:00", " {0:0}:{1:00"},  // malformed: shown as written, with a warning
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        TimeCounter& timer = Counter(c.seconds, false, c.format);
        EXPECT_EQ(label.Text(), c.label);
        // The counter is removed, and a frame stepped, before the next case makes another one on
        // the same label.
        world.Destroy(timer.GetGameObject());
        world.Step(kFrame);
    }
    // One warning over all the cases: the well-formed formats must not add any.
    EXPECT_EQ(log->Count(LogLevel::Warning), 1);
}

TEST_F(Timer, CountDownStopsAtZeroAndStartingAgainRunsOneFrame) {
    TimeCounter& timer = Counter(3.0f, /*down=*/true);
    timer.StartTimer();
    EXPECT_EQ(label.Text(), " 0:03");
    // Twelve quarters take exactly 3 s off, so the time is 0 and the timer still counts. It stops
    // only in the next frame, which would go below zero and is held at 0.
    Frames(12, 0.25f);
    EXPECT_EQ(label.Text(), " 0:00");
    EXPECT_TRUE(timer.IsCounting());
    world.Step(0.25f);  // crosses 0
    EXPECT_EQ(timer.GetSeconds(), 0.0f);
    EXPECT_FALSE(timer.IsCounting());
    EXPECT_EQ(label.Text(), " 0:00");
    // Without an argument the timer goes on from its current time, 0, and not from the default 3
    // s, so the first frame stops it again.
    timer.StartTimer();
    world.Step(kFrame);
    EXPECT_FALSE(timer.IsCounting());
    timer.StartTimer(2.0f);
    Frames(2, 0.25f);
    EXPECT_EQ(label.Text(), " 0:02");  // 1.5 s, rounded half away from zero
    EXPECT_TRUE(timer.IsCounting());
    // Puts the default time back and writes the label at once, without stopping a timer that is
    // counting.
    timer.ResetTimer();
    EXPECT_EQ(label.Text(), " 0:03");
    EXPECT_TRUE(timer.IsCounting());
}

TEST_F(Timer, NegativeStartCountsUpThroughZero) {
    TimeCounter& timer = Counter(0.0f);
    timer.StartTimer(-5.0f);
    EXPECT_EQ(label.Text(), " 0:00");  // the next frame shows the new time
    // Eight quarters bring -5 to -3, and the sixteen that follow bring it to 1, with the sign
    // leaving the label on the way.
    Frames(8, 0.25f);
    EXPECT_EQ(label.Text(), "-0:03");
    Frames(16, 0.25f);
    EXPECT_EQ(label.Text(), " 0:01");
    timer.StopTimer();
    Frames(12, 0.25f);
    EXPECT_EQ(label.Text(), " 0:01");
}

TEST_F(Timer, AShorterTimeThatBeginsAsTheShownOneIsStillWritten) {
    TimeCounter& timer = Counter(10.0f, false, "{1:0}");
    EXPECT_EQ(label.Text(), " 10");
    timer.StartTimer(1.0f);
    // The time is now just over 1 s, and its text " 1" is also the beginning of the " 10" on the
    // label. A check for changes that compared only the new text's length would take them for
    // equal and skip the write.
    world.Step(kFrame);
    EXPECT_EQ(label.Text(), " 1");
}

TEST_F(Timer, WithoutALabelItStillCountsAndTellsAMalformedFormat) {
    // The counter field is left unset, so there is no label to write to. The time must still
    // advance, from 2 to 3 s over four quarters.
    TimeCounter& timer = Make<TimeCounter>("Timer", [&](TimeCounter& t) { t.format = "{0"; });
    timer.StartTimer(2.0f);
    Frames(4, 0.25f);
    EXPECT_EQ(timer.GetSeconds(), 3.0f);
    EXPECT_GE(log->Count(LogLevel::Warning), 1);
}

TEST_F(Timer, SyncedTimerFollowsTheLevel) {
    // Counts the listeners on the four level events. The numbers before the timer exists are
    // compared with those after it is disabled, so listeners of other objects do not matter.
    const auto listeners = [this] {
        return std::vector<std::size_t>{levels->OnLevelInit.Count(), levels->OnLevelStart.Count(),
                                        levels->OnLevelWin.Count(), levels->OnLevelLose.Count()};
    };
    const std::vector<std::size_t> before = listeners();
    TimeCounter& timer = Make<TimeCounter>("Timer", [&](TimeCounter& t) {
        t.counter = &label;
        t.syncTimerWithLevelPlayBack = true;
    });
    // A synced timer must not start by itself: it waits for the level to start.
    world.Step(kFrame);
    EXPECT_FALSE(timer.IsCounting());
    levels->StartLevel();
    Frames(8, 0.25f);
    EXPECT_EQ(label.Text(), " 0:02");
    levels->WinLevel();
    // Two more seconds pass after the win and the label stays at 2, so winning has stopped the
    // timer without resetting it.
    Frames(8, 0.25f);
    EXPECT_EQ(label.Text(), " 0:02");
    // Completing the level resets the timer, and the label shows it before any frame is stepped.
    levels->CompleteLevel();
    EXPECT_EQ(label.Text(), " 0:00");
    // Time scale 0 holds it.
    levels->StartLevel();
    world.GetTime().SetTimeScale(0.0f);
    Frames(12, 0.25f);
    EXPECT_EQ(timer.GetSeconds(), 0.0f);
    timer.SetEnabled(false);
    EXPECT_EQ(listeners(), before) << "a disabled timer leaves no listener behind";
}

}  // namespace
}  // namespace duorun
