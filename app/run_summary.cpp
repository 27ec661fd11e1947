/*
 * Builds one row per level from the level manager's start, win and lose events, then turns the
 * rows into text. A start event appends a row and makes it the open one; a win or loss writes its
 * result and closes it through Stop, which fills in score and time. Stop also closes a row the run
 * broke off, so it must come before Table or Json for that row to carry its figures. The progress
 * bar is separate from the rows and is driven by the caller's frame loop.
 */
#include "run_summary.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "host/core/game_object.h"
#include "host/core/world.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"
#include "skins/skins_manager.h"

namespace duorun::app {

RunSummary::RunSummary(World& world, int levels) : world_(world), levels_(levels) {}

// The handlers capture this, so they are taken off while the level manager still exists; if it is
// already gone there is nothing to remove.
RunSummary::~RunSummary() {
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->OnLevelStart.Remove(this);
        levels->OnLevelWin.Remove(this);
        levels->OnLevelLose.Remove(this);
    }
}

void RunSummary::Attach() {
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    levels->OnLevelStart.Add(this, [this] { Started(); });
    levels->OnLevelWin.Add(this, [this] { Finished(true); });
    levels->OnLevelLose.Add(this, [this] { Finished(false); });
}

void RunSummary::Started() {
    Row row;
    if (const LevelManager* levels = LevelManager::Instance()) row.level = levels->Level();
    // The contents must catch up with the world before Level() is asked for the new level's
    // object.
    contents_.Follow(world_);
    if (const GameObject* level = contents_.Level()) row.levelTemplate = level->Name();
    if (const SkinsManager* skins = SkinsManager::Instance(); skins && skins->ActiveSkin())
        row.skin = skins->ActiveSkin()->Name();
    startedAt_ = world_.GetTime().TimeSinceStart();
    rows_.push_back(std::move(row));
    // An index rather than a pointer, because a later push_back may move the rows.
    open_ = static_cast<int>(rows_.size()) - 1;
}

// A result with no open row is ignored, so a second win or loss for the same level changes
// nothing.
void RunSummary::Finished(bool won) {
    if (open_ < 0) return;
    rows_[static_cast<std::size_t>(open_)].result = won ? "won" : "lost";
    Stop();
}

// Leaves the result alone: a row closed by Finished already has one, any other keeps its default.
// Repeated calls do nothing, since open_ is -1 after the first.
void RunSummary::Stop() {
    if (open_ < 0) return;
    Row& row = rows_[static_cast<std::size_t>(open_)];
    if (const ScoreManager* score = ScoreManager::Instance()) row.score = score->Score();
    row.seconds = world_.GetTime().TimeSinceStart() - startedAt_;
    open_ = -1;
}

void RunSummary::DrawProgress(std::FILE* terminal, int levelsDone) {
    constexpr int kWidth = 30;
    // With 5 levels and 2 done, 2 * 30 / 5 gives 12 marks and 18 dots. The cap keeps the dot count
    // from going negative when more levels are done than asked for, and the test avoids a division
    // by zero.
    const int filled = levels_ > 0 ? std::min(kWidth, levelsDone * kWidth / levels_) : kWidth;
    // Packs bar length and level count into one number, 1200002 for the case above, so a change in
    // either one redraws. They stay distinct while levelsDone is below 100000.
    const int state = filled * 100000 + levelsDone;
    if (state == drawn_) return;
    drawn_ = state;
    std::fprintf(terminal, "\r[%s%s] %d/%d levels", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, '.').c_str(), levelsDone, levels_);
    std::fflush(terminal);
}

void RunSummary::ClearProgress(std::FILE* terminal) {
    if (drawn_ < 0) return;
    std::fputs("\r\033[K", terminal);
    std::fflush(terminal);
    // No drawn state is negative, so the next DrawProgress is sure to draw.
    drawn_ = -1;
}

void RunSummary::EndProgress(std::FILE* terminal) {
    if (drawn_ < 0) return;
    std::fputc('\n', terminal);
    std::fflush(terminal);
}

std::string RunSummary::Table(const std::filesystem::path& analytics) const {
    // The starting widths are the lengths of the headings "template" and "skin", so a column is
    // never narrower than its title.
    std::size_t templateWidth = 8;
    std::size_t skinWidth = 4;
    for (const Row& r : rows_) {
        templateWidth = std::max(templateWidth, r.levelTemplate.size());
        skinWidth = std::max(skinWidth, r.skin.size());
    }
    std::string out;
    char line[512];
    std::snprintf(line, sizeof line, "%5s  %-*s  %-10s  %5s  %7s  %-*s\n", "level",
                  static_cast<int>(templateWidth), "template", "result", "score", "time",
                  static_cast<int>(skinWidth), "skin");
    out += line;
    for (const Row& r : rows_) {
        std::snprintf(line, sizeof line, "%5d  %-*s  %-10s  %5d  %6.1fs  %-*s\n", r.level,
                      static_cast<int>(templateWidth), r.levelTemplate.c_str(), r.result.c_str(),
                      r.score, r.seconds, static_cast<int>(skinWidth), r.skin.c_str());
        out += line;
    }
    out += analytics.empty() ? std::string("analytics: none written\n")
                             : "analytics: " + analytics.string() + "\n";
    return out;
}

std::string RunSummary::Json(const std::filesystem::path& analytics) const {
    // Made an array explicitly so that a run without levels gives [] and not null; the ordered
    // type keeps the keys as written here.
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const Row& r : rows_) {
        levels.push_back({{"level", r.level},
                          {"template", r.levelTemplate},
                          {"result", r.result},
                          {"score", r.score},
                          {"seconds", std::round(r.seconds * 1000.0) / 1000.0},
                          {"skin", r.skin}});
    }
    nlohmann::ordered_json doc = {{"levels", levels}};
    doc["analytics"] = analytics.empty() ? nlohmann::ordered_json(nullptr)
                                         : nlohmann::ordered_json(analytics.string());
    return doc.dump(2) + "\n";
}

}  // namespace duorun::app
