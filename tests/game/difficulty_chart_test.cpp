// The difficulty chart's picture: a point per measured level, the bonus levels shaded, names
// written safely, and a picture even of nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/difficulty_chart.h"

namespace duorun {
namespace {

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(DifficultyChart, DrawsAPointPerMeasuredLevelAndShadesTheBonusLevels) {
    std::vector<ChartLevel> levels;
    for (int i = 1; i <= 10; ++i)
        levels.push_back({i, "Level<" + std::to_string(i) + ">", i % 5 == 0,
                          i == 3 ? -1.0f : 0.1f * static_cast<float>(i), 100 * i, 150.0f + i});
    const std::string svg = DifficultyChartSvg(levels);
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_EQ(Count(svg, "<circle"), 9) << "level 3 was not measured";
    EXPECT_EQ(Count(svg, "fill=\"#e3f4e1\""), 2) << "levels 5 and 10";
    EXPECT_EQ(Count(svg, "<title>level 4: score 400</title>"), 1);
    EXPECT_EQ(Count(svg, "Level&lt;7&gt;"), 2) << "its axis label and its point's title";
    EXPECT_EQ(svg.find("Level<"), std::string::npos);
    EXPECT_EQ(Count(svg, "<svg"), Count(svg, "</svg>"));
    EXPECT_NE(DifficultyChartSvg({}).find("</svg>"), std::string::npos);
}

// Levels not played yet score 0: the score axis then runs from 0 to 1 in one step, not in
// quarter steps that would all be labelled 0.
TEST(DifficultyChart, ScoresOfNothingGetAnAxisFromZeroToOne) {
    std::vector<ChartLevel> levels;
    for (int i = 1; i <= 3; ++i)
        levels.push_back({i, "L" + std::to_string(i), false, 0.2f, 0, 100});
    const std::string svg = DifficultyChartSvg(levels);
    EXPECT_EQ(Count(svg, "stroke=\"#eee\""), 2) << svg;
}

// The picture of a fixed chart as it was last looked at and found right (its layout, the
// points on the grid, the labels at 1 and every fifth level, the caption under the axis);
// after a deliberate change of the layout, write it anew with
// DUORUN_WRITE_DIFFICULTY_CHART=1 build/debug/test_game --gtest_filter='DifficultyChart.*'
// and look at it.
TEST(DifficultyChart, DrawsTheChartAsItWasLookedAt) {
    const std::string file = std::string(DUORUN_SOURCE_DIR) + "/tests/game/difficulty_chart.svg";
    std::vector<ChartLevel> levels;
    for (int i = 1; i <= 11; ++i)
        levels.push_back({i, "Level" + std::to_string(i), i == 6, 0.05f * static_cast<float>(i),
                          40 * i + (i % 3) * 25, 120.0f + 7.5f * static_cast<float>(i % 4)});
    const std::string svg = DifficultyChartSvg(levels);
    if (std::getenv("DUORUN_WRITE_DIFFICULTY_CHART")) std::ofstream(file) << svg;
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    const std::string looked((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    EXPECT_EQ(svg, looked);
}

}  // namespace
}  // namespace duorun
