/*
 * Formats log messages for the console, searches captured entries and passes messages to keyed
 * listeners. A Log starts with a console sink, and SetSink puts a new one in place of null, so
 * there is a sink at all times.
 */
#include "host/core/log.h"

#include <algorithm>
#include <iostream>

namespace duorun {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the enumerators.
    return "info";
}

// Info goes bare to standard output; other levels go to standard error with a prefix, as in
// "warning: low memory".
void ConsoleLogSink::Write(LogLevel level, std::string_view message) {
    if (level == LogLevel::Info) {
        std::cout << message << '\n';
    } else {
        std::cerr << LogLevelName(level) << ": " << message << '\n';
    }
}

bool CapturingLogSink::Contains(LogLevel level, std::string_view message) const {
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
        // A substring is enough, so "disk" finds "disk full", and an empty message matches any
        // entry of the level.
        return e.level == level && e.message.find(message) != std::string::npos;
    });
}

int CapturingLogSink::Count(LogLevel level) const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [&](const Entry& e) { return e.level == level; }));
}

Log::Log() : sink_(std::make_shared<ConsoleLogSink>()) {}

void Log::AddListener(const void* key, Listener listener) const {
    listeners_.emplace_back(key, std::move(listener));
}

void Log::RemoveListener(const void* key) const {
    // Drops all listeners under the key, so one call undoes several additions.
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [key](const auto& e) { return e.first == key; }),
                     listeners_.end());
}

void Log::Tell(LogLevel level, std::string_view message) const {
    // By index and on a copy: a listener may add or remove listeners, or log, while it runs.
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        // The copy keeps the callable alive if the listener removes itself or the list moves its
        // elements.
        const Listener listener = listeners_[i].second;
        listener(level, message);
    }
}

void Log::SetSink(std::shared_ptr<LogSink> sink) {
    sink_ = sink ? std::move(sink) : std::make_shared<ConsoleLogSink>();
}

}  // namespace duorun
