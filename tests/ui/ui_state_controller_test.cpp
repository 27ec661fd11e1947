// The screens: fades between the level states' canvas groups, the end screen's count-up, the
// panel registry, the start panel and the once-per-level button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ui/button.h"
#include "host/ui/image.h"
#include "input/input_manager.h"
#include "input/input_panel.h"
#include "screens_fixture.h"
#include "ui/button_switch.h"
#include "ui/example_child_panel.h"
#include "ui/screens_overlay.h"
#include "ui/settings_screen.h"
#include "ui/start_panel.h"
#include "ui/ui_state_controller.h"

namespace duorun {
namespace {

// A panel type with no instance below the controller under test, so a lookup for it has to fail
// even though one exists elsewhere in the world.
class OtherPanel final : public UIPanelBehaviour {};

// Four screens: ready, playing, win, lose, plus a group that playing and win share.
class Screens : public ScreensWorld {
protected:
    // Make ends by activating the object, so the switch-off has to come after it: an inactive
    // group has been through its creation and enable hooks once before the controller sees it.
    CanvasGroup& Group(const std::string& name, bool active = true) {
        CanvasGroup& g = Make<CanvasGroup>(name);
        g.GetGameObject().SetActive(active);
        return g;
    }
    // The groups, labels and ring are made first because the controller's configure step copies
    // their pointers before its own hooks run. Passing State::Won as `loseState` makes two screens
    // answer to one state.
    void Build(bool winActive = true, State loseState = State::Lost) {
        ready = &Group("Ready");
        playing = &Group("Playing");
        shared = &Group("Shared");
        win = &Group("Win", winActive);
        lose = &Group("Lose");
        levelText = &Label("LevelText");
        statusText = &Label("StatusText");
        percentText = &Label("PercentText");
        ring = &Make<CircularProgressImage>("Ring");
        controller = &Make<UIStateController>("Screens", [&](UIStateController& c) {
            c.UIStateReadyToPlay = {State::NotPlaying, {ready}};
            c.UIStatePlaying = {State::Playing, {playing, shared}};
            c.UIStateWin = {State::Won, {win, shared}};
            c.UIStateLose = {loseState, {lose}};
            c.levelText = levelText;
            c.levelStatusText = statusText;
            c.amountCompleteText = percentText;
            c.progressFill = ring;
            // The cases of the end screen test give their count-up time as this times the
            // progress: 2 x 0.333 is 0.666 seconds. The screen fades do not follow it; they take
            // half a second.
            c.tweenDuration = 2.0f;
        });
    }
    // Every group's alpha, ready to lose, shared last.
    std::vector<float> Alphas() const {
        return {ready->Alpha(), playing->Alpha(), win->Alpha(), lose->Alpha(), shared->Alpha()};
    }
    // A faded-out screen stays active: transparent and deaf to the pointer, but not switched off.
    // A group whose object is inactive therefore does not count as hidden here.
    static bool Hidden(const CanvasGroup& g) {
        return g.Alpha() == 0.0f && !g.Interactable() && !g.BlocksRaycasts() &&
               g.GetGameObject().ActiveSelf();
    }
    // The exact comparison with 1 holds once a fade has reached its end, so a group in mid-fade is
    // neither Shown nor Hidden.
    static bool Shown(const CanvasGroup& g) {
        return g.Alpha() == 1.0f && g.Interactable() && g.BlocksRaycasts();
    }

