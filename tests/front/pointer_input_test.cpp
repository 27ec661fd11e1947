// The platform's mouse and fingers reach the game exactly as the headless bot's finger does.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "front/fixed_step_clock.h"
#include "front/pointer_input.h"
#include "game/game_session.h"
#include "game/runner_bot.h"
#include "host/core/preferences.h"
#include "host/core/world.h"
#include "host/ui/screen_input.h"
#include "level_flow/level_manager.h"
#include "runner/ui_events_broadcast.h"

namespace duorun {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 720;
constexpr int kHeight = 1280;

// Writes down every drag step the drag panel hands out.
class DragRecorder final : public IEventReciever {
public:
    std::vector<Vector2> deltas;
    std::vector<Vector2> positions;
    void OnBeginDrag(const PointerEventData&) override {}
    void OnDrag(const PointerEventData& e) override {
        deltas.push_back(e.delta);
        positions.push_back(e.position);
    }
    void OnEndDrag(const PointerEventData&) override {}
};

struct Game {
    Game() {
        world.SetPreferences(std::make_unique<MemoryPreferences>());
        GameSession::Options options;
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        options.seed = 3;
        session = std::make_unique<GameSession>(world, options);
    }
    World world;
    std::unique_ptr<GameSession> session;
};

// What the bot's finger did before one frame, and whether the level was playing then.
struct FrameInput {
    std::vector<Touch> touches;
    bool playing = false;
};

TEST(PointerInput, AMouseDragGivesTheGameTheSameDragsAsTheBotsFinger) {
    constexpr int kFrames = 900;
    std::vector<FrameInput> script;
    DragRecorder byFinger;
    {
        Game game;
        RunnerBot bot(game.world, {});
        for (int i = 0; i < kFrames; ++i) {
            bot.BeforeStep();
            const bool playing =
                LevelManager::Instance()->LevelState() == LevelManager::LevelStateType::Playing;
            script.push_back({game.world.Get<InputState>().Touches(), playing});
            if (i == 0 || (playing && !script[script.size() - 2].playing))
                UIEventsBroadcast::RegisterReciever(&byFinger);
            game.world.Step(kFrame);
        }
    }
    ASSERT_GT(byFinger.deltas.size(), 20u) << "the bot should have steered";

    // The same finger, as a mouse seen by a window: y from the top.
    DragRecorder byMouse;
    Game game;
    front::PointerInput mouse(game.world);
    for (int i = 0; i < kFrames; ++i) {
        if (script[static_cast<std::size_t>(i)].playing &&
            LevelManager::Instance()->LevelState() != LevelManager::LevelStateType::Playing)
            LevelManager::Instance()->StartLevel();
        if (i == 0 || (script[static_cast<std::size_t>(i)].playing &&
                       !script[static_cast<std::size_t>(i) - 1].playing))
            UIEventsBroadcast::RegisterReciever(&byMouse);
        for (const Touch& t : script[static_cast<std::size_t>(i)].touches) {
            const float x = t.position.x, y = static_cast<float>(kHeight) - t.position.y;
            if (t.phase == TouchPhase::Began)
                mouse.MouseButton(0, true, x, y);
            else if (t.phase == TouchPhase::Moved)
                mouse.MouseMove(x, y);
            else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
                mouse.MouseButton(0, false, x, y);
        }
        game.world.Step(kFrame);
    }
    EXPECT_EQ(byMouse.deltas, byFinger.deltas);
    // Positions go through the window's top-left origin and back, which may round the last bit.
    ASSERT_EQ(byMouse.positions.size(), byFinger.positions.size());
    for (std::size_t i = 0; i < byMouse.positions.size(); ++i) {
        EXPECT_NEAR(byMouse.positions[i].x, byFinger.positions[i].x, 1e-3f) << i;
        EXPECT_NEAR(byMouse.positions[i].y, byFinger.positions[i].y, 1e-3f) << i;
    }
}

TEST(PointerInput, FingersTakeTheSmallestFreeIdsAndFlipToTheBottomLeft) {
    World world;
    InputState& state = world.Get<InputState>();
    front::PointerInput input(world);
    input.SetScreen(400, 800, 0);
    input.FingerDown(9001, 10, 100);
    input.FingerDown(77, 20, 200);
    ASSERT_EQ(state.Touches().size(), 2u);
    EXPECT_EQ(state.Touches()[0].fingerId, 0);
    EXPECT_EQ(state.Touches()[1].fingerId, 1);
    EXPECT_EQ(state.Touches()[0].position, Vector2(10, 700));
    world.Step(kFrame);
    // The first finger lifts; a new one takes its id while the second is still down.
    input.FingerUp(9001, 10, 100);
    world.Step(kFrame);
    input.FingerDown(5, 30, 300);
    input.FingerMove(77, 25, 190);
    ASSERT_EQ(state.Touches().size(), 2u);
    EXPECT_EQ(state.Touches()[0].fingerId, 1);
    EXPECT_EQ(state.Touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(state.Touches()[0].deltaPosition, Vector2(5, 10));
    EXPECT_EQ(state.Touches()[1].fingerId, 0);
    // Losing focus cancels every finger; moves of unknown fingers change nothing.
    input.CancelFingers();
    input.FingerMove(77, 1, 1);
    for (const Touch& t : state.Touches()) EXPECT_EQ(t.phase, TouchPhase::Canceled);
    world.Step(kFrame);
    EXPECT_TRUE(state.Touches().empty());
}

TEST(FixedStepClock, RunsWholeStepsOfRealTimeAndDropsAStall) {
    front::FixedStepClock clock(0.01f, 4);
    struct Case {
        double elapsed;
        int steps;
    };
    // 0.025 s gives two steps and keeps 0.005 s for the next frame.
    const Case cases[] = {{0.025, 2}, {0.004, 0}, {0.002, 1}, {0.0, 0},
                          {-1.0, 0},  {5.0, 4},   {0.01, 1}};
    for (const Case& c : cases) EXPECT_EQ(clock.Advance(c.elapsed), c.steps) << c.elapsed;
}

}  // namespace
}  // namespace duorun
