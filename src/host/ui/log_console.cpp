/*
 * Keeps a bounded list of log lines and redraws the whole of it into a text label. Each message
 * goes through Add, which stores and trims before it draws; OnEnable draws again to catch up on
 * what came in while the object was inactive.
 */
#include "host/ui/log_console.h"

#include <algorithm>

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "host/ui/text_label.h"

namespace duorun {

void LogConsole::Reflect(Fields& f) {
    f("maxLines", maxLines);
}

void LogConsole::OnCreate() {
    GetWorld().GetLog().AddListener(
        this, [this](LogLevel level, std::string_view message) { Add(level, message); });
}

void LogConsole::OnEnable() {
    Show();
}

LogConsole::~LogConsole() {
    // The listener captures a raw pointer to this console, so it must not outlive it; the same
    // pointer is the key OnCreate registered it under.
    GetWorld().GetLog().RemoveListener(this);
}

void LogConsole::Clear() {
    lines_.clear();
    Show();
}

void LogConsole::Add(LogLevel level, std::string_view message) {
    std::string line;
    if (level != LogLevel::Info) line = std::string(LogLevelName(level)) + ": ";
    line += message;
    lines_.push_back(std::move(line));
    while (lines_.size() > static_cast<std::size_t>(std::max(maxLines, 1))) lines_.pop_front();
    if (GetGameObject().ActiveInHierarchy()) Show();
}

void LogConsole::Show() {
    TextLabel* label = GetGameObject().GetComponent<TextLabel>();
    if (!label) return;
    std::string text;
    for (const std::string& line : lines_) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    label->SetText(std::move(text));
}

DUORUN_REGISTER_COMPONENT(LogConsole)

}  // namespace duorun
