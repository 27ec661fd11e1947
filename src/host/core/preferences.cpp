/*
 * Keeps typed settings (integers, floats, strings) in a map and persists them as one JSON object
 * in a file. Reading goes through a SAX parser first; when that fails, the text is split into
 * entries and each is parsed alone, so one bad value costs only itself. The file-backed store
 * resolves its path, takes a lock, loads, and then starts a writer thread. Tick turns a changed
 * map into text and hands it over through pending_, while Flush writes on the calling thread. The
 * mutex guards that hand-over, the write counters and the last error; the map and dirty_ are used
 * outside it, so the writer works only from text snapshots.
 */
#include "host/core/preferences.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/core/log.h"
#include "host/core/unicode.h"

namespace duorun {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// True when d is whole and inside the 32-bit range, which must hold before the cast in GetInt,
// since casting an out-of-range value is undefined. NaN fails the floor comparison and infinity
// fails the range. The float 2147483648 is whole but one above the maximum, so it is refused too.
bool FitsInt32(double d) {
    return d == std::floor(d) && d >= std::numeric_limits<std::int32_t>::min() &&
           d <= std::numeric_limits<std::int32_t>::max();
}

// The whole text as a decimal integer of 32 bits / empty.
std::optional<std::int32_t> ParseInt32(const std::string& text) {
    std::int32_t value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over by hand.
    if (begin != end && *begin == '+') ++begin;
    auto [stop, ec] = std::from_chars(begin, end, value);
    // The whole text has to be consumed: "42" gives 42, while "42x" stops early and an empty text
    // or a lone "+" leaves nothing to parse. A number beyond 32 bits comes back as an error in ec.
    if (ec != std::errc() || stop != end || begin == end) return std::nullopt;
    return value;
}

// A bare file name such as "prefs.json" has an empty parent, which cannot be opened or listed as a
// folder, so "." stands in for it.
fs::path FolderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// Follows symbolic links to the file they name, which need not exist yet: as many as the
// system itself follows, 40.
fs::path FollowLinks(fs::path path) {
    for (int followed = 0;; ++followed) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(path, ec);
        // A path that does not exist or cannot be examined ends the walk as well; the
        // constructor's own checks then deal with it.
        if (ec || !fs::is_symlink(status)) return path;
        if (followed == 40)
            throw PreferencesError("the preferences path " + path.string() +
                                   " is a chain of too many links");
        const fs::path target = fs::read_symlink(path, ec);
        if (ec)
            throw PreferencesError("cannot follow the link " + path.string() + ": " + ec.message());
        // A relative target counts from the folder of the link, not from the working directory: a
        // link /a/p.json to real/q.json leads to /a/real/q.json.
        path = target.is_absolute() ? target : FolderOf(path) / target;
    }
}

}  // namespace

// ---- the text form ----------------------------------------------------------------------------

namespace {

// Builds the store's entries straight from the parser's events: only the top-level object's
// scalar members are kept, so no nesting, however deep, is ever built or walked.
class EntryReader : public nlohmann::json_sax<nlohmann::json> {
public:
    using Json = nlohmann::json;

    // The reader fills its caller's containers through references, so they must outlive it.
    // ReadText relies on this to gather many single-entry readers into the same result.
    explicit EntryReader(std::map<std::string, PreferencesStore::Value>& values,
                         std::vector<std::pair<std::string, std::string>>& dropped,
                         std::string& problem)
        : values(values), dropped(dropped), problem(problem) {}

    // Reads what follows as the value of the top-level entry `key` alone.
    void StartEntry(std::string key) {
        // Depth 1 makes the parser's next scalar look like a member of the top-level object,
        // although no object was opened.
        depth_ = 1;
        key_ = std::move(key);
    }

    std::map<std::string, PreferencesStore::Value>& values;
    std::vector<std::pair<std::string, std::string>>& dropped;
    std::string& problem;
    // the parser's number for the fault that stopped it / 0
    int errorId = 0;

