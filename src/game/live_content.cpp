/*
 * Runs the game frame by frame in a world it owns, and replaces world and game together when
 * edited content proves loadable. Step drives it all: at a new level start it may call Reload,
 * which tries the files in a scratch world and then goes through Unmake and Make, or through
 * ShowError when they fail. After that come the bot, the hooks around the world's step, and the
 * narrator.
 */
#include "game/live_content.h"

#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "host/content/content.h"
#include "host/core/game_object.h"
#include "host/core/log.h"
#include "host/core/world.h"
#include "host/ui/text_label.h"
#include "level_content/level_generation_manager.h"
#include "level_flow/level_manager.h"

namespace duorun {
namespace {

// Swallows the scratch world's log, so a trial load does not mix its lines with those of the
// running game.
class NullSink : public LogSink {
public:
    void Write(LogLevel, std::string_view) override {}
};

// The name of the object that carries the error line over the game.
constexpr const char* kErrorObject = "ContentErrorLine";

}  // namespace

// Copies the text and inserts a newline once a line reaches the width: after its last space or
// slash, or right at the width when it has none. With width 10, "data/levels/a.json" reaches
// "data/level", is broken after "data/", and ends as "data/", "levels/", "a.json". What follows
// the break already counts toward the next line, hence lineStart is at + 1.
std::string WrapLine(const std::string& text, std::size_t width) {
    std::string out;
    std::size_t lineStart = 0;
    std::size_t lastBreak = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == ' ' || text[i] == '/') lastBreak = out.size();
        // The test on i keeps a text that ends exactly at the width from getting a trailing
        // newline.
        if (out.size() - lineStart >= width && i + 1 < text.size()) {
            const std::size_t at =
                lastBreak != std::string::npos && lastBreak > lineStart ? lastBreak : out.size();
            out.insert(at, "\n");
            lineStart = at + 1;
            lastBreak = std::string::npos;
        }
    }
    return out;
}

LiveContent::LiveContent(Options options) : options_(std::move(options)) {
    Make();
    if (options_.watch) watch_.emplace(options_.session.dataDir);
}

LiveContent::~LiveContent() {
    Unmake();
}

void LiveContent::Make() {
    world_ = options_.makeWorld();
    session_ = std::make_unique<GameSession>(*world_, options_.session);
    if (options_.bot) {
        RunnerBot::Options bot = RunnerBot::Options::For(*options_.bot);
        if (options_.botEndScreenSeconds) bot.endScreenSeconds = *options_.botEndScreenSeconds;
        bot_ = std::make_unique<RunnerBot>(*world_, bot);
    }
    // Started at the preloader, the game is there (and told of) once the preloader is done.
    if (LevelManager::Instance()) MakeNarrator();
}

// The sink is copied from the options, not moved out of them, because every reload makes a new
// narrator.
void LiveContent::MakeNarrator() {
    PlayNarrator::Sink sink = options_.narrate;
    if (!sink) sink = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    narrator_ = std::make_unique<PlayNarrator>(*world_, std::move(sink));
}

// Takes down in the reverse order of Make: narrator, bot and session were all built on the world,
// so it goes last.
void LiveContent::Unmake() {
    narrator_.reset();
    bot_.reset();
    session_.reset();
    world_.reset();
}

// Answers true once per level instance, as it remembers the level it saw. Without a generated
// level it stays false, and no content is loaded again.
bool LiveContent::AtNewLevelStart() {
    const LevelManager* manager = LevelManager::Instance();
    if (!manager || manager->LevelState() != LevelManager::LevelStateType::NotPlaying) return false;
    const LevelGenerationManager* generation = LevelGenerationManager::Instance();
    GameObject* level = generation ? generation->GetLevel() : nullptr;
    if (!level || lastLevel_ == Ref<GameObject>(level)) return false;
    lastLevel_ = level;
    return true;
}

