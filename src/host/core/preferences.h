// The preferences store: integers, floats and strings under string keys.
//
// FilePreferences keeps them in a JSON file. Writes are atomic (a temporary file of a name no
// other process uses, flushed to disk, renamed over the old one), so a reader never sees a half
// written or empty file, whenever the program is killed. Changed values are written soon after
// they change by a writer thread, at most every quarter second, so a frame never waits on the
// disk; a write that fails is reported once and retried, less and less often, until one
// succeeds. Flush() and the destructor write at once.
//
// The file is guarded by an advisory lock on "<file>.lock": a second program on the same file
// is refused. Temporary files left by a killed run are removed at the next start. A file that
// is not JSON is moved aside (the newest few such copies are kept) with a warning, and the
// store starts from defaults; one entry that cannot be read (a number beyond a double, text that
// is not UTF-8, an array) is dropped with a warning naming its key, the others load, and a copy
// of the file as it was is kept aside the same way.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace duorun {

class Log;

class PreferencesStore {
public:
    using Value = std::variant<std::int32_t, float, std::string>;

    PreferencesStore();
    virtual ~PreferencesStore() = default;

    // A value stored under another type is converted when nothing is lost: a whole float or a
    // string of decimal digits within the integer range reads as that integer, an integer reads
    // as a float. Anything else reads as the fallback, with a warning naming the key (once).
    std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    void SetInt(const std::string& key, std::int32_t value) { Set(key, value); }
    // A value that is not finite cannot be stored (the file could not read it back): it is
    // refused with a warning and the old value stays.
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, std::string value) { Set(key, std::move(value)); }
    bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
    void DeleteKey(const std::string& key);
    void DeleteAll();
    const std::map<std::string, Value>& Values() const { return values_; }

    // Where warnings about values go / null: nowhere. The log must outlive the store.
    const Log* GetLog() const { return log_; }
    void SetLog(const Log* log) { log_ = log; }

    // Writes everything that changed, and returns once it is on disk.
    virtual void Flush() {}
    // Called once per frame with the unscaled time since start.
    virtual void Tick(double unscaledTime) { (void)unscaledTime; }

protected:
    // The text form of the entries, for every store that keeps them as text (a file, a page's
    // storage): one JSON object of integers (32 bits), floats and strings.
    struct ReadEntries {
        std::map<std::string, Value> values;
        // entries that were dropped, with the reason
        std::vector<std::pair<std::string, std::string>> dropped;
        // the fault that makes the whole text unreadable / empty
        std::string problem;
    };
    // Reads a text as the entries it holds: only the top-level object's scalar members are
    // kept, any other entry is dropped saying why; never recurses, so no nesting, however deep,
    // can exhaust the stack.
    static ReadEntries ReadText(const std::string& text);
    // The entries as text, which ReadText reads back.
    std::string WriteText() const;

    void Set(const std::string& key, Value value);
    virtual void MarkDirty() {}
    void Warn(const std::string& message) const;
    // A read that found a value it cannot convert: warns once per key.
    void Refuse(const std::string& key, const char* wanted) const;

    std::map<std::string, Value> values_;
    // where warnings go / null: nowhere
    const Log* log_ = nullptr;

private:
    // keys already warned about by a read
    mutable std::set<std::string> refused_;
    // entries made ahead, each with room for a key of 32 characters, so that the
    // first keys stored during play (a first best score) allocate nothing; used up, not refilled
    std::vector<std::map<std::string, Value>::node_type> spares_;
};

// Keeps everything in memory; for tests.
class MemoryPreferences final : public PreferencesStore {};

// Thrown when the preferences file cannot be used at all (a missing permission, a folder, a
// device or a pipe in its place, another program holding it): the store cannot work, and
// nothing is moved or overwritten.
class PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FilePreferences final : public PreferencesStore {
public:
    // Loads `path` (a missing file is an empty store). A symbolic link is followed: its target
    // is the file that is read and written. `log` gets the warnings; it must outlive the store.
    FilePreferences(std::filesystem::path path, const Log& log);
    ~FilePreferences() override;

    void Flush() override;
    void Tick(double unscaledTime) override;
    // The path as given.
    const std::filesystem::path& Path() const { return path_; }
    // The file that is read and written: the path with its symbolic links followed.
    const std::filesystem::path& Target() const { return target_; }
    // Where the file as it was found is kept when it did not load whole (moved there when it was
    // unreadable, copied there when entries were dropped) / empty when it loaded whole.
    const std::filesystem::path& KeptAside() const { return keptAside_; }
    // The last failure of a write / empty when the last write went well.
    std::string LastWriteError() const;
    // How many writes were started, in the background or by Flush.
    std::uint64_t WritesStarted() const;
    // How many background writes have finished, well or not.
    std::uint64_t WritesFinished() const;
    // Seconds until the next background write may start after the last one: the write interval,
    // doubled after every failed write up to kLongestRetryInterval.
    double WriteInterval() const { return interval_; }

    // The file in the user's data folder for `game`: $XDG_DATA_HOME/<game>/prefs.json, else
    // ~/.local/share/<game>/prefs.json, else <game>-prefs.json here. `game` is one plain folder
    // name (not empty, no '/', not "." or ".."); anything else throws PreferencesError.
    static std::filesystem::path DefaultPath(std::string_view game = "duorun");
    static constexpr double kWriteInterval = 0.25;
    static constexpr double kLongestRetryInterval = 8.0;
    // copies of files that did not load whole that are kept, the newest ones
    static constexpr int kKeptAside = 3;

private:
    void MarkDirty() override { dirty_ = true; }
    void Lock();
    void RemoveLeftovers();
    void Load();
    // The name for the next copy kept aside; `older` gets the copies to remove once it is made.
    std::filesystem::path NextAside(std::vector<std::filesystem::path>& older) const;
    void MoveAside(const std::string& problem);
    // Keeps `text`, the file as it was found, in the next copy aside; throws PreferencesError.
    void CopyAside(const std::string& text);
    // Takes in the outcome of the writes finished since the last call.
    void CollectWriteResults();
    void WriterLoop();
    // Writes `text` atomically; returns an error message, or empty on success.
    std::string WriteFile(const std::string& text);

    std::filesystem::path path_;
    std::filesystem::path target_;
    std::filesystem::path keptAside_;
    // the open lock file / -1 before it is taken
    int lockFd_ = -1;
    bool dirty_ = false;
    // unscaled time of the last background write / negative before the first
    double lastWrite_ = -1.0;
    double interval_ = kWriteInterval;
    // whether the current run of failed writes has been reported
    bool failureReported_ = false;
    std::uint64_t resultsSeen_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::optional<std::string> pending_;
    bool writing_ = false;
    bool stop_ = false;
    std::string lastError_;
    std::uint64_t writesStarted_ = 0;
    std::uint64_t writesFinished_ = 0;
    std::thread writer_;
};

}  // namespace duorun