    CanvasGroup *ready = nullptr, *playing = nullptr, *shared = nullptr, *win = nullptr,
                *lose = nullptr;
    TextLabel *levelText = nullptr, *statusText = nullptr, *percentText = nullptr;
    CircularProgressImage* ring = nullptr;
    UIStateController* controller = nullptr;
};

TEST_F(Screens, FirstNotificationIsForcedReadyFadesInEveryOtherGroupOut) {
    Build();
    // A start other than 0 shows that the fade runs from the group's present alpha: halfway from
    // 0.2 to 1 is 0.2 + 0.8 x 0.5 = 0.6.
    ready->SetAlpha(0.2f);
    // True until the first notification is handled. There is no earlier state to leave at that
    // point, so all the other screens have to be faded out rather than just one.
    EXPECT_TRUE(controller->ForceUpdateUI());
    world.Step(kFrame);  // the level manager's first frame: NotPlaying
    EXPECT_FALSE(controller->ForceUpdateUI());
    EXPECT_EQ(controller->LastLevelState(), State::NotPlaying);
    // The first alpha was written at once; 15 frames later the half-second fade is halfway.
    Frames(15);
    EXPECT_NEAR(ready->Alpha(), 0.2f + 0.8f * 0.5f, 1e-4f);
    EXPECT_NEAR(playing->Alpha(), 0.5f, 1e-4f);
    EXPECT_NEAR(shared->Alpha(), 0.5f, 1e-4f);
    Seconds(0.5f);
    EXPECT_TRUE(Shown(*ready));
    for (const CanvasGroup* g : {playing, shared, win, lose}) EXPECT_TRUE(Hidden(*g)) << g->Name();
}

TEST_F(Screens, TheForcedFirstNotificationWritesNoEndScreenText) {
    Build();
    statusText->SetText("-");
    world.Step(kFrame);
    EXPECT_EQ(statusText->Text(), "-");
}

TEST(UiStates, LeavingAStateWithoutAControllerDoesNothing) {
    World world;
    CanvasGroup& group = world.CreateObject("Group").AddComponent<CanvasGroup>();
    group.SetAlpha(1.0f);
    // Made on its own, this state has no controller to run a fade for it, so its exit has to
    // return without touching the groups, whatever the argument.
    UIState state;
    state.activeCanvasGroups = {&group};
    state.OnExitState(0);
    state.OnExitState(-1);
    // One step as long as a whole fade: had the exit started one, the alpha would have dropped by
    // now.
    world.Step(0.5f);
    EXPECT_EQ(group.Alpha(), 1.0f);
}

TEST_F(Screens, TheForcedFirstNotificationKeepsWhatTheReadyScreenSharesWithAnother) {
    CanvasGroup& hud = Group("Hud");
    CanvasGroup& start = Group("Start");
    // `hud` is in both lists. The first notification enters the ready screen and exits the playing
    // one in one go, so the exit has to spare what the entered screen also shows; otherwise hud
    // would be faded in and out at once.
    Make<UIStateController>("Screens", [&](UIStateController& c) {
        c.UIStateReadyToPlay = {State::NotPlaying, {&start, &hud}};
        c.UIStatePlaying = {State::Playing, {&hud}};
    });
    world.Step(kFrame);
    Seconds(0.6f);
    EXPECT_TRUE(Shown(start));
    EXPECT_TRUE(Shown(hud)) << "the playing screen's exit must leave the shared group up";
}

// An overlay screen goes under the screens' controller, after its screens, so that it is drawn
// over them; without a controller (loaded alone) or on the controller's own object it stays
// where it was made.
TEST_F(Screens, AnOverlayGoesLastUnderTheControllerAndStaysPutWithoutOne) {
    GameObject& alone = Make<ScreensOverlay>("Alone").GetGameObject();
    EXPECT_EQ(alone.GetTransform().Parent(), nullptr);
    Build();
    GameObject& holder = controller->GetGameObject();
    // An existing child gives the check below its meaning: the overlay has to come after it, not
    // merely be the only child.
    holder.CreateChild("Screen");
    GameObject& over = Make<ScreensOverlay>("Pause").GetGameObject();
    ASSERT_EQ(over.GetTransform().Parent(), &holder.GetTransform());
    EXPECT_EQ(&holder.GetTransform().Child(holder.GetTransform().ChildCount() - 1),
              &over.GetTransform());
    // Here the overlay sits on the controller's own object. Putting that under itself would make a
    // loop in the tree, so it has to keep its null parent.
    holder.AddComponent<ScreensOverlay>();
    EXPECT_EQ(holder.GetTransform().Parent(), nullptr);
    EXPECT_EQ(log->Count(LogLevel::Warning) + log->Count(LogLevel::Error), 0);
}

// The settings' open button comes back on closing only on the ready screen; with no fade the
// screen and the button change at once.
TEST_F(Screens, ClosedSettingsBringTheOpenButtonBackOnlyBeforeALevelStarts) {
    world.Step(kFrame);  // the level manager's first frame: NotPlaying
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "playing" : "ready");
        CanvasGroup& screen = Make<CanvasGroup>("Settings");
        CanvasGroup& button = Make<CanvasGroup>("SettingsButton");
        SettingsScreen& settings = Make<SettingsScreen>("SettingsScreen", [&](SettingsScreen& s) {
            s.group = &screen;
            s.openButton = &button;
            s.fadeDuration = 0.0f;
        });
        // The level state carries over from one pass to the next, so the ready case has to run
        // first.
        if (playing) levels->StartLevel();
        settings.Open();
        EXPECT_EQ(screen.Alpha(), 1.0f);
        EXPECT_EQ(button.Alpha(), 0.0f);
        settings.Close();
        EXPECT_EQ(screen.Alpha(), 0.0f);
        EXPECT_EQ(button.Alpha(), playing ? 0.0f : 1.0f);
    }
}

