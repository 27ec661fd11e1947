/*
 * Records one row per level played and turns the rows into a table or JSON. Level manager events
 * drive it: a start opens a row, a win or loss closes it, and Stop closes a row that is still
 * open. The open flag decides whether a closing call has any effect, so a start must come before a
 * result counts. Rows pass through a fixed-size store that folds older ones into a sum, and both
 * reports read that same store. The progress bar is separate and depends only on the counts given
 * to it.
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

RunRows::RunRows() {
    first_.reserve(kFirstRows);
    last_.reserve(kLastRows);
}

// Fills the first rows, then the ring, then reuses the ring's oldest slot. After 45 calls, rows 1
// to 20 are in first_, rows 21 to 25 are in the sum, and next_ is 5, the slot holding row 26.
RunRow& RunRows::Add() {
    ++count_;
    if (first_.size() < kFirstRows) return first_.emplace_back();
    if (last_.size() < kLastRows) return last_.emplace_back();
    // the oldest of the last rows drops out into the sum
    RunRow& oldest = last_[next_];
    ++omitted_.levels;
    // A row that was neither won nor lost still counts in levels, so won plus lost can be less
    // than levels.
    omitted_.won += oldest.result == "won";
    omitted_.lost += oldest.result == "lost";
    omitted_.score += oldest.score;
    omitted_.seconds += oldest.seconds;
    // The slot still holds the old row, so it is reset to the defaults, including the "unfinished"
    // result that Stop tests for.
    oldest = RunRow();
    next_ = (next_ + 1) % kLastRows;
    return oldest;
}

RunRow* RunRows::Newest() {
    // While the ring is filling, next_ is 0 and this gives the last element. Once it is full, this
    // is the slot before next_, and adding the size first keeps the unsigned index from wrapping
    // below zero.
    if (!last_.empty()) return &last_[(next_ + last_.size() - 1) % last_.size()];
    return first_.empty() ? nullptr : &first_.back();
}

std::vector<RunRow> RunRows::Kept() const {
    std::vector<RunRow> rows = first_;
    for (std::size_t i = 0; i < last_.size(); ++i)
        rows.push_back(last_[(next_ + i) % last_.size()]);
    return rows;
}

RunSummary::RunSummary(World& world, int levels) : world_(world), levels_(levels) {}

RunSummary::~RunSummary() {
    // The handlers capture this, so they must be gone before the object is.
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
    Row& row = rows_.Add();
    if (const LevelManager* levels = LevelManager::Instance()) row.level = levels->Level();
    // Follow comes first, so that Level is asked after the contents have been pointed at this
    // world.
    contents_.Follow(world_);
    if (const GameObject* level = contents_.Level()) row.levelTemplate = level->Name();
    if (const SkinsManager* skins = SkinsManager::Instance(); skins && skins->ActiveSkin())
        row.skin = skins->ActiveSkin()->Name();
    startedAt_ = world_.GetTime().TimeSinceStart();
    open_ = true;
}

void RunSummary::Finished(bool won) {
    if (!open_) return;
    // The result is set before Stop, whose default "unfinished" then leaves it alone.
    rows_.Newest()->result = won ? "won" : "lost";
    Stop();
}

void RunSummary::Stop(const char* result) {
    if (!open_) return;
    Row& row = *rows_.Newest();
    // a level that ended keeps its result
    if (row.result == "unfinished") row.result = result;
    if (const ScoreManager* score = ScoreManager::Instance()) row.score = score->Score();
    row.seconds = world_.GetTime().TimeSinceStart() - startedAt_;
    open_ = false;
}

void RunSummary::DrawProgress(std::FILE* terminal, int levelsDone) {
    constexpr int kWidth = 30;
    // With 10 levels and 3 done, 9 of 30 cells are filled. The cap holds the bar at full width,
    // and a total of zero or less gives a full bar without dividing.
    const int filled = levels_ > 0 ? std::min(kWidth, levelsDone * kWidth / levels_) : kWidth;
    // Joins cells and count into one number, such as 900003 for 9 cells and 3 levels, so a new
    // count redraws the bar even when no cell changes.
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
    // No drawn state equals -1, so the next DrawProgress paints even if the count is the same.
    drawn_ = -1;
}

void RunSummary::EndProgress(std::FILE* terminal) {
    if (drawn_ < 0) return;
    std::fputc('\n', terminal);
    std::fflush(terminal);
}

std::string RunSummary::Table(const std::filesystem::path& analytics) const {
    const std::vector<Row> rows = rows_.Kept();
    const RunRows::Omitted& between = rows_.Between();
    // The starting widths are the lengths of the headings "template" and "skin"; longer names
    // widen the columns.
    std::size_t templateWidth = 8;
    std::size_t skinWidth = 4;
    for (const Row& r : rows) {
        templateWidth = std::max(templateWidth, r.levelTemplate.size());
        skinWidth = std::max(skinWidth, r.skin.size());
    }
    std::string out;
    char line[512];
    std::snprintf(line, sizeof line, "%5s  %-*s  %-10s  %5s  %7s  %-*s\n", "level",
                  static_cast<int>(templateWidth), "template", "result", "score", "time",
                  static_cast<int>(skinWidth), "skin");
    out += line;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        // The sum is above zero only once the ring is full, so a row at this index exists and the
        // line lands between the two groups.
        if (i == RunRows::kFirstRows && between.levels > 0) {
            std::snprintf(line, sizeof line,
                          "  ...  %ld levels between: %ld won, %ld lost, score %lld, %.1fs\n",
                          between.levels, between.won, between.lost, between.score,
                          between.seconds);
            out += line;
        }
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
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const Row& r : rows_.Kept()) {
        levels.push_back({{"level", r.level},
                          {"template", r.levelTemplate},
                          {"result", r.result},
                          {"score", r.score},
                          {"seconds", std::round(r.seconds * 1000.0) / 1000.0},
                          {"skin", r.skin}});
    }
    const RunRows::Omitted& between = rows_.Between();
    nlohmann::ordered_json doc = {{"levels", levels}};
    // the levels played between the first rows and the last ones, summed
    doc["between"] = {{"levels", between.levels},
                      {"won", between.won},
                      {"lost", between.lost},
                      {"score", between.score},
                      {"seconds", std::round(between.seconds * 1000.0) / 1000.0}};
    // JSON null marks a run without an analytics file, where the table prints "none written".
    doc["analytics"] = analytics.empty() ? nlohmann::ordered_json(nullptr)
                                         : nlohmann::ordered_json(analytics.string());
    // A path need not be UTF-8 (JSON text must be): a byte that is not shows as U+FFFD.
    return doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace duorun::app
