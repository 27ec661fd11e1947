/*
 * Turns a run's input into text and back, and feeds it to a world again frame by frame.
 * ReplayRecorder compares the InputState before a step with what the previous step left, and
 * stores either a full input or a higher count on the last resting entry. Text and Parse mirror
 * one another, so a change of field order in one needs the same change in the other. ReplayPlayer
 * walks the entries, does their actions, applies their input and returns the frame time. For a
 * resting entry it leaves the InputState alone, relying on the previous step to have left what it
 * left in the recording.
 */
#include "game/replay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "game/content_hash.h"
#include "host/core/world.h"
#include "level_flow/pause_controller.h"

namespace duorun {
namespace {

constexpr const char* kMagic = "duorun-replay";

// Hexadecimal notation holds a float exactly: a frame time of 1/60 becomes 0x1.111112p-6, and
// strtof gives back the same bits. Widening to double adds no rounding.
std::string Hex(float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
    return text;
}

const char* PhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "B";
        case TouchPhase::Moved:
            return "M";
        case TouchPhase::Stationary:
            return "S";
        case TouchPhase::Ended:
            return "E";
        case TouchPhase::Canceled:
            return "C";
    }
    return "?";
}

// The inverse of PhaseName. An unknown letter leaves `phase` as it was; the "?" of PhaseName is
// not in the table, so it is refused on reading.
bool ReadPhase(const std::string& text, TouchPhase& phase) {
    static const struct {
        const char* name;
        TouchPhase phase;
    } phases[] = {{"B", TouchPhase::Began},
                  {"M", TouchPhase::Moved},
                  {"S", TouchPhase::Stationary},
                  {"E", TouchPhase::Ended},
                  {"C", TouchPhase::Canceled}};
    for (const auto& p : phases)
        if (text == p.name) {
            phase = p.phase;
            return true;
        }
    return false;
}

// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to itself when the bits match.
bool Same(float a, float b) {
    // to the bit: a replay must give back what it was given
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Reads the words of one line, saying which line is wrong when one is missing or bad.
class Words {
public:
    // The stream holds its own copy of the line, so the caller's buffer may change while these
    // words are read.
    Words(const std::string& line, int number) : in_(line), number_(number) {}

    std::string Word() {
        std::string w;
        if (!(in_ >> w)) Fail("ends too soon");
        return w;
    }
    void Expect(const char* word) {
        if (Word() != word) Fail(std::string("expected \"") + word + "\"");
    }
    float Float() {
        const std::string w = Word();
        char* end = nullptr;
        const float v = std::strtof(w.c_str(), &end);
        // The number must use up the whole word, so "1.5x" is refused instead of being read as
        // 1.5.
        if (end != w.c_str() + w.size() || w.empty()) Fail("\"" + w + "\" is not a number");
        return v;
    }
    long Int(long low, long high) {
        const std::string w = Word();
        char* end = nullptr;
        // strtol clamps a number too large for a long to the limits of long, so the range check
        // refuses it too, as long as `low` and `high` lie inside those limits.
        const long v = std::strtol(w.c_str(), &end, 10);
        if (end != w.c_str() + w.size() || w.empty() || v < low || v > high)
            Fail("\"" + w + "\" is not a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high));
        return v;
    }
    bool Bit() { return Int(0, 1) == 1; }
    void End() {
        std::string w;
        if (in_ >> w) Fail("has more than it should (\"" + w + "\")");
    }
    // Ends in a throw, so callers carry on after it without a return and may rely on the value
    // they checked.
    [[noreturn]] void Fail(const std::string& why) const {
        throw ReplayError("line " + std::to_string(number_) + " " + why);
    }

private:
    std::istringstream in_;
    int number_;
};

// Begins with a space because Text has already written the key and the frame time. Bools print as
// 0 or 1, so a button that has just gone down and is still held gives "110": held, pressed,
// released.
void WriteInput(std::ostream& out, const FrameInput& in) {
    out << " screen " << in.width << ' ' << in.height << ' ' << Hex(in.dpi) << " mouse "
        << Hex(in.mouse.x) << ' ' << Hex(in.mouse.y);
    for (int b = 0; b < InputState::kMouseButtons; ++b)
        out << ' ' << in.held[b] << in.pressed[b] << in.released[b];
    out << " press";
    for (int b = 0; b < InputState::kMouseButtons; ++b)
        out << ' ' << Hex(in.pressAt[b].x) << ' ' << Hex(in.pressAt[b].y);
    out << " touches " << in.touches.size();
    for (const Touch& t : in.touches)
        out << ' ' << t.fingerId << ' ' << Hex(t.position.x) << ' ' << Hex(t.position.y) << ' '
            << Hex(t.deltaPosition.x) << ' ' << Hex(t.deltaPosition.y) << ' ' << PhaseName(t.phase);
}

// Takes the fields in the order WriteInput puts them. The fixed words between the groups catch a
// line that has slipped by a field, and End catches one that is too long.
FrameInput ReadInput(Words& words) {
    FrameInput in;
    words.Expect("screen");
    in.width = static_cast<int>(words.Int(1, 100000));
    in.height = static_cast<int>(words.Int(1, 100000));
    in.dpi = words.Float();
    words.Expect("mouse");
    in.mouse.x = words.Float();
    in.mouse.y = words.Float();
    for (int b = 0; b < InputState::kMouseButtons; ++b) {
        const std::string bits = words.Word();
        if (bits.size() != 3 || bits.find_first_not_of("01") != std::string::npos)
            words.Fail("\"" + bits + "\" is not three bits of a mouse button");
        in.held[b] = bits[0] == '1';
        in.pressed[b] = bits[1] == '1';
        in.released[b] = bits[2] == '1';
    }
    words.Expect("press");
    for (int b = 0; b < InputState::kMouseButtons; ++b) {
        in.pressAt[b].x = words.Float();
        in.pressAt[b].y = words.Float();
    }
    words.Expect("touches");
    const long count = words.Int(0, 64);
    for (long i = 0; i < count; ++i) {
        Touch t;
        t.fingerId = static_cast<int>(words.Int(-1000000, 1000000));
        t.position.x = words.Float();
        t.position.y = words.Float();
        t.deltaPosition.x = words.Float();
        t.deltaPosition.y = words.Float();
        const std::string phase = words.Word();
        if (!ReadPhase(phase, t.phase)) words.Fail("\"" + phase + "\" is not a touch phase");
        in.touches.push_back(t);
    }
    words.End();
    return in;
}

// The letter keeps the type, which the JSON value alone would lose, as floats are stored as text:
// the int 3 becomes ["i", 3] and the float 0.5 becomes ["f", "0x1p-1"].
nlohmann::json PrefsJson(const std::map<std::string, PreferencesStore::Value>& prefs) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : prefs) {
        if (const auto* i = std::get_if<std::int32_t>(&value))
            out[key] = {"i", *i};
        else if (const auto* f = std::get_if<float>(&value))
            out[key] = {"f", Hex(*f)};
        else
            out[key] = {"s", std::get<std::string>(value)};
    }
    return out;
}

