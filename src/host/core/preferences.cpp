#include "host/core/preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/core/log.h"

namespace duorun {

namespace fs = std::filesystem;

std::int32_t PreferencesStore::GetInt(const std::string& key, std::int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
    return fallback;
}

float PreferencesStore::GetFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return fallback;
}

std::string PreferencesStore::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return fallback;
}

void PreferencesStore::Set(const std::string& key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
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

// ---------------------------------------------------------------------------------------

fs::path FilePreferences::DefaultPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "duorun" / "prefs.json";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "duorun" / "prefs.json";
    return fs::path("duorun-prefs.json");
}

FilePreferences::FilePreferences(fs::path path, const Log& log) : path_(std::move(path)) {
    std::error_code ec;
    const fs::path folder = path_.has_parent_path() ? path_.parent_path() : fs::path(".");
    fs::create_directories(folder, ec);
    if (ec) {
        throw PreferencesError("cannot create the preferences folder " + folder.string() + ": " +
                               ec.message());
    }
    if (fs::is_directory(path_)) {
        throw PreferencesError("the preferences path " + path_.string() + " is a folder");
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        throw PreferencesError("cannot write the preferences folder " + folder.string() + ": " +
                               std::strerror(errno));
    }
    if (fs::exists(path_) && ::access(path_.c_str(), R_OK | W_OK) != 0) {
        throw PreferencesError("cannot read and write the preferences file " + path_.string() +
                               ": " + std::strerror(errno));
    }
    Load(log);
    writer_ = std::thread([this] { WriterLoop(); });
}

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
    writer_.join();
}

void FilePreferences::Load(const Log& log) {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;  // no file yet: an empty store
    std::stringstream buffer;
    buffer << in.rdbuf();
    in.close();

    std::string problem;
    try {
        const nlohmann::json doc = nlohmann::json::parse(buffer.str());
        if (!doc.is_object()) {
            problem = "the top level is not an object";
        } else {
            for (const auto& [key, value] : doc.items()) {
                if (value.is_number_integer() && value.get<std::int64_t>() >= INT32_MIN &&
                    value.get<std::int64_t>() <= INT32_MAX) {
                    values_[key] = value.get<std::int32_t>();
                } else if (value.is_number_float()) {
                    values_[key] = value.get<float>();
                } else if (value.is_string()) {
                    values_[key] = value.get<std::string>();
                } else {
                    problem = "the value of \"" + key + "\" is not an integer, float or string";
                    break;
                }
            }
        }
    } catch (const nlohmann::json::exception& e) {
        problem = e.what();
    }
    if (problem.empty()) return;

    values_.clear();
    fs::path aside = path_;
    aside += ".corrupt";
    for (int n = 1; fs::exists(aside); ++n) {
        aside = path_;
        aside += ".corrupt-" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(path_, aside, ec);
    if (ec) {
        throw PreferencesError("the preferences file " + path_.string() +
                               " is corrupt and could not be moved aside: " + ec.message());
    }
    movedAside_ = aside;
    log.Warning("preferences file " + path_.string() + " was unreadable (" + problem +
                "); moved it to " + aside.string() + " and started from defaults");
}

std::string FilePreferences::Serialize() const {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        std::visit([&](const auto& v) { doc[key] = v; }, value);
    }
    return doc.dump(2) + "\n";
}

void FilePreferences::Tick(double unscaledTime) {
    if (!dirty_) return;
    if (lastWrite_ >= 0.0 && unscaledTime - lastWrite_ < kWriteInterval) return;
    lastWrite_ = unscaledTime;
    dirty_ = false;
    {
        std::lock_guard lock(mutex_);
        pending_ = Serialize();
    }
    wake_.notify_one();
}

void FilePreferences::Flush() {
    std::string text = Serialize();
    dirty_ = false;
    std::unique_lock lock(mutex_);
    // Let a write in flight finish, then write the newest state here and now.
    written_.wait(lock, [this] { return !writing_; });
    pending_.reset();
    const std::string error = WriteFile(text);
    lastError_ = error;
    if (!error.empty()) throw PreferencesError(error);
}

std::string FilePreferences::LastWriteError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

void FilePreferences::WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_.has_value(); });
        if (pending_) {
            std::string text = std::move(*pending_);
            pending_.reset();
            writing_ = true;
            lock.unlock();
            std::string error = WriteFile(text);
            lock.lock();
            writing_ = false;
            lastError_ = std::move(error);
            written_.notify_all();
            continue;
        }
        if (stop_) return;
    }
}

std::string FilePreferences::WriteFile(const std::string& text) {
    fs::path temp = path_;
    temp += ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot write " + temp.string() + ": " + std::strerror(errno);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string error = "cannot write " + temp.string() + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return error;
        }
        done += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        const std::string error = "cannot flush " + temp.string() + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return error;
    }
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        const std::string error = "cannot replace " + path_.string() + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return error;
    }
    // Make the rename itself durable.
    const fs::path folder = path_.has_parent_path() ? path_.parent_path() : fs::path(".");
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace duorun
