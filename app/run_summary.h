// RunSummary: what the headless run tells at its end. It follows the level manager through the
// run and keeps one row per level played (level, template, result, score, time, skin); at the
// end it prints them as a table, or as JSON, with the analytics file the run wrote. While the
// run goes it can draw a progress bar on standard error.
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

class RunSummary {
public:
    struct Row {
        int level = 0;
        std::string levelTemplate;
        // "won", "lost", or "unfinished" when the run stopped first
        std::string result = "unfinished";
        int score = 0;
        // game seconds from the level's start to its result (or to the end of the run)
        double seconds = 0.0;
        std::string skin;
    };

    RunSummary(World& world, int levels);
    ~RunSummary();
    RunSummary(const RunSummary&) = delete;
    RunSummary& operator=(const RunSummary&) = delete;

    // Follows the level manager from now on (it must be there: the game scene is loaded).
    void Attach();
    // Ends the run: a level still being played keeps its score and time so far, unfinished.
    void Stop();
    // Redraws the progress bar on `terminal` (standard error when it is one) after a frame.
    void DrawProgress(std::FILE* terminal, int levelsDone);
    // Wipes the bar's line, so that another line can be printed there; the next frame draws
    // the bar again.
    void ClearProgress(std::FILE* terminal);
    // Ends the bar's line.
    void EndProgress(std::FILE* terminal);

    const std::vector<Row>& Rows() const { return rows_; }
    // The table, or the JSON document, with the analytics file (empty when none was written).
    std::string Table(const std::filesystem::path& analytics) const;
    std::string Json(const std::filesystem::path& analytics) const;

private:
    void Started();
    void Finished(bool won);

    World& world_;
    int levels_;
    LevelContents contents_;
    std::vector<Row> rows_;
    double startedAt_ = 0.0;
    // the row being played / -1 between levels
    int open_ = -1;
    // characters of the bar drawn last, so it is redrawn only when it changes
    int drawn_ = -1;
};

}  // namespace duorun::app