    // In all these handlers, returning true lets the parser go on and returning false stops it. A
    // dropped entry therefore returns true, and only a fault of the whole text ends the parse.
    bool null() override { return Drop("null"); }
    bool boolean(bool) override { return Drop("true or false"); }
    // The parser reports negative integers here and the others through number_unsigned, so both
    // need the 32-bit check. Numbers inside nested values pass without a check, as their entry is
    // already dropped.
    bool number_integer(number_integer_t v) override {
        if (TopLevel()) return false;
        if (depth_ > 1) return true;
        if (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            return Drop("an integer beyond 32 bits");
        values[key_] = static_cast<std::int32_t>(v);
        return true;
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (TopLevel()) return false;
        if (depth_ > 1) return true;
        if (v > static_cast<number_unsigned_t>(std::numeric_limits<std::int32_t>::max()))
            return Drop("an integer beyond 32 bits");
        values[key_] = static_cast<std::int32_t>(v);
        return true;
    }
    bool number_float(number_float_t v, const string_t&) override {
        if (TopLevel()) return false;
        if (depth_ > 1) return true;
        // The check comes before the narrowing cast: 1e300 is a fine double but has no float
        // value, so its entry is dropped rather than stored as infinity.
        if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max())
            return Drop("a number beyond the range of a float");
        values[key_] = static_cast<float>(v);
        return true;
    }
    bool string(string_t& v) override {
        if (TopLevel()) return false;
        if (depth_ == 1) values[key_] = std::move(v);
        return true;
    }
    bool binary(binary_t&) override { return Drop("binary data"); }
    bool start_object(std::size_t) override { return Open("an object"); }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        // Open alone would accept an array at depth 0, because it has to let the top-level object
        // through; arrays are refused here first.
        if (TopLevel()) return false;
        return Open("an array");
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool key(string_t& k) override {
        // Keys of nested objects are ignored, so key_ still names the top-level entry while its
        // nested value is being skipped.
        if (depth_ == 1) key_ = k;
        return true;
    }
    // Stores the reason in problem, which is what sends ReadText on to its second, entry-by-entry
    // pass. The error number is kept so that RefusedValue can tell an overflowing number from bad
    // syntax.
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) override {
        problem = (e.id == 406 ? "a number out of range at byte " : "not valid JSON at byte ") +
                  std::to_string(position);
        errorId = e.id;
        return false;
    }

private:
    // A value outside any object: the file is no store at all.
    bool TopLevel() {
        if (depth_ != 0) return false;
        problem = "the top level is not an object";
        return true;
    }
    bool Drop(const char* what) {
        if (TopLevel()) return false;
        if (depth_ == 1) {
            // With a repeated key the last value counts, so a dropped one also removes what an
            // earlier one stored: {"a": 1, "a": null} leaves no "a".
            values.erase(key_);
            dropped.emplace_back(key_, what);
        }
        return true;
    }
    bool Open(const char* what) {
        // The drop is recorded once, on entering the outermost nested value. At depth 0 this is
        // the top-level object itself, which only raises the depth to 1.
        if (depth_ == 1) Drop(what);
        ++depth_;
        return true;
    }

    // 0 outside the top-level object, 1 among its entries, more inside a nested value. Only
    // scalars met at depth 1 are stored.
    std::size_t depth_ = 0;
    std::string key_;
};

}  // namespace