std::map<std::string, PreferencesStore::Value> ReadPrefs(const std::string& text, Words& words) {
    std::map<std::string, PreferencesStore::Value> prefs;
    // With exceptions switched off, broken JSON gives a discarded value, which is not an object.
    // Both mistakes thus end in a ReplayError that names the line.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) words.Fail("holds no JSON object of preferences");
    for (const auto& [key, entry] : json.items()) {
        if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string())
            words.Fail("has a preference \"" + key + "\" that is not [type, value]");
        const std::string type = entry[0].get<std::string>();
        if (type == "i" && entry[1].is_number_integer()) {
            // Read as 64 bits first, so that 2147483648 is refused rather than wrapped to a
            // negative int.
            const auto v = entry[1].get<std::int64_t>();
            if (v < INT32_MIN || v > INT32_MAX)
                words.Fail("has the preference \"" + key + "\" out of range");
            prefs[key] = static_cast<std::int32_t>(v);
        } else if (type == "f" && entry[1].is_string()) {
            const std::string s = entry[1].get<std::string>();
            char* end = nullptr;
            const float v = std::strtof(s.c_str(), &end);
            if (s.empty() || end != s.c_str() + s.size())
                words.Fail("has the preference \"" + key + "\" that is not a number");
            prefs[key] = v;
        } else if (type == "s" && entry[1].is_string()) {
            prefs[key] = entry[1].get<std::string>();
        } else {
            words.Fail("has a preference \"" + key + "\" of an unknown type");
        }
    }
    return prefs;
}

}  // namespace

// Held, pressed and released are taken separately, because a button can go down and up between two
// steps and held alone would not show it.
FrameInput FrameInput::Of(const InputState& input) {
    FrameInput in;
    in.width = input.ScreenWidth();
    in.height = input.ScreenHeight();
    in.dpi = input.ReportedDpi();
    in.mouse = input.MousePosition();
    for (int b = 0; b < InputState::kMouseButtons; ++b) {
        in.held[b] = input.MouseButton(b);
        in.pressed[b] = input.MouseButtonDown(b);
        in.released[b] = input.MouseButtonUp(b);
        in.pressAt[b] = input.MousePressPosition(b);
    }
    in.touches = input.Touches();
    return in;
}

