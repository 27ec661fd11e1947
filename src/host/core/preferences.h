// The preferences store: integers, floats and strings under string keys.
//
// FilePreferences keeps them in a JSON file. Writes are atomic (temporary file, flushed to
// disk, renamed over the old one). Changed values are written soon after they change by a
// writer thread, at most every quarter second, so a frame never waits on the disk; Flush()
// and the destructor write at once. A corrupt file is moved aside with a warning and the
// store starts from defaults.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>

namespace duorun {

class Log;

class PreferencesStore {
public:
    using Value = std::variant<std::int32_t, float, std::string>;

    virtual ~PreferencesStore() = default;

    // A value stored under another type reads as the default.
    std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    void SetInt(const std::string& key, std::int32_t value) { Set(key, value); }
    void SetFloat(const std::string& key, float value) { Set(key, value); }
    void SetString(const std::string& key, std::string value) { Set(key, std::move(value)); }
    bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
    void DeleteKey(const std::string& key);
    void DeleteAll();
    const std::map<std::string, Value>& Values() const { return values_; }

    // Writes everything that changed, and returns once it is on disk.
    virtual void Flush() {}
    // Called once per frame with the unscaled time since start.
    virtual void Tick(double unscaledTime) { (void)unscaledTime; }

protected:
    void Set(const std::string& key, Value value);
    virtual void MarkDirty() {}

    std::map<std::string, Value> values_;
};

// Keeps everything in memory; for tests.
class MemoryPreferences final : public PreferencesStore {};

// Thrown when the preferences file cannot be read or written at all (a missing permission,
// a folder in its place): the store cannot work, and nothing is moved or overwritten.
class PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FilePreferences final : public PreferencesStore {
public:
    // Loads `path` (a missing file is an empty store) and checks that its folder is writable.
    // `log` gets the warning about a corrupt file.
    FilePreferences(std::filesystem::path path, const Log& log);
    ~FilePreferences() override;

    void Flush() override;
    void Tick(double unscaledTime) override;
    const std::filesystem::path& Path() const { return path_; }
    // Where a corrupt file was moved to / empty when none was.
    const std::filesystem::path& MovedAside() const { return movedAside_; }
    // The last failure of the writer thread / empty when all went well.
    std::string LastWriteError() const;

    // The folder for the user's data: $XDG_DATA_HOME/duorun, else ~/.local/share/duorun.
    static std::filesystem::path DefaultPath();
    static constexpr double kWriteInterval = 0.25;

private:
    void MarkDirty() override { dirty_ = true; }
    void Load(const Log& log);
    std::string Serialize() const;
    void WriterLoop();
    // Writes `text` atomically; returns an error message, or empty on success.
    std::string WriteFile(const std::string& text);

    std::filesystem::path path_;
    std::filesystem::path movedAside_;
    bool dirty_ = false;
    double lastWrite_ = -1.0;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::optional<std::string> pending_;
    bool writing_ = false;
    bool stop_ = false;
    std::string lastError_;
    std::thread writer_;
};

}  // namespace duorun