namespace {

bool IsJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text of a key the parser cannot read, fit to be shown: bytes that are not UTF-8 become
// replacement characters, and control characters are escaped.
std::string ShownKey(std::string_view quotedKey) {
    // The surrounding quotes are cut off before the raw bytes go in as a string value, and the
    // quotes that dump adds are cut off again below.
    const std::string shown = nlohmann::json(std::string(quotedKey.substr(1, quotedKey.size() - 2)))
                                  .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return shown.substr(1, shown.size() - 2);
}

// One top-level entry of a text, as the spans of its key and value (both as written).
struct EntrySpan {
    std::string_view key;
    std::string_view value;
};

// Splits a text that is one JSON object into its entries without reading their values, so that
// a value the parser cannot take (a number beyond a double, a string that is not UTF-8) spoils
// only its own entry. Nested values are skipped by matching brackets, never by recursion.
// Empty when the text is not laid out as one object of entries: a missing brace, colon or
// comma, a string or bracket left open, anything after the object.
std::optional<std::vector<EntrySpan>> SplitEntries(std::string_view text) {
    std::vector<EntrySpan> entries;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto skipSpaces = [&] {
        while (i < n && IsJsonSpace(text[i])) ++i;
    };
    // The end of the string that opens at i (just past its closing quote) / npos.
    auto stringEnd = [&](std::size_t at) -> std::size_t {
        for (std::size_t k = at + 1; k < n; ++k) {
            // The character after a backslash is skipped whatever it is, so an escaped quote does
            // not end the string and an escaped backslash does not hide the quote behind it.
            if (text[k] == '\\') {
                ++k;
            } else if (text[k] == '"') {
                return k + 1;
            }
        }
        return std::string_view::npos;
    };
    if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;  // a byte order mark, which the parser skips
    skipSpaces();
    if (i >= n || text[i] != '{') return std::nullopt;
    ++i;
    skipSpaces();
    if (i < n && text[i] == '}') {
        ++i;
    } else {
        for (;;) {
            if (i >= n || text[i] != '"') return std::nullopt;
            const std::size_t keyEnd = stringEnd(i);
            if (keyEnd == std::string_view::npos) return std::nullopt;
            // The spans point into text, so the entries may be used only as long as the caller's
            // text lives.
            const std::string_view key = text.substr(i, keyEnd - i);
            i = keyEnd;
            skipSpaces();
            if (i >= n || text[i] != ':') return std::nullopt;
            ++i;
            skipSpaces();
            if (i >= n) return std::nullopt;
            const std::size_t start = i;
            if (text[i] == '"') {
                i = stringEnd(i);
                if (i == std::string_view::npos) return std::nullopt;
            } else if (text[i] == '[' || text[i] == '{') {
                // the closing brackets still due, innermost last
                std::string due;
                // Strings are jumped over whole, so brackets inside them do not count. For [{"x":
                // "]"}] the due list goes "]", "]}", "]" and then empty, and i ends just past the
                // last bracket. A bracket that does not match the innermost one due refuses the
                // text.
                do {
                    const char c = text[i];
                    if (c == '"') {
                        i = stringEnd(i);
                        if (i == std::string_view::npos) return std::nullopt;
                        continue;
                    }
                    ++i;
                    if (c == '[' || c == '{') {
                        due.push_back(c == '[' ? ']' : '}');
                    } else if (c == ']' || c == '}') {
                        if (due.back() != c) return std::nullopt;
                        due.pop_back();
                    }
                } while (!due.empty() && i < n);
                if (!due.empty()) return std::nullopt;
            } else {
                // A bare token runs up to the next space or structural character and is not judged
                // here: both 12 and tru become spans, and the parser later decides about each.
                while (i < n && !IsJsonSpace(text[i]) && text[i] != ',' && text[i] != '}' &&
                       text[i] != ']' && text[i] != '"' && text[i] != '[' && text[i] != '{' &&
                       text[i] != ':')
                    ++i;
                // Nothing between the colon and the next delimiter, as in {"a":}, means the layout
                // itself is broken, not just one value.
                if (i == start) return std::nullopt;
            }
            entries.push_back({key, text.substr(start, i - start)});
            skipSpaces();
            if (i < n && text[i] == ',') {
                ++i;
                skipSpaces();
                // After a comma the loop expects another quoted key, so a trailing comma as in
                // {"a": 1,} makes the text unsplittable.
                continue;
            }
            if (i < n && text[i] == '}') {
                ++i;
                break;
            }
            return std::nullopt;
        }
    }
    skipSpaces();
    if (i != n) return std::nullopt;
    return entries;
}

// Why a value the parser refused cannot be kept.
std::string RefusedValue(std::string_view value, int errorId) {
    // A nested value is no entry of the store, readable or not.
    if (value.front() == '[') return "an array";
    // Looking at the first character is fine because SplitEntries gives no empty value.
    if (value.front() == '{') return "an object";
    if (errorId == 406) return "a number beyond the range of a double";
    if (value.front() == '"') {
        if (!IsUtf8(value)) return "text that is not UTF-8";
        return "a string with a bad escape or a control character";
    }
    return "a value that is not JSON";
}

}  // namespace

