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
    return "info";
}

void ConsoleLogSink::Write(LogLevel level, std::string_view message) {
    if (level == LogLevel::Info) {
        std::cout << message << '\n';
    } else {
        std::cerr << LogLevelName(level) << ": " << message << '\n';
    }
}

bool CapturingLogSink::Contains(LogLevel level, std::string_view message) const {
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.level == level && e.message.find(message) != std::string::npos;
    });
}

int CapturingLogSink::Count(LogLevel level) const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [&](const Entry& e) { return e.level == level; }));
}

Log::Log() : sink_(std::make_shared<ConsoleLogSink>()) {}

void Log::SetSink(std::shared_ptr<LogSink> sink) {
    sink_ = sink ? std::move(sink) : std::make_shared<ConsoleLogSink>();
}

}  // namespace duorun
