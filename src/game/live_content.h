// LiveContent: the game played in a world of its own whose content may be edited while it runs
// (`duorun --watch`). When a content file under the data folder has changed, the content is
// loaded again at the next level start: checked first in a scratch world, then the game is made
// anew from it, starting at the stored level, so that the level now waiting is the edited one.
// A file that does not load leaves the running game and its content as they were, and the
// error's line is shown on the screen, over the game, until the content loads again.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/content_hash.h"
#include "game/game_session.h"
#include "game/play_narrator.h"
#include "game/runner_bot.h"
#include "host/core/ref.h"

namespace duorun {

class GameObject;
class TextLabel;
class World;

class LiveContent {
public:
    struct Options {
        GameSession::Options session;
        // who plays / empty for the person at the window
        std::optional<RunnerBot::Skill> bot;
        // the bot's seconds on the end screen instead of its skill's (negative: it stays there)
        // / empty
        std::optional<float> botEndScreenSeconds;
        // load changed content again at level starts
        bool watch = false;
        // a new world with its log and preferences set (the preferences of the one before are
        // written and let go before the next is made)
        std::function<std::unique_ptr<World>()> makeWorld;
        // called right before each World::Step, once the bot has moved, and right after it
        // (a replay's recorder) / empty
        std::function<void(World&, float frame)> beforeWorldStep;
        std::function<void(World&)> afterWorldStep;
        // where the narrator's lines go / empty for standard output
        PlayNarrator::Sink narrate;
    };

    // Makes the first game; throws GameContentError when the content does not load.
    explicit LiveContent(Options options);
    ~LiveContent();
    LiveContent(const LiveContent&) = delete;
    LiveContent& operator=(const LiveContent&) = delete;

    World& GetWorld() const { return *world_; }
    GameSession& Session() const { return *session_; }

    // Runs one frame. Before it, at a level start with changed content, the content is loaded
    // again; true when that replaced the world (whatever holds on to the old one must take
    // GetWorld() anew). Throws GameContentError only when content that loaded in the scratch
    // world fails a moment later in the real one, with nothing left to play.
    bool Step(float frame);

    // The error of the last content that did not load / empty while the content loads.
    const std::string& ErrorLine() const { return error_; }
    // The files that changed and were loaded again last time / empty.
    const std::vector<std::filesystem::path>& Reloaded() const { return reloaded_; }

private:
    // A level waits on its ready screen that was not looked at yet.
    bool AtNewLevelStart();
    // Tries the changed content; true when the world was replaced.
    bool Reload(const std::vector<std::filesystem::path>& changed);
    // Makes the world and the game in it.
    void Make();
    void MakeNarrator();
    void Unmake();
    void ShowError();

    Options options_;
    std::unique_ptr<World> world_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<RunnerBot> bot_;
    std::unique_ptr<PlayNarrator> narrator_;
    std::optional<ContentWatch> watch_;
    // the level instance whose start was last looked at
    Ref<GameObject> lastLevel_;
    std::string error_;
    std::vector<std::filesystem::path> reloaded_;
    // the label that shows error_ / absent
    Ref<TextLabel> errorLabel_;
};

// The text of an error as lines of at most `width` characters, broken at spaces or slashes.
std::string WrapLine(const std::string& text, std::size_t width);

}  // namespace duorun