// Returns the entries kept, those dropped with a reason each, and a problem that is non-empty only
// when the text as a whole is unusable. {"a": 1, "b": 1e999} fails the first pass, but the second
// keeps a and drops b; [1] fails both and comes back with its problem set.
PreferencesStore::ReadEntries PreferencesStore::ReadText(const std::string& text) {
    ReadEntries read;
    {
        EntryReader reader(read.values, read.dropped, read.problem);
        const bool parsed = nlohmann::json::sax_parse(text, &reader);
        if (!parsed && read.problem.empty()) read.problem = "not valid JSON";
        // No problem does not mean nothing was dropped: nulls, booleans and nested values are
        // dropped without stopping the parser.
        if (read.problem.empty()) return read;
    }
    // The parser stops at the first value it cannot take. When the text is still an object of
    // entries, each entry is read again alone: only the entries that cannot be read are dropped.
    read.values.clear();
    read.dropped.clear();
    const std::optional<std::vector<EntrySpan>> entries = SplitEntries(text);
    if (!entries) return read;
    ReadEntries tolerant;
    for (const EntrySpan& entry : *entries) {
        std::string key;
        try {
            // Parsing the key as a JSON string resolves its escapes, so the store sees the same
            // key that the first pass would have given.
            key = nlohmann::json::parse(std::string(entry.key)).get<std::string>();
        } catch (const nlohmann::json::exception&) {
            tolerant.dropped.emplace_back(ShownKey(entry.key), "a key that cannot be read");
            continue;
        }
        std::string problem;
        const std::size_t droppedBefore = tolerant.dropped.size();
        EntryReader reader(tolerant.values, tolerant.dropped, problem);
        reader.StartEntry(key);
        // The reader keeps the entry or drops it saying why; a value the parser refuses is
        // dropped here.
        if (nlohmann::json::sax_parse(entry.value.begin(), entry.value.end(), &reader)) continue;
        tolerant.values.erase(key);
        // The reader may already have recorded a drop before the parser failed: [1, 1e999] is
        // noted as an array on opening and fails afterwards. Cutting back to the earlier size
        // leaves one report for the entry.
        tolerant.dropped.resize(droppedBefore);
        tolerant.dropped.emplace_back(key, RefusedValue(entry.value, reader.errorId));
    }
    return tolerant;
}

std::string PreferencesStore::WriteText() const {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        nlohmann::json& slot = doc[key];
        std::visit([&slot](const auto& v) { slot = v; }, value);
    }
    // Text that is not UTF-8 cannot be written as JSON; such bytes are replaced.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// ---- the store --------------------------------------------------------------------------------

std::int32_t PreferencesStore::GetInt(const std::string& key, std::int32_t fallback) const {
    // A missing key returns the fallback silently; only a value that is present but unusable is
    // reported through Refuse. Whole floats and numeric strings are converted: 3.0 gives 3 and
    // "42" gives 42, while 3.5 is refused.
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
    if (auto* f = std::get_if<float>(&it->second); f && FitsInt32(*f))
        return static_cast<std::int32_t>(*f);
    if (auto* s = std::get_if<std::string>(&it->second))
        if (std::optional<std::int32_t> n = ParseInt32(*s)) return *n;
    Refuse(key, "an integer");
    return fallback;
}

float PreferencesStore::GetFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    // Integers beyond 2^24 may be rounded, as a float has 24 bits of precision: 16777217 reads as
    // 16777216.
    if (auto* i = std::get_if<std::int32_t>(&it->second)) return static_cast<float>(*i);
    Refuse(key, "a number");
    return fallback;
}

std::string PreferencesStore::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    Refuse(key, "a string");
    return fallback;
}

void PreferencesStore::SetFloat(const std::string& key, float value) {
    // JSON has no notation for NaN or infinity. The library would write null, which the reader
    // drops at the next load, so the value is refused now and the earlier one stays.
    if (!std::isfinite(value)) {
        Warn("preferences: refused to store " + std::to_string(value) + " under " + Quoted(key) +
             ": only finite numbers can be kept");
        return;
    }
    Set(key, value);
}

