// LogConsole: the in-game log console. While it exists it keeps the world log's latest lines
// (warnings and errors marked), whether shown or not; while its object is active it writes them
// to the text label on its object, if there is one, newest last. Showing and hiding it is
// activating and deactivating its object.
#pragma once

#include <deque>
#include <string>

#include "host/core/behaviour.h"
#include "host/core/log.h"

namespace duorun {

class LogConsole final : public Behaviour {
public:
    LogConsole() = default;
    // Stops listening however the console goes, world tear-down included.
    ~LogConsole() override;

    // lines kept, the newest ones; at least 1
    int maxLines = 100;

    const std::deque<std::string>& Lines() const { return lines_; }
    void Clear();

    void Reflect(Fields& f) override;

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    void Add(LogLevel level, std::string_view message);
    void Show();

    std::deque<std::string> lines_;
};

}  // namespace duorun
