// The shipped screens on screens of every size, without GL: a resize lays them out as a fresh
// start at the new size does, level numbers of any length fit the HUD, and the same drag
// measured against the screen turns the runner alike whatever the screen, through the input
// path of the window (the mouse) and of the page (fingers). Both faces start the game the same
// way: the session loaded for the screen the face draws on, then PointerInput::SetScreen with
// the drawable's size, then pointer events in window pixels from the top-left corner.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "front/pointer_input.h"
#include "front/text_atlas.h"
#include "front/ui_draw_list.h"
#include "game/game_session.h"
#include "game/level_contents.h"
#include "game/runner_bot.h"
#include "host/core/preferences.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/ui/canvas_group.h"
#include "host/ui/image.h"
#include "host/ui/screen_input.h"
#include "level_flow/level_manager.h"
#include "level_flow/level_tracker.h"
#include "runner/player_behaviour.h"
#include "runner/ui_events_broadcast.h"

namespace duorun {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

const front::TextAtlas& Atlas() {
    static const front::TextAtlas atlas = front::TextAtlas::Load(DUORUN_FONT_FILE);
    return atlas;
}

struct Size {
    int width;
    int height;
};

// The game as a face starts it, on a screen of `size`.
struct Face {
    explicit Face(Size size, std::optional<RunnerBot::Skill> skill = std::nullopt,
                  int storedLevel = 1, float dpi = 160.0f) {
        auto prefs = std::make_unique<MemoryPreferences>();
        prefs->SetInt(LevelTracker::LEVEL_KEY, storedLevel);
        world.SetPreferences(std::move(prefs));
        GameSession::Options options;
        options.screenWidth = size.width;
        options.screenHeight = size.height;
        options.screenDpi = dpi;
        session = std::make_unique<GameSession>(world, options);
        input = std::make_unique<front::PointerInput>(world);
        input->SetScreen(size.width, size.height, dpi);
        if (skill) {
            bot = std::make_unique<RunnerBot>(world, RunnerBot::Options::For(*skill));
            bot->MutableOptions().endScreenSeconds = -1.0f;
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            if (bot) bot->BeforeStep();
            world.Step(kFrame);
        }
    }
    std::vector<front::LayoutItem> Layout() {
        std::vector<front::LayoutItem> items;
        front::UiDrawList(Atlas()).Build(world, &items);
        return items;
    }
    // The layout file a picture of this moment would have beside it.
    std::string LayoutFile() {
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() /
            ("duorun-layout-" + std::to_string(::getpid()) + ".json");
        front::WriteLayoutJson(file.string(), Layout(), world.Get<InputState>().ScreenHeight());
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        std::filesystem::remove(file);
        return text.str();
    }
    // The runner's turn about the track, in degrees.
    float Turn() {
        contents.Follow(world);
        PlayerBehaviour* player = contents.Player();
        return player && player->PartsParent() ? player->PartsParent()->LocalEulerAngles().y : 0.0f;
    }