// Prepares four map nodes whose keys already own a buffer for 32 characters, so that Set can add
// its first few entries without allocating a node or a key buffer.
PreferencesStore::PreferencesStore() {
    constexpr int kSpares = 4;
    constexpr std::size_t kSpareKeyLength = 32;
    std::map<std::string, Value> made;
    for (int i = 0; i < kSpares; ++i) {
        std::string key(kSpareKeyLength, ' ');
        // The last character differs per key; equal keys would collapse into one node.
        key.back() = static_cast<char>('0' + i);
        made.emplace(std::move(key), Value{});
    }
    while (!made.empty()) {
        spares_.push_back(made.extract(made.begin()));
        // Clearing empties the key but leaves its buffer, which is the capacity that Set tests.
        spares_.back().key().clear();
    }
}

void PreferencesStore::Set(const std::string& key, Value value) {
    auto it = values_.find(key);
    // Writing the same value again does not mark the store as changed and so causes no file write.
    // The comparison includes the type: integer 1 and float 1.0 differ.
    if (it != values_.end() && it->second == value) return;
    // A spare node serves only a new key that fits its buffer. An existing key, a longer one or an
    // exhausted stock takes the ordinary map path.
    if (it == values_.end() && !spares_.empty() && key.size() <= spares_.back().key().capacity()) {
        auto entry = std::move(spares_.back());
        spares_.pop_back();
        entry.key() = key;
        entry.mapped() = std::move(value);
        values_.insert(std::move(entry));
    } else {
        values_[key] = std::move(value);
    }
    // A new value earns a new warning if it is read as the wrong type again.
    refused_.erase(key);
    MarkDirty();
}

void PreferencesStore::DeleteKey(const std::string& key) {
    if (values_.erase(key) != 0) MarkDirty();
}

void PreferencesStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    MarkDirty();
}

void PreferencesStore::Warn(const std::string& message) const {
    if (log_) log_->Warning(message);
}

void PreferencesStore::Refuse(const std::string& key, const char* wanted) const {
    // insert reports false for a key already in the set, so a getter called every frame warns once
    // and not every time.
    if (!refused_.insert(key).second) return;
    Warn("preferences: the value under " + Quoted(key) + " is not " + wanted +
         "; using the default");
}

// ---- the file ---------------------------------------------------------------------------------

fs::path FilePreferences::DefaultPath(std::string_view game) {
    // The name becomes one path component, so anything that could leave the data folder or cut the
    // path short is refused.
    if (game.empty() || game == "." || game == ".." || game.find('/') != std::string_view::npos ||
        game.find('\0') != std::string_view::npos)
        throw PreferencesError("a game's preferences folder must be one plain folder name, not \"" +
                               std::string(game) + "\"");
    const fs::path folder(game);
    // An empty variable counts as unset. For a game "demo", XDG_DATA_HOME=/data gives
    // /data/demo/prefs.json; without it the file goes under HOME, and without either it is
    // demo-prefs.json in the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / folder / "prefs.json";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / folder / "prefs.json";
    return fs::path(std::string(game) + "-prefs.json");
}

// The steps depend on their order: links are resolved first, the folder must exist before the lock
// file can be made in it, and the lock must be held before leftovers are removed or the file is
// read. The log is kept by address and may be used up to the destructor's Flush, so it must
// outlive this object.
FilePreferences::FilePreferences(fs::path path, const Log& log) : path_(std::move(path)) {
    log_ = &log;
    if (path_.empty()) throw PreferencesError("the preferences path is empty");
    // Writes replace the file by a rename, which would replace a link itself; working on the
    // resolved path keeps the link intact.
    target_ = FollowLinks(path_);
    const fs::path folder = FolderOf(target_);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        throw PreferencesError("cannot create the preferences folder " + folder.string() + ": " +
                               ec.message());
    }
    const fs::file_status status = fs::status(target_, ec);
    if (fs::is_directory(status))
        throw PreferencesError("the preferences path " + target_.string() + " is a folder");
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw PreferencesError("the preferences path " + target_.string() +
                               " is not a regular file");
    // The folder must be writable even when the file is, because the lock, the temporary files and
    // the kept copies are all created in it.
    if (::access(folder.c_str(), W_OK) != 0) {
        throw PreferencesError("cannot write the preferences folder " + folder.string() + ": " +
                               std::strerror(errno));
    }
    if (fs::exists(status) && ::access(target_.c_str(), R_OK | W_OK) != 0) {
        throw PreferencesError("cannot read and write the preferences file " + target_.string() +
                               ": " + std::strerror(errno));
    }
    Lock();
    // The destructor does not run when a constructor throws, so the lock descriptor has to be
    // closed here.
    try {
        RemoveLeftovers();
        Load();
    } catch (...) {
        ::close(lockFd_);
        throw;
    }
    try {
        writer_ = std::thread([this] { WriterLoop(); });
    } catch (const std::system_error&) {
        // No threads to be had (the browser build has none): Tick writes by itself.
    }
}