TEST_F(Screens, IncrementalChangesFadeTheNewStateInAndKeepSharedGroupsUp) {
    Build();
    world.Step(kFrame);
    Seconds(0.6f);
    levels->StartLevel();
    Seconds(0.6f);
    EXPECT_TRUE(Shown(*playing));
    EXPECT_TRUE(Shown(*shared));
    EXPECT_TRUE(Hidden(*ready));

    levels->WinLevel();
    // The shared group is faded in again, never out, while the win screen comes up.
    for (int i = 0; i < 40; ++i) {
        // Checked before each step, so frame 0 looks at the alpha left by WinLevel itself. The 40
        // frames last 0.67 seconds, longer than the half-second fade, so a brief dip would be seen
        // too.
        EXPECT_EQ(shared->Alpha(), 1.0f) << "frame " << i;
        world.Step(kFrame);
    }
    EXPECT_TRUE(Shown(*win));
    EXPECT_TRUE(Shown(*shared));
    EXPECT_TRUE(Hidden(*playing));
    EXPECT_EQ(controller->LastLevelState(), State::Won);
}

TEST_F(Screens, SameStateAgainEntersOnlyAndAnUnnamedStateKeepsTheReadyGroups) {
    Build();
    world.Step(kFrame);
    Seconds(0.6f);
    // Pulled down by hand, the ready group comes back when its state is announced again.
    ready->SetAlpha(0.0f);
    // Raised directly because the level manager's own state does not change here: the controller
    // sees NotPlaying follow NotPlaying, so it enters without exiting.
    levels->OnLevelStateChanged.Raise(State::NotPlaying);
    Seconds(0.6f);
    EXPECT_TRUE(Shown(*ready));
    EXPECT_TRUE(Hidden(*playing));

    levels->StartLevel();
    Seconds(0.6f);
    // Paused has no screen: nothing enters, the exit keeps what ready-to-play shows.
    levels->PauseLevel();
    Seconds(0.6f);
    EXPECT_EQ(controller->LastLevelState(), State::Paused);
    EXPECT_TRUE(Hidden(*playing));
    EXPECT_TRUE(Hidden(*shared));
    // Keeping the ready groups means leaving them as they are: starting the level faded them out,
    // and with no screen entered nothing brings them back.
    EXPECT_TRUE(Hidden(*ready));
}

// Two screens for one state both come up, and the same state announced again takes neither
// down (only a change of state exits the old one).
TEST_F(Screens, TheSameStateAgainExitsNothingEvenWhenTwoScreensShareIt) {
    Build(true, State::Won);
    world.Step(kFrame);
    Seconds(0.6f);
    levels->StartLevel();
    Seconds(0.6f);
    levels->WinLevel();
    Seconds(0.6f);
    ASSERT_TRUE(Shown(*win));
    ASSERT_TRUE(Shown(*lose));
    levels->OnLevelStateChanged.Raise(State::Won);
    Seconds(0.6f);
    EXPECT_TRUE(Shown(*win));
    EXPECT_TRUE(Shown(*shared));
    EXPECT_TRUE(Shown(*lose));
}