void FrameInput::ApplyTo(InputState& input) const {
    // SetScreen is kept for a real change of size; otherwise the density alone is refreshed.
    if (input.ScreenWidth() != width || input.ScreenHeight() != height)
        input.SetScreen(width, height, dpi);
    else
        input.SetDpi(dpi);
    input.SetTouches(touches);
    input.SetMousePosition(mouse);
    // The edges come from the buttons going down and up in the order that leaves them so.
    for (int b = 0; b < InputState::kMouseButtons; ++b) {
        // Whether the release comes before or after the press depends on where the button stands.
        // Down before, with all three flags set: it is released, then pressed, and stays held. Up
        // before, with pressed and released set but not held: the first release is skipped, the
        // press goes in, and the release follows it. releasedDone keeps one release from being put
        // in twice.
        bool releasedDone = false;
        if (released[b] && input.MouseButton(b)) {
            input.SetMouseButton(b, false);
            releasedDone = true;
        }
        // a press keeps where the mouse was when it went down
        if (pressed[b]) {
            input.SetMousePosition(pressAt[b]);
            input.SetMouseButton(b, true);
        }
        if (released[b] && !releasedDone) input.SetMouseButton(b, false);
        // Settles a button whose state still differs from the recorded one, for instance when held
        // is set but no press came with it.
        if (input.MouseButton(b) != held[b]) input.SetMouseButton(b, held[b]);
    }
    // The presses above moved the mouse to where the buttons went down, so the frame's own
    // position is put back last.
    input.SetMousePosition(mouse);
}

// Touch counts are compared before the loops, so indexing both lists is within bounds. Touches are
// matched by position in the list: the same fingers in another order make a different input.
bool FrameInput::operator==(const FrameInput& o) const {
    if (width != o.width || height != o.height || !Same(dpi, o.dpi) || !Same(mouse.x, o.mouse.x) ||
        !Same(mouse.y, o.mouse.y) || touches.size() != o.touches.size())
        return false;
    for (int b = 0; b < InputState::kMouseButtons; ++b)
        if (held[b] != o.held[b] || pressed[b] != o.pressed[b] || released[b] != o.released[b] ||
            !Same(pressAt[b].x, o.pressAt[b].x) || !Same(pressAt[b].y, o.pressAt[b].y))
            return false;
    for (std::size_t i = 0; i < touches.size(); ++i) {
        const Touch& a = touches[i];
        const Touch& b = o.touches[i];
        if (a.fingerId != b.fingerId || a.phase != b.phase || !Same(a.position.x, b.position.x) ||
            !Same(a.position.y, b.position.y) || !Same(a.deltaPosition.x, b.deltaPosition.x) ||
            !Same(a.deltaPosition.y, b.deltaPosition.y))
            return false;
    }
    return true;
}

// Summed in 64 bits, since a single entry may already stand for up to UINT32_MAX frames.
std::uint64_t Replay::FrameCount() const {
    std::uint64_t n = 0;
    for (const Frame& f : frames) n += f.count;
    return n;
}

std::string Replay::Text() const {
    std::ostringstream out;
    out << kMagic << ' ' << kVersion << '\n';
    out << "seed " << seed << '\n';
    out << "mode " << mode << '\n';
    out << "levels " << levels << '\n';
    out << "content " << HashText(contentHash) << '\n';
    out << "screen " << width << ' ' << height << ' ' << Hex(dpi) << '\n';
    out << "start " << (atPreloader ? "preloader" : "game") << '\n';
    out << "prefs " << PrefsJson(prefs).dump() << '\n';
    for (const Frame& f : frames) {
        // Written before its frame, because Parse gives the bits to the next frame line it meets.
        if (f.actions) out << "act " << static_cast<int>(f.actions) << '\n';
        if (f.input) {
            out << "input " << Hex(f.seconds);
            WriteInput(out, *f.input);
            out << '\n';
        } else {
            out << "frames " << f.count << ' ' << Hex(f.seconds) << '\n';
        }
    }
    out << "end\n";
    return out.str();
}

