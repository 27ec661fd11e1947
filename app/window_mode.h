// The two faces of duorun that draw: a window a person (or a bot) plays in, and a picture of the
// game after a number of frames, drawn off-screen.
#pragma once

#include <optional>
#include <string>

#include "game/game_session.h"
#include "game/runner_bot.h"

namespace duorun::app {

struct DrawOptions {
    // the preferences file / empty for the default one (a picture uses none unless named)
    std::string prefs;
    int seed = 1;
    int framesPerSecond = 60;
    // how the game comes by its levels (--mode)
    GameSession::Mode mode = GameSession::Mode::Levels;
    // who plays / empty for the person at the window (a picture without a bot shows the game
    // as nobody touches it)
    std::optional<RunnerBot::Skill> bot;
    // the window's or the picture's size
    int width = 450;
    int height = 800;
    // the font file for the UI's text
    std::string font;
    // ---- the window only
    // load changed content again at the next level start (--watch)
    bool watch = false;
    // write the run's input to this replay file when the window closes / empty
    std::string record;
    // play this replay file instead of the person / empty
    std::string replay;
    // ---- pictures only
    std::string screenshot;
    int frames = 1;
    // the bot leaves the end screen up instead of pressing continue
    bool stayOnEndScreen = false;
    // the screen to reach for the picture: "pause" (the level paused after the frames) or
    // "settings" (opened from the start screen) / empty: the game as the frames leave it
    std::string show;
};

// Opens a window and plays until the person quits (Escape anywhere but in play, QUIT on the
// pause screen, or closing the window); Escape, P and the loss of focus pause a running level.
// Returns the program's exit code; throws NoDisplayError (front/sdl_window.h) when there is no
// display, and the errors of the font, the content, the sounds and the preferences before any
// window opens.
int RunWindow(const DrawOptions& options);

// Plays `frames` frames, drawing each one off-screen in a hidden window, and writes the last
// one to `screenshot` as a PNG, and beside it `screenshot`.layout.json: every text label and
// button the picture shows, with its box in pixels from the top-left corner (front/ui_draw_list.h).
// Same errors as RunWindow.
int RunScreenshot(const DrawOptions& options);

}  // namespace duorun::app
