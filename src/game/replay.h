// Replays: a run's input written down so that it plays again bit for bit. A replay holds what
// the game starts from (the seed, the mode, the screen, the preferences as they stood, the hash
// of the content) and, frame by frame, the frame's time and the input the frame saw: the screen
// and every touch and the mouse, as the world's InputState held them just before the step. A
// frame whose input is what the end of the frame before left (fingers resting, nothing new) is
// not written again. Played back on the same content, the frames see the same input and the
// game does the same; on other content it is refused.
//
// The text form, one line each:
//   duorun-replay 1
//   seed 1 / mode levels / levels 5 / content <16 hex digits> / screen W H DPI
//   start preloader|game
//   prefs {"Level": ["i", 3], "Skin 0": ["s", "..."], ...}
//   frames N DT                        N frames of time DT, their input the resting one
//   input DT screen W H DPI mouse X Y HPR HPR HPR press (X Y)*3 touches N (ID X Y DX DY PHASE)*N
//   act BITS                           what the window's keys did before the next frame
//   end
// Floats are written in hexadecimal, so that they read back to the bit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/core/preferences.h"
#include "host/ui/screen_input.h"

namespace duorun {

class World;

// A replay that cannot be used: what() is one line saying why.
class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The input of one frame as the world's InputState holds it before the step.
struct FrameInput {
    int width = 0;
    int height = 0;
    float dpi = 0.0f;
    Vector2 mouse{0, 0};
    // per mouse button: held, went down, went up
    bool held[InputState::kMouseButtons] = {};
    bool pressed[InputState::kMouseButtons] = {};
    bool released[InputState::kMouseButtons] = {};
    // where each button last went down
    Vector2 pressAt[InputState::kMouseButtons] = {};
    std::vector<Touch> touches;

    static FrameInput Of(const InputState& input);
    // Puts this input into `input`, as it would stand had the host written it.
    void ApplyTo(InputState& input) const;
    bool operator==(const FrameInput& other) const;
};

struct Replay {
    static constexpr int kVersion = 1;

    int seed = 1;
    // "levels", "scenes" or "endless"
    std::string mode = "levels";
    // how many levels the run was asked to play
    int levels = 1;
    std::uint64_t contentHash = 0;
    int width = 1080;
    int height = 1920;
    float dpi = 440.0f;
    // the run began at the preloader scene (as headless runs do), else at the game scene (as
    // the window does)
    bool atPreloader = true;
    // the preferences as they stood when the run began
    std::map<std::string, PreferencesStore::Value> prefs;

    // Frames in a row of one time and no input of their own are kept as one entry, so that a
    // long rest costs nothing however many frames it spans.
    struct Frame {
        float seconds = 0.0f;
        // the frame's input / none when it is what the frame before left
        std::optional<FrameInput> input;
        // how many such frames in a row: 1 for a frame with input
        std::uint32_t count = 1;
        // what the window's keys did to the game before this frame (Replay::Action bits) / 0
        std::uint8_t actions = 0;
    };
    // Keys of the window that act on the game apart from its input: Escape going back from
    // the pause screen, P toggling the pause, the window losing the focus pausing the level.
    enum Action : std::uint8_t { kBack = 1, kTogglePause = 2, kPause = 4 };
    std::vector<Frame> frames;
    // The most frames a replay holds: over a year at 60 frames a second.
    static constexpr std::uint64_t kMostFrames = 1ull << 31;

    // How many frames the replay holds.
    std::uint64_t FrameCount() const;

    std::string Text() const;
    // Reads a replay's text; throws ReplayError naming the line that is wrong.
    static Replay Parse(const std::string& text);

    // Writes the file whole (a temporary beside it, renamed over it); throws ReplayError.
    void Write(const std::filesystem::path& file) const;
    // Reads the file; throws ReplayError (a missing file, another format, a broken line).
    static Replay Read(const std::filesystem::path& file);
};

// Writes down a run's frames: call BeforeStep after whatever wrote the frame's input (the
// window's events, a bot) and right before World::Step, and AfterStep right after it.
class ReplayRecorder {
public:
    // `replay` holds what the run starts from; its frames are added to.
    explicit ReplayRecorder(Replay replay) : replay_(std::move(replay)) {}

    void BeforeStep(World& world, float seconds);
    void AfterStep(World& world);
    // The window's keys did `actions` (Replay::Action bits) to the game before the next step.
    void Act(std::uint8_t actions) { pending_ |= actions; }

    const Replay& Recorded() const { return replay_; }

private:
    Replay replay_;
    // what the end of the last frame left / none before the first
    std::optional<FrameInput> rested_;
    // actions done since the last step
    std::uint8_t pending_ = 0;
};

// Plays a replay's frames: before each step it puts the frame's input into the world.
class ReplayPlayer {
public:
    // `resize` is called when the screen's size changes, to lay the screens out for it (the
    // front end's resize); without one the size is set on the input alone.
    ReplayPlayer(const Replay& replay,
                 std::function<void(World&, int width, int height, float dpi)> resize = {});

    // Does a frame's Replay::Action bits to the game, before its input is put in: the pause
    // controller's Back, TogglePause and Pause, in that order.
    static void DoActions(std::uint8_t actions);

    // The next frame's time, its input put into `world` / none when the replay is over.
    std::optional<float> BeforeStep(World& world);
    bool Done() const { return next_ >= replay_.frames.size(); }

private:
    const Replay& replay_;
    std::function<void(World&, int, int, float)> resize_;
    // the entry of replay_.frames played next, and how many of its frames have been played
    std::size_t next_ = 0;
    std::uint32_t played_ = 0;
};

// A store in memory holding the preferences the replay's run began with.
std::unique_ptr<PreferencesStore> PreferencesOf(const Replay& replay);

// Throws ReplayError when `replay` was recorded on content other than `hash` (the content now).
void CheckReplayContent(const Replay& replay, std::uint64_t hash, const std::string& name);

}  // namespace duorun
