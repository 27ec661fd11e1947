// The log: info, warning and error lines to a replaceable sink. Tests capture it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace duorun {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;
};

// Writes "warning: ..." and "error: ..." lines to standard error, info lines to standard output.
class ConsoleLogSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view message) override;
};

// Keeps every line for inspection.
class CapturingLogSink : public LogSink {
public:
    struct Entry {
        LogLevel level;
        std::string message;
    };
    void Write(LogLevel level, std::string_view message) override {
        entries.push_back({level, std::string(message)});
    }
    bool Contains(LogLevel level, std::string_view message) const;
    int Count(LogLevel level) const;

    std::vector<Entry> entries;
};

class Log {
public:
    Log();
    void SetSink(std::shared_ptr<LogSink> sink);
    LogSink& Sink() const { return *sink_; }

    void Info(std::string_view message) const { Write(LogLevel::Info, message); }
    void Warning(std::string_view message) const { Write(LogLevel::Warning, message); }
    void Error(std::string_view message) const { Write(LogLevel::Error, message); }

    // Every line also goes to `listener` (after the sink) until RemoveListener(key): an in-game
    // console reads the log this way, whatever the sink.
    using Listener = std::function<void(LogLevel, std::string_view)>;
    void AddListener(const void* key, Listener listener) const;
    void RemoveListener(const void* key) const;

private:
    void Write(LogLevel level, std::string_view message) const {
        sink_->Write(level, message);
        if (!listeners_.empty()) Tell(level, message);
    }
    void Tell(LogLevel level, std::string_view message) const;

    std::shared_ptr<LogSink> sink_;
    // in the order added; a listener may remove itself while it runs
    mutable std::vector<std::pair<const void*, Listener>> listeners_;
};

}  // namespace duorun
