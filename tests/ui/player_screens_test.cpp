// The screens over the shipped game: pause (game time held still, tap to resume, quit where it
// is offered), the settings (stored and applied at once), and the first-time drag hint.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "effects/feedback_settings.h"
#include "effects/haptic_manager.h"
#include "effects/sound_manager.h"
#include "game/game_session.h"
#include "host/core/game_object.h"
#include "host/core/log.h"
#include "host/core/preferences.h"
#include "host/core/world.h"
#include "host/ports/audio.h"
#include "host/ui/canvas_group.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_input.h"
#include "host/ui/text_label.h"
#include "level_flow/level_manager.h"
#include "level_flow/pause_controller.h"
#include "runner/player_behaviour.h"
#include "ui/drag_hint.h"
#include "ui/pause_screen.h"
#include "ui/settings_screen.h"
#include "ui/ui_state_controller.h"

namespace duorun {
namespace {

using State = LevelManager::LevelStateType;
constexpr float kFrame = 1.0f / 60.0f;

// Each test drives one GameSession the way a player would. Start builds it over the fixture's
// world, the touch helpers feed InputState and step the world, and the assertions read the
// managers, the stored preferences and the CanvasGroups. Nothing happens between steps except what
// a direct call does itself, so waiting is always written as a number of frames, 60 to the second.
class PlayerScreens : public ::testing::Test {
protected:
    // The level is stored before the session is built, so the session finds it when it starts. The
    // five frames let the start screen settle before a test looks at it.
    void Start(int level = 1) {
        world.GetLog().SetSink(log);
        world.Prefs().SetInt("Level", level);
        session = std::make_unique<GameSession>(world, GameSession::Options{});
        Frames(5);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    InputState& Input() { return world.Get<InputState>(); }
    Vector2 Middle() { return {Input().ScreenWidth() / 2.0f, Input().ScreenHeight() / 2.0f}; }
    // A finger down and up again at `at`, a frame each.
    void Tap(Vector2 at) {
        // The finger needs a step between down and up so that a frame sees it held. The two steps
        // after the lift cover the release and whatever the tap set going.
        Input().BeginTouch(1, at);
        Frames(1);
        Input().EndTouch(1, at);
        Frames(2);
    }
    void TapObject(const std::string& name) {
        // A missing object fails the test here, but ASSERT_TRUE returns from this helper only: the
        // calling test carries on without the tap.
        GameObject* object = world.FindObjectByName(name);
        ASSERT_TRUE(object) << name;
        Tap(object->GetComponent<RectTransform>()->ScreenRect().Center());
    }
    // Starts the level with a touch that then drags sideways by `drag` pixels over ten frames.
    void StartLevel(float drag = 0.0f) {
        // With a drag of 120 the finger moves 12 pixels a frame, from +12 to +120, and lifts where
        // the last move left it, so the release adds no movement of its own. With 0 it is a press
        // held still. Either way the call takes 12 frames.
        const Vector2 at = Middle();
        Input().BeginTouch(2, at);
        Frames(1);
        for (int i = 1; i <= 10; ++i) {
            Input().MoveTouch(2, at + Vector2(drag * static_cast<float>(i) / 10.0f, 0.0f));
            Frames(1);
        }
        Input().EndTouch(2, at + Vector2(drag, 0.0f));
        Frames(1);
    }
    // The named object must exist and carry a CanvasGroup, as both pointers are followed
    // unchecked.
    CanvasGroup& GroupOf(const std::string& name) {
        return *world.FindObjectByName(name)->GetComponent<CanvasGroup>();
    }
    // Instance() takes no world, so the tests use these two accessors only while the fixture's
    // session is the only one built.
    LevelManager& levels() { return *LevelManager::Instance(); }
    PauseController& pause() { return *PauseController::Instance(); }

    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    World world;
    // Declared after the world so that it is destroyed before the world it runs over.
    std::unique_ptr<GameSession> session;
};

TEST_F(PlayerScreens, PauseHoldsGameTimeStillUntilATapResumes) {
    Start();
    EXPECT_FALSE(pause().Back()) << "Escape on the start screen quits, as it always did";
    EXPECT_EQ(levels().LevelState(), State::NotPlaying);
    StartLevel();
    // Two seconds of play, so that the clock and the runner have values that a pause can be seen
    // to hold.
    Frames(120);
    ASSERT_EQ(levels().LevelState(), State::Playing);

    // Back() gives true here because it pauses the level itself. On the start screen and on the
    // pause screen it gives false.
    ASSERT_TRUE(pause().Back());
    EXPECT_EQ(levels().LevelState(), State::Paused);
    const double time = world.GetTime().TimeSinceStart();
    const Vector3 runner =
        world.FindFirstObjectOfType<PlayerBehaviour>()->GetTransform().Position();
    // A second of steps with the game paused. The clock and the runner's position are compared for
    // exact equality, so even one frame of game time leaking through would fail.
    Frames(60);
    EXPECT_EQ(world.GetTime().TimeSinceStart(), time);
    EXPECT_EQ(world.FindFirstObjectOfType<PlayerBehaviour>()->GetTransform().Position(), runner);
    CanvasGroup& screen = GroupOf("PauseScreen");
    EXPECT_EQ(screen.Alpha(), 1.0f) << "the screen fades in on real time";
    EXPECT_TRUE(screen.BlocksRaycasts());
    EXPECT_TRUE(world.FindObjectByName("Quit")->ActiveSelf());
    EXPECT_FALSE(pause().Back()) << "Escape on the pause screen quits";

    Tap(Middle());
    EXPECT_EQ(levels().LevelState(), State::Playing);
    EXPECT_EQ(world.GetTime().TimeScale(), 1.0f);
    Frames(60);
    // The 60 frames add one second of game time at scale 1. The bound of 0.9 leaves six frames of
    // slack for the frame in which the resume takes hold.
    EXPECT_GT(world.GetTime().TimeSinceStart(), time + 0.9);
    EXPECT_EQ(screen.Alpha(), 0.0f);
    EXPECT_FALSE(screen.BlocksRaycasts());
    EXPECT_EQ(GroupOf("Hud").Alpha(), 1.0f) << "the playing screen is back whole";

    // No frame is stepped between the toggles: the level state has to change within the call.
    pause().TogglePause();
    EXPECT_EQ(levels().LevelState(), State::Paused);
    pause().TogglePause();
    EXPECT_EQ(levels().LevelState(), State::Playing);
}

// Start() is not called here, so the session of the current pass is the only one alive and
// Instance() answers for it. Each pass destroys its session and then its world before the next
// begins.
TEST_F(PlayerScreens, QuitIsOfferedOnlyWhereThePlatformQuits) {
    for (const bool offered : {true, false}) {
        World w;
        w.GetLog().SetSink(log);
        // Set on the world before the session is built, so that the pause screen finds the choice
        // when it is set up.
        PauseScreen::SetQuitOffered(w, offered);
        GameSession s(w, GameSession::Options{});
        w.Step(kFrame);
        LevelManager::Instance()->StartLevel();
        ASSERT_TRUE(PauseController::Instance()->Pause());
        // Half a second for the pause screen to come up before its button is tapped.
        for (int i = 0; i < 30; ++i) w.Step(kFrame);
        // The button exists in both cases, and only its active flag follows the choice.
        GameObject* quit = w.FindFirstObjectOfType<PauseScreen>()->quitButton.Get();
        ASSERT_TRUE(quit);
        EXPECT_EQ(quit->ActiveSelf(), offered);
        if (offered) {
            const Vector2 at = quit->GetComponent<RectTransform>()->ScreenRect().Center();
            w.Get<InputState>().BeginTouch(1, at);
            w.Step(kFrame);
            w.Get<InputState>().EndTouch(1, at);
            w.Step(kFrame);
            EXPECT_TRUE(w.QuitRequested());
            // The tap on the button must not count as the tap that resumes the level.
            EXPECT_EQ(LevelManager::Instance()->LevelState(), State::Paused);
        }
    }
}

TEST_F(PlayerScreens, SettingsAreStoredAndAppliedAtOnceAndAtTheNextStart) {
    Start();
    TapObject("SettingsButton");
    Frames(20);
    const SettingsScreen& settings = *world.FindFirstObjectOfType<SettingsScreen>();
    ASSERT_TRUE(settings.IsOpen());
    EXPECT_EQ(levels().LevelState(), State::NotPlaying) << "the tap opened the settings only";

    RecordingAudioDevice& audio = *Audio::Of(world).Recorder();
    // Forgets the calls made while starting and opening the settings, so that the checks below see
    // only what the three switches caused.
    audio.Clear();
    // Sound goes first on purpose: once it is off, the taps on the other two switches are silent
    // as well. With Music first, its click would be recorded and the check for no sounds would
    // fail.
    TapObject("Sound");
    TapObject("Music");
    TapObject("Vibration");
    EXPECT_EQ(world.Prefs().GetInt(FeedbackSettings::SOUND_KEY), 0);
    EXPECT_EQ(world.Prefs().GetInt(FeedbackSettings::MUSIC_KEY), 0);
    EXPECT_EQ(world.Prefs().GetInt(FeedbackSettings::VIBRATION_KEY), 0);
    EXPECT_FALSE(SoundManager::Instance()->SoundOn());
    EXPECT_TRUE(HapticManager::Instance()->Muted());
    EXPECT_EQ(world.FindObjectByName("Sound")->GetComponentInChildren<TextLabel>()->Text(),
              "SOUND: OFF");
    EXPECT_EQ(world.FindObjectByName("Vibration")->GetComponentInChildren<TextLabel>()->Text(),
              "VIBRATION: OFF");
    // Switched off by its own button, the sound is off before the button's click: silence,
    // and the music stopping.
    EXPECT_TRUE(audio.SoundsPlayed().empty());
    // The last call of all, so the vibration switch tapped after the music added nothing.
    EXPECT_EQ(audio.Calls().back().call, AudioCall::StopMusic);

    TapObject("Back");
    Frames(20);
    EXPECT_FALSE(settings.IsOpen());
    // A closed screen that still blocked raycasts would swallow the touch that starts the level
    // next.
    EXPECT_FALSE(GroupOf("SettingsScreen").BlocksRaycasts());
    StartLevel();
    EXPECT_EQ(levels().LevelState(), State::Playing);

    // The next start reads them back.
    World next;
    next.GetLog().SetSink(log);
    // Carries over the integer preferences and skips values of other types. This must come before
    // the second session is built, which reads them as it starts.
    for (const auto& [key, value] : world.Prefs().Values())
        if (const auto* i = std::get_if<std::int32_t>(&value)) next.Prefs().SetInt(key, *i);
    GameSession again(next, GameSession::Options{});
    next.Step(kFrame);
    EXPECT_FALSE(SoundManager::Instance()->SoundOn());
    EXPECT_FALSE(SoundManager::Instance()->MusicOn());
    EXPECT_TRUE(HapticManager::Instance()->Muted());
    // Goes through every recorded call, since music that started and was then stopped would also
    // leave MusicOn() false.
    for (const AudioRecord& r : Audio::Of(next).Recorder()->Calls())
        EXPECT_NE(r.call, AudioCall::StartMusic);
    EXPECT_EQ(next.FindObjectByName("Music")->GetComponentInChildren<TextLabel>()->Text(),
              "MUSIC: OFF");
}

TEST_F(PlayerScreens, TheDragHintShowsOnTheFirstLevelUntilThePlayerSteers) {
    Start();
    DragHint& hint = *world.FindFirstObjectOfType<DragHint>();
    EXPECT_TRUE(hint.Showing());
    Frames(30);
    EXPECT_EQ(GroupOf("DragHint").Alpha(), 1.0f);
    EXPECT_FALSE(GroupOf("DragHint").BlocksRaycasts()) << "a touch goes through to the game";
    // A press held for ten frames without moving: it starts the level but must leave the hint up.
    StartLevel(0.0f);
    EXPECT_EQ(levels().LevelState(), State::Playing);
    EXPECT_TRUE(hint.Showing()) << "a tap that starts the level does not steer";
    // The level is already running, so this second touch only steers, by 120 pixels.
    StartLevel(120.0f);
    EXPECT_FALSE(hint.Showing());
    EXPECT_EQ(world.Prefs().GetInt(DragHint::STEERED_KEY), 1);
    Frames(30);
    EXPECT_EQ(GroupOf("DragHint").Alpha(), 0.0f);

    // Never again, on the first level or any.
    World next;
    next.GetLog().SetSink(log);
    next.Prefs().SetInt(DragHint::STEERED_KEY, 1);
    GameSession again(next, GameSession::Options{});
    next.Step(kFrame);
    EXPECT_FALSE(next.FindFirstObjectOfType<DragHint>()->Showing());
}

// Nothing has been steered or stored in this world, so the level number alone keeps the hint away.
TEST_F(PlayerScreens, TheDragHintIsOnlyForTheFirstLevel) {
    Start(2);
    EXPECT_FALSE(world.FindFirstObjectOfType<DragHint>()->Showing());
}

}  // namespace
}  // namespace duorun