bool LiveContent::Step(float frame) {
    bool replaced = false;
    // Comes before anything else in the frame, since a reload replaces the bot, the world and the
    // narrator used below.
    if (watch_ && AtNewLevelStart()) {
        const std::vector<std::filesystem::path> changed = watch_->Changed();
        if (!changed.empty()) replaced = Reload(changed);
    }
    if (bot_) bot_->BeforeStep();
    if (options_.beforeWorldStep) options_.beforeWorldStep(*world_, frame);
    world_->Step(frame);
    if (options_.afterWorldStep) options_.afterWorldStep(*world_);
    if (narrator_)
        narrator_->AfterStep();
    else if (session_->Ready())
        MakeNarrator();
    // A narrator made in this frame gets its first AfterStep in the next one.
    return replaced;
}

// Files are marked as seen before the trial, so content that fails is not tried again at every
// level start, only after another edit.
bool LiveContent::Reload(const std::vector<std::filesystem::path>& changed) {
    // The same files as they are now: a file edited again later is seen again then.
    watch_->Seen();
    try {
        World scratch;
        scratch.GetLog().SetSink(std::make_shared<NullSink>());
        // Loaded at once, not through the preloader, so that every file is read here.
        GameSession::Options direct = options_.session;
        direct.startAtPreloader = false;
        GameSession session(scratch, direct);
        // One frame is run inside the try, so content errors thrown by the first step also count
        // as a failed load.
        scratch.Step(1.0f / 60.0f);
        scratch.Quit();
    } catch (const GameContentError& e) {
        world_->MakeCurrent();
        error_ = e.what();
        std::fprintf(stderr,
                     "duorun: the changed content does not load, the game goes on as it "
                     "was: %s\n",
                     error_.c_str());
        ShowError();
        return false;
    }
    // The scratch world is gone by now, its scope having ended; the running world is made current
    // again before it is quit.
    world_->MakeCurrent();
    // The old game goes first: its preferences are written and let go, so the new one starts
    // at the level stored.
    world_->Quit();
    Unmake();
    Make();
    // The remembered level and the error label belonged to the old world, so both are let go.
    lastLevel_.Reset();
    error_.clear();
    errorLabel_.Reset();
    reloaded_ = changed;
    for (const std::filesystem::path& file : changed)
        std::printf("duorun: loaded %s again\n", file.c_str());
    return true;
}

// Reuses the label while it exists and builds it otherwise. The text goes in through the JSON
// library's dump, which escapes its quotes and newlines.
void LiveContent::ShowError() {
    const std::string text = WrapLine(error_, 40);
    if (TextLabel* label = errorLabel_.Get()) {
        label->SetText(text);
        return;
    }
    // The line across the upper part of the screen, whatever its size, over the game's own
    // screens.
    const std::string content =
        R"({"objects": [{"name": ")" + std::string(kErrorObject) +
        R"(", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0],
        "anchorMax": [1, 1], "sizeDelta": [0, 0], "anchoredPosition": [0, 0]}}],
        "children": [{"name": "Text", "components": [{"type": "RectTransform", "fields": {
        "anchorMin": [0.04, 0.62], "anchorMax": [0.96, 0.9], "sizeDelta": [0, 0],
        "anchoredPosition": [0, 0]}}, {"type": "TextLabel", "fields": {"text": )" +
        nlohmann::json(text).dump() +
        R"(, "raycastTarget": false, "color": [1, 0.25, 0.2, 1],
        "outlineColor": {"r": 0, "g": 0, "b": 0, "a": 255}}}]}]}]})";
    const LoadResult result = LoadContentText(*world_, content, "content error line");
    // The error still stands in error_ and on standard error when the label cannot be made.
    if (!result.Ok()) return;
    // The label sits on a child named just "Text", so it is recognised by its parent's name.
    for (TextLabel* label : world_->FindObjectsOfType<TextLabel>())
        if (label->GetGameObject().GetTransform().Parent() &&
            label->GetGameObject().GetTransform().Parent()->GetGameObject().Name() == kErrorObject)
            errorLabel_ = label;
}

}  // namespace duorun