    World world;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<front::PointerInput> input;
    std::unique_ptr<RunnerBot> bot;
    LevelContents contents;
};

bool Overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST(Screens, AResizeLaysTheScreensOutAsAFreshStartAtTheNewSize) {
    const Size sizes[] = {{450, 800}, {720, 1280}, {700, 400}, {450, 800}};
    struct Moment {
        const char* what;
        std::optional<RunnerBot::Skill> bot;
        int frames;
    };
    // The ready screen; the loss screen with the score, the ring and the continue button.
    const Moment moments[] = {{"start screen", std::nullopt, 60},
                              {"loss screen", RunnerBot::Skill::Poor, 660}};
    for (const Moment& m : moments) {
        Face resized(sizes[0], m.bot);
        resized.Frames(m.frames);
        for (std::size_t i = 1; i < std::size(sizes); ++i) {
            const Size size = sizes[i];
            resized.input->SetScreen(size.width, size.height, 160.0f);
            resized.Frames(1);
            Face fresh(size, m.bot);
            fresh.Frames(m.frames + static_cast<int>(i));
            const std::string layout = resized.LayoutFile();
            EXPECT_EQ(layout, fresh.LayoutFile())
                << m.what << " at " << size.width << "x" << size.height << " after a resize";
            EXPECT_NE(layout.find("\"label\""), std::string::npos) << m.what;
        }
    }
}

TEST(Screens, LevelNumbersOfTwoToSixDigitsFitTheHud) {
    for (const int level : {12, 999, 12345, 999998}) {
        for (const Size size : {Size{360, 640}, Size{1170, 2532}, Size{2560, 1440}}) {
            Face face(size, RunnerBot::Skill::Good, level);
            face.Frames(90);
            ASSERT_EQ(LevelManager::Instance()->LevelState(),
                      LevelManager::LevelStateType::Playing);
            const std::vector<front::LayoutItem> items = face.Layout();
            std::vector<Rect> numbers;
            for (const front::LayoutItem& item : items)
                if (item.name == "CurrentLevel" || item.name == "NextLevel")
                    numbers.push_back(item.rect);
            ASSERT_EQ(numbers.size(), 2u) << level;
            for (const Rect& number : numbers) {
                EXPECT_GE(number.Size().y, 0.02f * static_cast<float>(size.height)) << level;
                for (const front::LayoutItem& other : items) {
                    if (other.rect == number) continue;
                    EXPECT_FALSE(Overlap(number, other.rect))
                        << level << " covers " << other.name << " at " << size.width;
                }
            }
            // Nothing drawn lies over a level number: the stage marks and the coin counter.
            face.world.ForEachActiveObject([&](GameObject& object) {
                const RectTransform* rect = object.GetComponent<RectTransform>();
                if (!rect || !object.GetComponent<Image>()) return false;
                if (CanvasGroup::EffectiveAlpha(object) <= 0.0f) return false;
                for (const Rect& number : numbers)
                    EXPECT_FALSE(Overlap(number, rect->ScreenRect()))
                        << object.Name() << " covers level " << level << " at " << size.width;
                return false;
            });
        }
    }
}

// The turn that a drag of `fraction` of the screen's width gives, the press and the drag
// made by `press` and `move` (window pixels from the top-left).
template <class Press, class Move, class Release>
float TurnOfADrag(Face& face, Size size, float fraction, int frames, Press&& press, Move&& move,
                  Release&& release) {
    face.Frames(60);
    const float x = 0.3f * static_cast<float>(size.width);
    const float y = 0.7f * static_cast<float>(size.height);
    const float before = face.Turn();
    press(x, y);
    if (frames == 0) move(x + fraction * static_cast<float>(size.width), y);
    face.Frames(1);
    for (int i = 1; i <= frames; ++i) {
        move(x + fraction * static_cast<float>(size.width) * static_cast<float>(i) /
                     static_cast<float>(frames),
             y);
        face.Frames(1);
    }
    release(x + fraction * static_cast<float>(size.width), y);
    face.Frames(1);
    EXPECT_EQ(LevelManager::Instance()->LevelState(), LevelManager::LevelStateType::Playing);
    return std::remainder(face.Turn() - before, 360.0f);
}

TEST(Screens, TheSameDragInScreenFractionsTurnsAlikeOnEveryScreen) {
    struct Path {
        const char* what;
        bool mouse;
        float dpiPerWidth;
    };
    // The window's mouse at a desktop's density; the page's fingers at a phone's device pixel
    // ratio (96 dots per CSS inch times the ratio).
    const Path paths[] = {{"window", true, 0.0f}, {"page", false, 96.0f * 3.0f / 1170.0f}};
    for (const Path& path : paths) {
        for (const int frames : {12, 0}) {
            std::vector<float> turns;
            for (const int width : {450, 720, 1170}) {
                const Size size{width, width * 16 / 9};
                const float dpi =
                    path.dpiPerWidth > 0 ? path.dpiPerWidth * static_cast<float>(width) : 96.0f;
                Face face(size, std::nullopt, 1, dpi);
                front::PointerInput& in = *face.input;
                const float turn =
                    path.mouse ? TurnOfADrag(
                                     face, size, 0.2f, frames,
                                     [&](float x, float y) { in.MouseButton(0, true, x, y); },
                                     [&](float x, float y) { in.MouseMove(x, y); },
                                     [&](float x, float y) { in.MouseButton(0, false, x, y); })
                               : TurnOfADrag(
                                     face, size, 0.2f, frames,
                                     [&](float x, float y) { in.FingerDown(7001, x, y); },
                                     [&](float x, float y) { in.FingerMove(7001, x, y); },
                                     [&](float x, float y) { in.FingerUp(7001, x, y); });
                turns.push_back(turn);
            }
            // A fifth of the width is a clear turn, and a flick (press and move in one frame)
            // turns as far as a slow drag.
            EXPECT_GT(std::abs(turns[0]), 30.0f) << path.what;
            for (const float turn : turns)
                EXPECT_NEAR(turn, turns[0], 0.01f)
                    << path.what << ", drag over " << frames << " frames";
        }
    }
}

TEST(Screens, TheDragFactorIsTakenWhenTheGameLoadsAndKeptThrough) {
    Face face({450, 800});
    face.Frames(2);
    const Vector2 factor = UIEventsBroadcast::ReferenceScreenCorelation();
    EXPECT_FLOAT_EQ(factor.x, 1080.0f / 450.0f);
    face.input->SetScreen(1170, 2080, 160.0f);
    face.Frames(2);
    EXPECT_EQ(UIEventsBroadcast::ReferenceScreenCorelation(), factor);
}

}  // namespace
}  // namespace duorun