// Reads the header line, then keyed lines up to "end"; text after that is not looked at. Setup
// lines may come in any order, and a repeated one replaces the earlier value. A missing one leaves
// the default from Replay, except for "content", without which the replay is refused.
Replay Replay::Parse(const std::string& text) {
    Replay replay;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Counts the line before handing it out, so messages number lines from 1. The text also stays
    // in `line`, which the prefs branch needs.
    auto next = [&]() -> Words {
        if (!std::getline(in, line)) throw ReplayError("it ends before its last line \"end\"");
        ++number;
        return Words(line, number);
    };
    {
        Words w = next();
        if (w.Word() != kMagic) throw ReplayError("it is not a duorun replay");
        const long version = w.Int(0, 1000000);
        if (version != kVersion)
            throw ReplayError("it is a replay of version " + std::to_string(version) +
                              "; this program plays version " + std::to_string(kVersion));
        w.End();
    }
    bool ended = false;
    bool hasContent = false;
    std::uint64_t total = 0;
    // actions read for the next frame
    std::uint8_t actions = 0;
    while (!ended) {
        Words w = next();
        const std::string key = w.Word();
        if (key == "seed") {
            replay.seed = static_cast<int>(w.Int(INT32_MIN, INT32_MAX));
            w.End();
        } else if (key == "mode") {
            replay.mode = w.Word();
            if (replay.mode != "levels" && replay.mode != "scenes" && replay.mode != "endless")
                w.Fail("names no mode of the game (\"" + replay.mode + "\")");
            w.End();
        } else if (key == "levels") {
            replay.levels = static_cast<int>(w.Int(1, 10000));
            w.End();
        } else if (key == "content") {
            if (!ReadHashText(w.Word(), replay.contentHash)) w.Fail("holds no content hash");
            hasContent = true;
            w.End();
        } else if (key == "screen") {
            replay.width = static_cast<int>(w.Int(1, 100000));
            replay.height = static_cast<int>(w.Int(1, 100000));
            replay.dpi = w.Float();
            w.End();
        } else if (key == "start") {
            const std::string start = w.Word();
            if (start != "preloader" && start != "game")
                w.Fail("names no start (\"" + start + "\"; preloader or game)");
            replay.atPreloader = start == "preloader";
            w.End();
        } else if (key == "prefs") {
            // Takes the raw rest of the line, since splitting at spaces would break strings inside
            // the JSON. `w` serves just to report errors here, and the JSON parser itself refuses
            // extra text after the object.
            replay.prefs = ReadPrefs(line.substr(line.find("prefs") + 5), w);
        } else if (key == "frames") {
            const long count = w.Int(1, UINT32_MAX);
            const float seconds = w.Float();
            // Written as a negation so that a NaN, which compares false with everything, is
            // refused as well.
            if (!(seconds > 0.0f)) w.Fail("has a frame time that is not above 0");
            w.End();
            // One line may claim as many as 4294967295 frames. The sum is kept in 64 bits and
            // checked after each addition, so it is refused above 2147483648 long before it could
            // wrap.
            total += static_cast<std::uint64_t>(count);
            if (total > kMostFrames) w.Fail("brings the replay to more frames than one can hold");
            replay.frames.push_back(
                Frame{seconds, std::nullopt, static_cast<std::uint32_t>(count), actions});
            // The bits belong to one entry; left standing, they would be done again with the next
            // one.
            actions = 0;
        } else if (key == "input") {
            Frame f;
            f.seconds = w.Float();
            if (!(f.seconds > 0.0f)) w.Fail("has a frame time that is not above 0");
            f.input = ReadInput(w);
            if (++total > kMostFrames) w.Fail("brings the replay to more frames than one can hold");
            f.actions = actions;
            actions = 0;
            replay.frames.push_back(std::move(f));
        } else if (key == "act") {
            // 7 is the three action bits together, 1 + 2 + 4. Zero is refused, as Text writes no
            // such line for a frame without actions.
            actions = static_cast<std::uint8_t>(w.Int(1, 7));
            w.End();
        } else if (key == "end") {
            w.End();
            ended = true;
        } else {
            w.Fail("begins with \"" + key + "\", which a replay does not hold");
        }
    }
    if (!hasContent) throw ReplayError("it names no content (no line \"content\")");
    return replay;
}

// The text goes to a neighbour named with ".part" first, so a failed write leaves an existing
// replay as it was. On failure the temporary is removed and a ReplayError thrown.
void Replay::Write(const std::filesystem::path& file) const {
    const std::filesystem::path temporary = file.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << Text();
        // Closed before the check, because buffered text may reach the disk just now and fail
        // there. It also lets go of the file before the rename.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw ReplayError("cannot write " + file.string());
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        throw ReplayError("cannot write " + file.string());
    }
}