TEST_F(Screens, InactiveGroupIsActivatedOnFadeInWithPointerOffUntilTheEnd) {
    Build(/*winActive=*/false);
    world.Step(kFrame);
    Seconds(0.6f);
    EXPECT_FALSE(win->GetGameObject().ActiveSelf());
    // Switched off while it still took touches: the fade-in takes them off until its end.
    win->SetInteractable(true);
    win->SetBlocksRaycasts(true);
    levels->StartLevel();
    // The win screen's fade-in starts inside this call, so the activation and the pointer
    // switch-off are visible before another frame is stepped.
    levels->WinLevel();
    EXPECT_TRUE(win->GetGameObject().ActiveSelf());
    EXPECT_FALSE(win->Interactable());
    EXPECT_FALSE(win->BlocksRaycasts());
    Frames(10);
    EXPECT_FALSE(win->BlocksRaycasts());
    Seconds(0.5f);
    EXPECT_TRUE(Shown(*win));
}

TEST_F(Screens, TimeScaleZeroFreezesTheFades) {
    Build();
    world.Step(kFrame);
    Seconds(0.6f);
    world.GetTime().SetTimeScale(0.0f);
    world.Step(kFrame);
    levels->StartLevel();
    // A second of frames, twice the fade's length, yet they add no game time, so both groups keep
    // the alpha their fade started from.
    Frames(60);
    EXPECT_EQ(playing->Alpha(), 0.0f);
    EXPECT_EQ(ready->Alpha(), 1.0f);
    // The fades were held, not dropped: no state is announced again, and they run to their end
    // once time moves.
    world.GetTime().SetTimeScale(1.0f);
    Seconds(0.6f);
    EXPECT_TRUE(Shown(*playing));
    EXPECT_TRUE(Hidden(*ready));
}

TEST_F(Screens, EndScreenCountsThePercentageUpWhileTheRingEmpties) {
    struct Case {
        State result;
        float progress;
        const char* status;
        const char* finalPercent;
        float seconds;
    };
    // 0.1f x 100 is 10 in single precision (11 in double); 0.333 rounds up to 34.
    const Case cases[] = {{State::Won, 0.5f, "COMPLETE!", "50%", 1.0f},
                          {State::Lost, 0.1f, "FAILED!", "10%", 0.2f},
                          {State::Won, 0.333f, "COMPLETE!", "34%", 0.666f},
                          {State::Lost, 0.0f, "FAILED!", "0%", 0.0f}};
    Build();
    world.Step(kFrame);
    levels->SetLevel(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finalPercent);
        levels->StartLevel();
        levels->SetProgress(c.progress);
        if (c.result == State::Won)
            levels->WinLevel();
        else
            levels->LoseLevel();
        EXPECT_EQ(levelText->Text(), "Level 4");
        EXPECT_EQ(statusText->Text(), c.status);
        EXPECT_EQ(percentText->Text(), "0%");
        EXPECT_EQ(ring->FillFraction(), 1.0f);
        std::vector<std::string> shown{percentText->Text()};
        // 90 frames are 1.5 seconds, past the longest count of 1 second. Only changes of the text
        // are kept, so the list can be checked for rising strictly.
        for (int i = 0; i < 90; ++i) {
            world.Step(kFrame);
            if (shown.back() != percentText->Text()) shown.push_back(percentText->Text());
            // One frame in, a count that takes time must not have jumped to its end. The 0-second
            // case is left out because its first text, "0%", is already the final one.
            if (i == 0 && c.seconds > 0.1f) {
                EXPECT_NE(percentText->Text(), c.finalPercent);
            }
        }
        EXPECT_EQ(shown.back(), c.finalPercent);
        // The ring follows the exact progress, not the rounded text: 0.333 leaves 0.667 of it
        // where the label says 34%.
        EXPECT_NEAR(ring->FillFraction(), 1.0f - c.progress, 1e-6f);
        for (std::size_t i = 1; i < shown.size(); ++i)
            EXPECT_LT(std::stoi(shown[i - 1]), std::stoi(shown[i]));
        levels->GoToLevelImmediate(4);
        levels->CompleteLevel();
    }
}