// Flush comes first, while the writer still runs, and the lock is given up last, once no write of
// this object can follow.
FilePreferences::~FilePreferences() {
    try {
        Flush();
    } catch (...) {
        // The destructor never throws; the error is kept in lastError_.
    }
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
    ::close(lockFd_);
}

void FilePreferences::Lock() {
    // The lock sits on a file of its own because each save puts a new file in place of the target;
    // a lock on the target would stay with the replaced one.
    fs::path lockPath = target_;
    lockPath += ".lock";
    lockFd_ =
        ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
    if (lockFd_ < 0)
        throw PreferencesError("cannot open the lock file " + lockPath.string() + ": " +
                               std::strerror(errno));
    struct stat info {};
    if (::fstat(lockFd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(lockFd_);
        throw PreferencesError("the lock file " + lockPath.string() + " is not a regular file");
    }
    // The lock belongs to this opening of the file, so a second store on the same path is turned
    // away even within one process. LOCK_NB makes that an immediate error instead of a wait.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may change errno.
        const int error = errno;
        ::close(lockFd_);
        if (error == EWOULDBLOCK)
            throw PreferencesError("the preferences file " + target_.string() +
                                   " is in use by another program");
        throw PreferencesError("cannot lock the preferences file " + target_.string() + ": " +
                               std::strerror(error));
    }
}

void FilePreferences::RemoveLeftovers() {
    // Only a writer holding the lock makes temporary files, so those found now are left over.
    const std::string prefix = target_.filename().string() + ".tmp-";
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(FolderOf(target_), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) fs::remove(entry.path(), ec);
    }
}

void FilePreferences::Load() {
    // Not blocking and not following a link: the path was checked, but may have changed since.
    const int fd = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        // values_ stays empty and dirty_ is not set, so no file appears until something is stored.
        if (errno == ENOENT) return;  // no file yet: an empty store
        throw PreferencesError("cannot read the preferences file " + target_.string() + ": " +
                               std::strerror(errno));
    }
    struct stat info {};
    // The check is made on the open descriptor, so it applies to the very file that is read below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw PreferencesError("the preferences path " + target_.string() +
                               " is not a regular file");
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            throw PreferencesError("cannot read the preferences file " + target_.string() + ": " +
                                   std::strerror(error));
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);

    ReadEntries read = ReadText(text);
    // An empty file lands here too, since no text at all is not a JSON object. It is moved aside
    // and the store starts empty.
    if (!read.problem.empty()) {
        MoveAside(read.problem);
        return;
    }
    values_ = std::move(read.values);
    if (read.dropped.empty()) return;
    // What was dropped is gone from the file at the next write: the file as it was is kept.
    std::string kept;
    try {
        CopyAside(text);
        kept = "; the file as it was is kept as " + keptAside_.string();
    } catch (const PreferencesError& e) {
        kept = std::string("; ") + e.what();
    }
    for (const auto& [key, why] : read.dropped)
        Warn("preferences file " + target_.string() + ": dropped the entry " + Quoted(key) +
             ", which holds " + why + kept);
    // Marks the store as changed so that the next Tick writes the file without the dropped
    // entries, even if no setting is touched.
    dirty_ = true;
}