Replay Replay::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ReplayError("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    // Parse knows line numbers but not the file, so the name is put in front of its message here.
    try {
        return Parse(text.str());
    } catch (const ReplayError& e) {
        throw ReplayError(file.string() + ": " + e.what());
    }
}

// The first frame gets a full input, as rested_ is still empty. After that, an unchanged input
// with the same frame time adds to the last entry: one full frame and three resting ones become an
// input entry and an entry with count 3. A new frame time, or actions on this frame or on the last
// entry, starts a new entry.
void ReplayRecorder::BeforeStep(World& world, float seconds) {
    FrameInput now = FrameInput::Of(world.Get<InputState>());
    Replay::Frame frame;
    frame.seconds = seconds;
    frame.actions = pending_;
    pending_ = 0;
    if (!rested_ || !(now == *rested_)) {
        frame.input = std::move(now);
    } else if (!replay_.frames.empty() && !frame.actions) {
        Replay::Frame& last = replay_.frames.back();
        // An entry with input or actions is not extended, since those belong to a single frame. At
        // UINT32_MAX a new entry begins instead of the count wrapping to 0.
        if (!last.input && !last.actions && Same(last.seconds, seconds) &&
            last.count < UINT32_MAX) {
            ++last.count;
            return;
        }
    }
    replay_.frames.push_back(std::move(frame));
}

// Taken after the step because the step may change the InputState. Skipping this call would make
// the next comparison use an older state and could write down, or leave out, the wrong frames.
void ReplayRecorder::AfterStep(World& world) {
    rested_ = FrameInput::Of(world.Get<InputState>());
}

// The replay is held by reference, so it must outlive the player and keep its frames unchanged
// while they are played.
ReplayPlayer::ReplayPlayer(const Replay& replay,
                           std::function<void(World&, int, int, float)> resize)
    : replay_(replay), resize_(std::move(resize)) {}

// Moves on before doing the frame's work; `frame` still refers to the entry being played. With a
// count of 3, played_ goes 1, 2, and on the third call the position advances and played_ returns
// to 0.
std::optional<float> ReplayPlayer::BeforeStep(World& world) {
    if (Done()) return std::nullopt;
    const Replay::Frame& frame = replay_.frames[next_];
    const bool first = played_ == 0;
    if (++played_ >= frame.count) {
        ++next_;
        played_ = 0;
    }
    // Done on the entry's first frame alone, so a resting entry of many frames does not toggle the
    // pause on each of them.
    if (frame.actions && first) DoActions(frame.actions);
    if (frame.input) {
        InputState& input = world.Get<InputState>();
        // Runs before ApplyTo, while the old size is still there to compare with. Afterwards
        // ApplyTo sets the size itself if it still differs.
        if (resize_ && (input.ScreenWidth() != frame.input->width ||
                        input.ScreenHeight() != frame.input->height))
            resize_(world, frame.input->width, frame.input->height, frame.input->dpi);
        frame.input->ApplyTo(input);
    }
    return frame.seconds;
}

// Picks the setter by the type held, so an int preference goes back as an int and a float as a
// float.
std::unique_ptr<PreferencesStore> PreferencesOf(const Replay& replay) {
    auto store = std::make_unique<MemoryPreferences>();
    for (const auto& [key, value] : replay.prefs) {
        if (const auto* i = std::get_if<std::int32_t>(&value))
            store->SetInt(key, *i);
        else if (const auto* f = std::get_if<float>(&value))
            store->SetFloat(key, *f);
        else
            store->SetString(key, std::get<std::string>(value));
    }
    return store;
}

// Does nothing when there is no PauseController. The bits do not say which key came first, so the
// fixed order here is what makes a frame with several actions repeatable.
void ReplayPlayer::DoActions(std::uint8_t actions) {
    PauseController* pause = PauseController::Instance();
    if (!pause) return;
    if (actions & Replay::kBack) pause->Back();
    if (actions & Replay::kTogglePause) pause->TogglePause();
    if (actions & Replay::kPause) pause->Pause();
}

// Compares the two hashes and nothing else, so `hash` must be made the same way as the recorded
// one. `name` just labels the message.
void CheckReplayContent(const Replay& replay, std::uint64_t hash, const std::string& name) {
    if (replay.contentHash != hash)
        throw ReplayError(name + " was recorded on other content (" + HashText(replay.contentHash) +
                          ", the content now is " + HashText(hash) +
                          "): it would not play the same");
}

}  // namespace duorun