TEST_F(Screens, TryGetPanelFindsTheFirstPanelInHierarchyOrder) {
    GameObject& root = world.CreateObject("Screens");
    root.SetActive(false);
    auto& c = root.AddComponent<UIStateController>();
    GameObject& inner = root.CreateChild("Inner");
    // Deeper than `second` but earlier in a depth-first walk, which is the order that counts. Its
    // parent is switched off below, and the panel has to be found all the same.
    auto& first = inner.CreateChild("Deep").AddComponent<ExampleChildPanel>();
    auto& second = root.CreateChild("Later").AddComponent<ExampleChildPanel>();
    inner.SetActive(false);
    root.SetActive(true);

    ExampleChildPanel* found = nullptr;
    EXPECT_TRUE(c.TryGetPanel(found));
    EXPECT_EQ(found, &first);
    EXPECT_EQ(UIPanelBehaviour::UIPanels(), (std::vector<UIPanelBehaviour*>{&first, &second}));

    // Starts non-null so that the null afterwards shows the failed lookup clearing the caller's
    // pointer. Its object lies outside the controller's tree, and the panel does not turn up in
    // the registry either.
    OtherPanel* other = &world.CreateObject("x").AddComponent<OtherPanel>();
    EXPECT_FALSE(c.TryGetPanel(other));
    EXPECT_EQ(other, nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "panel not found"));

    // A panel leaves the registry when it is destroyed; a copy of the set changes nothing.
    std::vector<UIPanelBehaviour*> copy = UIPanelBehaviour::UIPanels();
    copy.clear();
    world.Destroy(first.GetGameObject());
    world.Step(kFrame);
    EXPECT_EQ(UIPanelBehaviour::UIPanels(), (std::vector<UIPanelBehaviour*>{&second}));
    // Registering a panel that is already listed adds no second entry.
    second.Register();
    EXPECT_EQ(UIPanelBehaviour::UIPanels().size(), 1u);
}

TEST_F(Screens, FirstTouchOnTheInputPanelStartsTheLevel) {
    auto& panel = Make<InputPanel>("Input", [](InputPanel& p) {
        auto& rect = p.GetGameObject().AddComponent<RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
    });
    Make<InputManager>("InputManager", [&](InputManager& m) { m.SetInputPanel(&panel); });
    auto& start = Make<StartPanel>("Start");
    world.Step(kFrame);
    ASSERT_EQ(levels->LevelState(), State::NotPlaying);
    InputState& input = world.Get<InputState>();
    input.BeginTouch(0, {500, 900});
    world.Step(kFrame);
    EXPECT_EQ(levels->LevelState(), State::Playing);
    input.EndTouch(0);
    world.Step(kFrame);

    // Disabled, it no longer listens.
    levels->LoseLevel();
    // This brings the state back to NotPlaying, in which an enabled start panel would start the
    // level on the next touch.
    levels->CompleteLevel();
    start.SetEnabled(false);
    input.BeginTouch(0, {500, 900});
    world.Step(kFrame);
    EXPECT_EQ(levels->LevelState(), State::NotPlaying);
}

TEST_F(Screens, ButtonSwitchAllowsOneClickPerLevel) {
    world.Step(kFrame);
    int clicks = 0;
    auto& button = Make<Button>(
        "Continue", [&](Button& b) { b.OnClick.Add(&clicks, [&clicks] { ++clicks; }); });
    button.GetGameObject().AddComponent<ButtonSwitch>();
    // The switch turns the button off after the first click, so the second reaches no listener
    // until StartLevel turns it on again.
    button.Click();
    button.Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.Interactable());
    levels->StartLevel();
    EXPECT_TRUE(button.Interactable());
    button.Click();
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace duorun