// Picks the name for a new copy and fills older with the copies to delete once that copy exists.
// Nothing is deleted here, so a failed copy or move costs no earlier one.
fs::path FilePreferences::NextAside(std::vector<fs::path>& older) const {
    const fs::path folder = FolderOf(target_);
    const std::string base = target_.filename().string() + ".corrupt";
    // Copies are numbered from 1 up; a plain ".corrupt" counts as number 0.
    std::vector<std::pair<long, fs::path>> copies;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name == base) {
            copies.emplace_back(0, entry.path());
        } else if (name.rfind(base + "-", 0) == 0) {
            long n = 0;
            const char* digits = name.c_str() + base.size() + 1;
            auto [end, error] = std::from_chars(digits, name.c_str() + name.size(), n);
            // Only names that end right after a positive number count; other files that share the
            // prefix are neither numbered nor deleted.
            if (error == std::errc() && *end == '\0' && n > 0) copies.emplace_back(n, entry.path());
        }
    }
    // Sorted by number, not by name, so that 10 comes after 9. The new copy gets the highest
    // number plus one, and gaps are not refilled.
    std::sort(copies.begin(), copies.end());
    const long next = copies.empty() ? 1 : copies.back().first + 1;
    // The newest few copies are kept, the one about to be made among them.
    const std::size_t keepOld = static_cast<std::size_t>(kKeptAside - 1);
    // With kKeptAside at 3 and copies 1 to 4, keepOld is 2, so 1 and 2 are listed and 3, 4 and the
    // new 5 remain. Adding on the left avoids an unsigned underflow when there are fewer copies
    // than keepOld.
    for (std::size_t i = 0; i + keepOld < copies.size(); ++i) older.push_back(copies[i].second);
    return folder / (base + "-" + std::to_string(next));
}

void FilePreferences::CopyAside(const std::string& text) {
    std::vector<fs::path> older;
    const fs::path aside = NextAside(older);
    // O_EXCL makes the call fail if the name already exists, so no other copy is overwritten.
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        throw PreferencesError("could not keep the file as it was in " + aside.string() + ": " +
                               std::strerror(errno));
    std::size_t done = 0;
    int error = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // The copy must be on disk before it counts, because the original is replaced at the next
    // write. The first error is the one kept, and close is called in either case.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(aside.c_str());
        throw PreferencesError("could not keep the file as it was in " + aside.string() + ": " +
                               std::strerror(error));
    }
    keptAside_ = aside;
    std::error_code ec;
    for (const fs::path& copy : older) fs::remove(copy, ec);
}

void FilePreferences::MoveAside(const std::string& problem) {
    std::vector<fs::path> older;
    const fs::path aside = NextAside(older);
    std::error_code ec;
    // The new name is in the same folder, so this is a plain rename and the bytes are left
    // untouched. If it fails, the exception leaves through the constructor and the unreadable file
    // stays in place.
    fs::rename(target_, aside, ec);
    if (ec) {
        throw PreferencesError("the preferences file " + target_.string() +
                               " is corrupt and could not be moved aside: " + ec.message());
    }
    keptAside_ = aside;
    for (const fs::path& copy : older) fs::remove(copy, ec);
    Warn("preferences file " + target_.string() + " was unreadable (" + problem +
         "); moved it to " + aside.string() + " and started from defaults");
}

// Brings the outcome of finished writes back to the thread that calls Tick or Flush, where retry
// state and logging are handled. If several writes finished since the last call, only the newest
// result counts.
void FilePreferences::CollectWriteResults() {
    std::string error;
    {
        std::lock_guard lock(mutex_);
        if (resultsSeen_ == writesFinished_) return;
        resultsSeen_ = writesFinished_;
        error = lastError_;
    }
    if (error.empty()) {
        interval_ = kWriteInterval;
        if (failureReported_) {
            failureReported_ = false;
            if (log_) log_->Info("preferences: saved to " + target_.string() + " again");
        }
        return;
    }
    // Keep trying, less often each time, until a write gets through.
    dirty_ = true;
    // Each failure doubles the wait up to kLongestRetryInterval: twice kWriteInterval after the
    // first, four times after the second. One success resets it.
    interval_ = std::min(interval_ * 2.0, kLongestRetryInterval);
    // One warning covers a whole run of failures, and the flag also makes the next success report
    // that saving works again.
    if (!failureReported_) {
        failureReported_ = true;
        Warn("preferences: " + error + "; will keep retrying");
    }
}

