// The replay's record of a frame's input and its text: what a host wrote into the input before a
// step comes back to the bit when put into a world's input again, and through the text form.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "game/game_session.h"
#include "game/play_narrator.h"
#include "game/replay.h"
#include "game/runner_bot.h"
#include "host/core/world.h"
#include "host/ui/screen_input.h"
#include "level_flow/pause_controller.h"

namespace duorun {
namespace {

// One run of calls on button 0 within a frame. heldBefore is the state the frame starts from,
// because the same call means different things from different starts: a down call on a button
// already held is no new press.
struct MouseCase {
    const char* name;
    bool heldBefore;
    // the host's button calls within one frame
    std::vector<bool> calls;
};

// The record is taken from one world's input, applied to the input of a second world and taken
// again there. The two records must be equal.
TEST(FrameInput, PutBackIntoAnInputItReadsTheSameWhateverTheButtonsDid) {
    // In "click" and "release and press" the button ends the frame as it began it, so a record of
    // the last state alone could not tell them from "nothing". The record has to carry what
    // happened within the frame as well.
    const MouseCase cases[] = {
        {"press", false, {true}},
        {"release", true, {false}},
        {"click", false, {true, false}},
        {"release and press", true, {false, true}},
        {"double", false, {true, false, true}},
        {"nothing", true, {}},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        InputState& host = world.Get<InputState>();
        // Set before EndFrame, the earlier state belongs to a frame that is over, and only the
        // calls of the case fall into the frame that is recorded.
        host.SetMouseButton(0, c.heldBefore);
        host.EndFrame();
        host.SetScreen(720, 1280, 1.0f / 3.0f);
        // Touch 3 begins and moves in one frame, touch 5 begins and ends in one frame. Both have
        // to come through the record, although each went through more than one phase.
        host.BeginTouch(3, {100.1f, 200.7f});
        host.MoveTouch(3, {101.3f, 198.2f});
        host.BeginTouch(5, {7, 8});
        host.EndTouch(5);
        // the button goes down where the mouse is then; the mouse moves on within the frame
        host.SetMousePosition({std::nextafter(1.0f, 2.0f), 1e-30f});
        for (const bool down : c.calls) host.SetMouseButton(0, down);
        host.SetMousePosition({40.5f, 7.25f});
        // Taken before the host's EndFrame, while the frame still holds what its calls did.
        const FrameInput wanted = FrameInput::Of(host);

        World other;
        InputState& played = other.Get<InputState>();
        // The second input must start from the same held state as the first, since the record
        // describes one frame and not how the button came to be held.
        played.SetMouseButton(0, c.heldBefore);
        played.EndFrame();
        wanted.ApplyTo(played);
        EXPECT_TRUE(FrameInput::Of(played) == wanted);
    }
}

// The values are chosen to suffer from a short decimal form: 1/3, 0.3, -1e-7 and a negative zero
// have to be written so that the same float is read again.
TEST(Replay, ItsTextReadsBackToTheBit) {
    Replay replay;
    replay.seed = -7;
    replay.mode = "endless";
    replay.levels = 3;
    replay.contentHash = 0xfedcba9876543210ull;
    replay.width = 450;
    replay.height = 800;
    replay.dpi = 96.5f;
    // One preference of each kind, a whole number, a string and a float. The name with a space and
    // the string with quotes and a space would break a form that splits a line at its blanks.
    replay.prefs = {{"Level", 4}, {"Skin 0", std::string("{\"a\": \"b c\"}")}, {"x", 0.1f}};
    FrameInput input;
    input.width = 450;
    input.height = 800;
    input.dpi = 96.5f;
    input.mouse = {0.3f, -0.0f};
    input.pressed[1] = true;
    input.touches.push_back({2, {1.0f / 3.0f, 5}, {-1e-7f, 0}, TouchPhase::Moved});
    // Each entry is a frame time, an input that may be missing, and how many frames in a row it
    // stands for. The four entries make 1 + 2 + 1 + 1 = 5 frames.
    replay.frames = {{1.0f / 60.0f, input, 1},
                     {1.0f / 60.0f, {}, 2},
                     {1.0f / 30.0f, {}, 1},
                     {1.0f / 60.0f, input, 1}};
    const std::string text = replay.Text();
    // The entry of two frames without input becomes a single line that carries its count.
    EXPECT_NE(text.find("\nframes 2 "), std::string::npos);
    const Replay back = Replay::Parse(text);
    EXPECT_EQ(back.Text(), text);
    EXPECT_EQ(back.seed, -7);
    EXPECT_EQ(back.contentHash, replay.contentHash);
    ASSERT_EQ(back.frames.size(), 4u);
    EXPECT_EQ(back.FrameCount(), 5u);
    EXPECT_EQ(back.frames[2].seconds, 1.0f / 30.0f);
    ASSERT_TRUE(back.frames[3].input);
    EXPECT_TRUE(*back.frames[3].input == input);
    EXPECT_EQ(back.prefs, replay.prefs);
}

TEST(Replay, ABrokenTextIsRefusedNamingItsLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "it ends before its last line \"end\""},
        {"hello 1\n", "it is not a duorun replay"},
        {"duorun-replay 2\n", "it is a replay of version 2; this program plays version 1"},
        {"duorun-replay 0\n", "it is a replay of version 0; this program plays version 1"},
        {"duorun-replay 1\nend\n", "it names no content (no line \"content\")"},
        {"duorun-replay 1\nseed x\n", "line 2 \"x\" is not a whole number"},
        {"duorun-replay 1\nseed 1 2\n", "line 2 has more than it should (\"2\")"},
        {"duorun-replay 1\ncontent 0123456789abcdef 7\n", "line 2 has more than it should"},
        {"duorun-replay 1\nscreen 450 100001 1\n",
         "line 2 \"100001\" is not a whole number from 1 to 100000"},
        {"duorun-replay 1\nframes 3 -0x1p-6\n", "line 2 has a frame time that is not above 0"},
        {"duorun-replay 1\nframes 4294967295 0x1p-6\n",
         "line 2 brings the replay to more frames than one can hold"},
        {"duorun-replay 1\nmode levels 2\n", "line 2 has more than it should (\"2\")"},
        // exactly the most frames a replay holds reads on; one more is refused
        {"duorun-replay 1\nframes 2147483648 0x1p-6\n", "it ends before its last line \"end\""},
        {"duorun-replay 1\nframes 2147483648 0x1p-6\n"
         "frames 1 0x1p-6\n",
         "line 3 brings the replay to more frames than one can hold"},
        {"duorun-replay 1\nlevels 0\n", "line 2 \"0\" is not a whole number from 1 to 10000"},
        {"duorun-replay 1\nact 0\n", "line 2 \"0\" is not a whole number from 1 to 7"},
        {"duorun-replay 1\nact 8\n", "line 2 \"8\" is not a whole number from 1 to 7"},
        {"duorun-replay 1\nmode fast\n", "line 2 names no mode of the game (\"fast\")"},
        {"duorun-replay 1\nprefs [1]\n", "line 2 holds no JSON object of preferences"},
        {"duorun-replay 1\nwhat\n", "line 2 begins with \"what\", which a replay does not hold"},
        {"duorun-replay 1\ninput 0x1p-6 screen 1 1 0 mouse 0 0 000 000 02 touches 0\n",
         "line 2 \"02\" is not three bits of a mouse button"},
        {"duorun-replay 1\ninput 0x1p-6 screen 100001 1 0 mouse 0 0 000 000 000 touches 0\n",
         "line 2 \"100001\" is not a whole number from 1 to 100000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Parse has to throw. Coming back from it is recorded as a failure, and an exception of
        // another type is not caught here, so it fails the test too.
        try {
            Replay::Parse(c.text);
            ADD_FAILURE() << "read";
        } catch (const ReplayError& e) {
            // rfind from position 0 finds the text only at the very start, so a case may give just
            // the beginning of a message and leave its tail out.
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace duorun

namespace duorun {
namespace {

// A bot's run with a pause and a resume done by keys, as the window does them, recorded; its
// replay in a world of its own tells the same story, the pause included.
TEST(Replay, ARecordedRunWithItsPauseKeysPlaysBackToTheSameStory) {
    // Plays one run in a fresh world, live or from a replay, and returns the narrator's lines.
    // Without a replay the recorder must be given, as that branch uses it without asking.
    auto play = [](ReplayRecorder* recorder, const Replay* replay) {
        World world;
        // The preferences go in before the session is made, so that the session starts with those
        // the replay holds.
        if (replay) world.SetPreferences(PreferencesOf(*replay));
        GameSession session(world, GameSession::Options{});
        RunnerBot bot(world, {});
        std::vector<std::string> story;
        PlayNarrator narrator(world, [&](const std::string& line) { story.push_back(line); });
        std::optional<ReplayPlayer> player;
        if (replay) player.emplace(*replay);
        for (int frame = 0; frame < 1500; ++frame) {
            float seconds = 1.0f / 60.0f;
            if (player) {
                // Gives the recorded length of the next frame, or nothing once the replay has run
                // out, which ends the loop.
                const std::optional<float> next = player->BeforeStep(world);
                if (!next) break;
                seconds = *next;
            } else {
                // Paused at frame 600 and resumed at frame 700. The toggle goes straight to the
                // controller and not through the input, so it has to be recorded as an act of its
                // own.
                if (frame == 600 || frame == 700) {
                    PauseController::Instance()->TogglePause();
                    recorder->Act(Replay::kTogglePause);
                }
                // The bot acts first and the recorder looks second. The other way round the record
                // would lack what the bot did for this frame.
                bot.BeforeStep();
                recorder->BeforeStep(world, seconds);
            }
            world.Step(seconds);
            if (recorder) recorder->AfterStep(world);
            narrator.AfterStep();
        }
        return story;
    };
    Replay header;
    header.atPreloader = false;
    ReplayRecorder recorder(header);
    const std::vector<std::string> live = play(&recorder, nullptr);
    // The replay is made from the text and not from the recorder's own object, so the written form
    // is part of what is tested.
    const Replay replay = Replay::Parse(recorder.Recorded().Text());
    EXPECT_NE(recorder.Recorded().Text().find("\nact 2\n"), std::string::npos);
    // Without this check two stories that both lack the pause would still be equal.
    bool paused = false;
    for (const std::string& line : live) paused = paused || line.find("state Paused") != line.npos;
    EXPECT_TRUE(paused);
    EXPECT_EQ(play(nullptr, &replay), live);
}

}  // namespace
}  // namespace duorun
