// The difficulty chart's picture: a point per measured level, the bonus levels shaded, names
// written safely, and a picture even of nothing.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace duorun
