// RunSummary: what the headless run tells at its end. It follows the level manager through the
// run and keeps a row per level played (level, template, result, score, time, skin); at the
// end it prints them as a table, or as JSON, with the analytics file the run wrote. While the
// run goes it can draw a progress bar on standard error.
//
// However long the run, what it keeps stays the same size: the first kFirstRows rows, the last
// kLastRows rows, and one sum of the rows between them (RunRows).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/level_contents.h"

namespace duorun {
class World;
}

namespace duorun::app {

struct RunRow {
    int level = 0;
    std::string levelTemplate;
    // "won", "lost", "played" for an endless run that played its time, or "unfinished" when the
    // run stopped first
    std::string result = "unfinished";
    int score = 0;
    // game seconds from the level's start to its result (or to the end of the run)
    double seconds = 0.0;
    std::string skin;
};

// The rows of a run in a fixed room: the first kFirstRows, the last kLastRows, and the sum of
// the ones between (counted as they drop out of the last rows).
class RunRows {
public:
    static constexpr std::size_t kFirstRows = 20;
    static constexpr std::size_t kLastRows = 20;

    // The rows between the first and the last ones, summed.
    struct Omitted {
        long levels = 0;
        long won = 0;
        long lost = 0;
        long long score = 0;
        double seconds = 0.0;
    };

    RunRows();
    // Starts a new row and returns it; it stays valid until the next Add.
    RunRow& Add();
    // The row added last / null before the first.
    RunRow* Newest();
    // The kept rows in the order they were added.
    std::vector<RunRow> Kept() const;
    const Omitted& Between() const { return omitted_; }
    long Count() const { return count_; }

private:
    std::vector<RunRow> first_;
    // a ring of the last rows: `next_` is where the next one goes once it is full
    std::vector<RunRow> last_;
    std::size_t next_ = 0;
    Omitted omitted_;
    long count_ = 0;
};

class RunSummary {
public:
    using Row = RunRow;

    RunSummary(World& world, int levels);
    ~RunSummary();
    RunSummary(const RunSummary&) = delete;
    RunSummary& operator=(const RunSummary&) = delete;

    // Follows the level manager from now on (it must be there: the game scene is loaded).
    void Attach();
    // Ends the run: a level still being played keeps its score and time so far, with `result`
    // ("unfinished", or "played" where the run was asked for a time rather than for levels).
    void Stop(const char* result = "unfinished");
    // Redraws the progress bar on `terminal` (standard error when it is one) after a frame.
    void DrawProgress(std::FILE* terminal, int levelsDone);
    // Wipes the bar's line, so that another line can be printed there; the next frame draws
    // the bar again.
    void ClearProgress(std::FILE* terminal);
    // Ends the bar's line.
    void EndProgress(std::FILE* terminal);

    const RunRows& Rows() const { return rows_; }
    // The table, or the JSON document, with the analytics file (empty when none was written).
    std::string Table(const std::filesystem::path& analytics) const;
    std::string Json(const std::filesystem::path& analytics) const;

private:
    void Started();
    void Finished(bool won);

    World& world_;
    int levels_;
    LevelContents contents_;
    RunRows rows_;
    double startedAt_ = 0.0;
    // whether the newest row is being played
    bool open_ = false;
    // characters of the bar drawn last, so it is redrawn only when it changes
    int drawn_ = -1;
};

}  // namespace duorun::app
