// The difficulty chart of `duorun check --chart`: levels along, how hard each is above, and
// below it the score a level lets a player reach and its length, as one SVG picture written by
// hand (no plotting library).
#pragma once

#include <string>
#include <vector>

namespace duorun {

struct ChartLevel {
    int level = 0;
    // its template's name
    std::string name;
    // a special (bonus) level
    bool special = false;
    // 0 to 1 / negative when not measured
    float difficulty = -1.0f;
    // the score the good bot reaches
    int score = 0;
    // the track's length in units
    float length = 0.0f;
};

// The chart as the text of an SVG file.
std::string DifficultyChartSvg(const std::vector<ChartLevel>& levels);

}  // namespace duorun