void FilePreferences::Tick(double unscaledTime) {
    CollectWriteResults();
    if (!dirty_) return;
    // A negative lastWrite_ means no write has been handed over yet, so the first one does not
    // wait. With lastWrite_ at 10 and interval_ at 2, a tick at 11.5 returns and one at 12 writes.
    if (lastWrite_ >= 0.0 && unscaledTime - lastWrite_ < interval_) return;
    {
        std::lock_guard lock(mutex_);
        // A state still waiting for the writer is replaced by the newest one.
        if (!pending_) ++writesStarted_;
        // The text is made here, on the caller's thread, so the writer has no need to read values_
        // while the game changes it.
        pending_ = WriteText();
    }
    lastWrite_ = unscaledTime;
    dirty_ = false;
    if (!writer_.joinable()) {
        // Without a writer thread the write is made here, as the writer would make it.
        std::lock_guard lock(mutex_);
        // The result is stored just as the writer would store it, and the next Tick picks it up
        // through CollectWriteResults.
        lastError_ = WriteFile(*pending_);
        pending_.reset();
        ++writesFinished_;
        return;
    }
    wake_.notify_one();
}

// Returns only when the current state is on disk, or throws. On failure CollectWriteResults sets
// dirty_ again first, so later ticks retry even if the caller swallows the exception.
void FilePreferences::Flush() {
    std::string text = WriteText();
    dirty_ = false;
    std::string error;
    {
        std::unique_lock lock(mutex_);
        // Let a write in flight finish, then write the newest state here and now.
        written_.wait(lock, [this] { return !writing_; });
        // A state still waiting is older than text; left in place, the writer would later put it
        // over the newer file. The mutex stays held during the write, so the writer cannot start
        // one of its own meanwhile.
        pending_.reset();
        ++writesStarted_;
        error = WriteFile(text);
        lastError_ = error;
        ++writesFinished_;
    }
    CollectWriteResults();
    if (!error.empty()) throw PreferencesError(error);
}

std::string FilePreferences::LastWriteError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

std::uint64_t FilePreferences::WritesStarted() const {
    std::lock_guard lock(mutex_);
    return writesStarted_;
}

std::uint64_t FilePreferences::WritesFinished() const {
    std::lock_guard lock(mutex_);
    return writesFinished_;
}

void FilePreferences::WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_.has_value(); });
        // Checked before stop_, so a state handed over before shutdown is still written.
        if (pending_) {
            std::string text = std::move(*pending_);
            pending_.reset();
            // The disk work runs without the mutex so that Tick is not held up by it. writing_
            // tells Flush that a write is in flight, and written_ wakes it when that ends.
            writing_ = true;
            lock.unlock();
            std::string error = WriteFile(text);
            lock.lock();
            writing_ = false;
            lastError_ = std::move(error);
            ++writesFinished_;
            written_.notify_all();
            continue;
        }
        if (stop_) return;
    }
}

// Writes a temporary file, syncs it and renames it over the target, so a reader or a crash finds
// either the old file or the complete new one. Returns an empty string on success and the error
// text otherwise; each failure after the file was made also removes it.
std::string FilePreferences::WriteFile(const std::string& text) {
    // A name of its own for every write, so that no other writer ever touches it.
    std::string temp = target_.string() + ".tmp-XXXXXX";
    // mkostemp replaces the X characters in temp itself, so temp holds the real name from here on.
    // The file is in the target's folder, as a rename works only within one file system.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return "cannot write a temporary file next to " + target_.string() + ": " +
               std::strerror(errno);
    ::fchmod(fd, 0644);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string error = "cannot write " + temp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return error;
        }
        // write may take fewer bytes than offered, so the loop goes on from where it stopped.
        done += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        const std::string error = "cannot flush " + temp + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return error;
    }
    if (::rename(temp.c_str(), target_.c_str()) != 0) {
        const std::string error =
            "cannot replace " + target_.string() + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return error;
    }
    // Make the rename itself durable.
    const fs::path folder = FolderOf(target_);
    // The new content is already in place by now, so a folder that cannot be opened does not turn
    // the write into a failure.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace duorun
