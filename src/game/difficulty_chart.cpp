/*
 * Builds an SVG picture as one string, with a difficulty panel above a panel of score bars and a
 * length line. Both panels share the same columns, one per level, while each scale maps its values
 * to its own pixel range. SVG paints in document order, so the order of the appends decides what
 * lies on top: shading first, then grid, then data. The small helpers format numbers, escape text
 * and write single elements, and NiceStep picks the axis steps for the lower panel.
 */
#include "game/difficulty_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace duorun {
namespace {

// SVG's y grows downwards, so a panel's bottom is its larger number and values are subtracted from
// it. The plot is 820 wide, with margins at both sides for the axis labels.
constexpr double kWidth = 960, kHeight = 520;
constexpr double kLeft = 70, kRight = 890;
// the difficulty panel, then the score and length panel, top to bottom
constexpr double kTopA = 70, kBottomA = 270;
constexpr double kTopB = 310, kBottomB = 430;

const char* kDifficultyColour = "#c0392b";
const char* kScoreColour = "#5d8fc9";
const char* kLengthColour = "#e08e1b";
const char* kSpecialShade = "#e3f4e1";

std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// Works character by character, so the ampersands it writes are not escaped a second time. Level
// names pass through here, since a bare "<" or "&" would break the XML.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A round step for an axis that reaches `top` in about four steps.
double NiceStep(double top) {
    // Also keeps zero away from log10 below, so an axis without values gets step 1.
    if (!(top > 0)) return 1;
    const double raw = top / 4;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // For a top of 37, raw is 9.25 and power 1; 10 is the first multiple to reach it, so the step
    // is 10.
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * power >= raw) return m * power;
    return 10 * power;
}

// `text` is escaped but `extra` goes into the tag as it stands, so it must be ready-made
// attributes beginning with a space.
std::string Text(double x, double y, const std::string& text, const char* anchor = "middle",
                 const char* extra = "") {
    return "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" text-anchor=\"" + anchor + "\"" +
           extra + ">" + Escape(text) + "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, const char* stroke,
                 const char* extra = "") {
    return "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" +
           Num(y2) + "\" stroke=\"" + stroke + "\"" + extra + "/>\n";
}

}  // namespace

std::string DifficultyChartSvg(const std::vector<ChartLevel>& levels) {
    // At least one column, so that an empty list does not divide by zero; the axes are then still
    // drawn.
    const std::size_t n = std::max<std::size_t>(levels.size(), 1);
    const double column = (kRight - kLeft) / static_cast<double>(n);
    // The middle of a column: with 20 levels each is 41 wide, and the first centre lies at 90.5.
    auto centre = [&](std::size_t i) { return kLeft + column * (static_cast<double>(i) + 0.5); };

    std::string svg;
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(kWidth) + "\" height=\"" +
           Num(kHeight) + "\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(kHeight) +
           "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += Text(kLeft, 24, "Difficulty of levels 1 to " + std::to_string(levels.size()), "start",
                " font-size=\"16\" font-weight=\"bold\"");
    svg += Text(kLeft, 44,
                "share of late bots (reacting 0.2 to 0.8 s late) that lose the level; shaded: "
                "bonus levels",
                "start", " fill=\"#555\"");

    // Bonus levels, shaded across both panels.
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i].special)
            svg += "<rect x=\"" + Num(kLeft + column * static_cast<double>(i)) + "\" y=\"" +
                   Num(kTopA) + "\" width=\"" + Num(column) + "\" height=\"" +
                   Num(kBottomB - kTopA) + "\" fill=\"" + kSpecialShade + "\"/>\n";

    // The difficulty panel: 0 to 100 %.
    for (int pct = 0; pct <= 100; pct += 25) {
        // 25 % lands at 270 - 200 * 0.25 = 220.
        const double y = kBottomA - (kBottomA - kTopA) * pct / 100.0;
        svg += Line(kLeft, y, kRight, y, "#ddd");
        // The y of SVG text is its baseline, so 4 more brings the label about level with its grid
        // line.
        svg += Text(kLeft - 8, y + 4, std::to_string(pct) + " %", "end");
    }
    // Turns the label about its own anchor point, so the pivot in the transform must match the x
    // and y passed. The temporary string behind c_str() lives until the whole statement ends,
    // after Text has copied it.
    svg += Text(18, (kTopA + kBottomA) / 2, "difficulty", "middle",
                (" transform=\"rotate(-90 18 " + Num((kTopA + kBottomA) / 2) + ")\" fill=\"" +
                 kDifficultyColour + "\"")
                    .c_str());
    std::string points;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // A negative difficulty stands for no value. The level gets no point, and the line runs
        // straight from the neighbour before it to the one after.
        if (levels[i].difficulty < 0) continue;
        const double y = kBottomA - (kBottomA - kTopA) * levels[i].difficulty;
        points += Num(centre(i)) + "," + Num(y) + " ";
    }
    svg += "<polyline fill=\"none\" stroke=\"" + std::string(kDifficultyColour) +
           "\" stroke-width=\"2\" points=\"" + points + "\"/>\n";
    // A second pass, so that the dots lie over the finished line. The skip must match the one
    // above, or a dot would appear off the line, below the panel.
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (levels[i].difficulty < 0) continue;
        const double y = kBottomA - (kBottomA - kTopA) * levels[i].difficulty;
        svg += "<circle cx=\"" + Num(centre(i)) + "\" cy=\"" + Num(y) + "\" r=\"3.5\" fill=\"" +
               kDifficultyColour + "\"><title>level " + std::to_string(levels[i].level) + " (" +
               Escape(levels[i].name) + "): " + Num(levels[i].difficulty * 100) +
               " %</title></circle>\n";
    }

    // The score and length panel: score bars on the left axis, length on the right one.
    int topScore = 0;
    float topLength = 0;
    for (const ChartLevel& l : levels) {
        topScore = std::max(topScore, l.score);
        topLength = std::max(topLength, l.length);
    }
    const double scoreStep = NiceStep(topScore), lengthStep = NiceStep(topLength);
    // Rounds the top up to a whole number of steps: 37 with step 10 gives 40. When all scores are
    // zero the ceil gives 0, and the max with the step keeps the divisions by scoreTop valid.
    const double scoreTop = std::max(scoreStep, std::ceil(topScore / scoreStep) * scoreStep);
    const double lengthTop = std::max(lengthStep, std::ceil(topLength / lengthStep) * lengthStep);
    // The small allowance keeps the top mark when repeated adding of a fractional step ends
    // slightly above scoreTop.
    for (double v = 0; v <= scoreTop + 1e-9; v += scoreStep) {
        const double y = kBottomB - (kBottomB - kTopB) * v / scoreTop;
        svg += Line(kLeft, y, kRight, y, "#eee");
        svg += Text(kLeft - 8, y + 4, Num(v).substr(0, Num(v).find('.')), "end",
                    (std::string(" fill=\"") + kScoreColour + "\"").c_str());
    }
    // Labels only: the grid lines belong to the score axis, and the two axes may have different
    // numbers of steps.
    for (double v = 0; v <= lengthTop + 1e-9; v += lengthStep) {
        const double y = kBottomB - (kBottomB - kTopB) * v / lengthTop;
        svg += Text(kRight + 8, y + 4, Num(v).substr(0, Num(v).find('.')), "start",
                    (std::string(" fill=\"") + kLengthColour + "\"").c_str());
    }
    svg += Text(18, (kTopB + kBottomB) / 2, "score", "middle",
                (" transform=\"rotate(-90 18 " + Num((kTopB + kBottomB) / 2) + ")\" fill=\"" +
                 kScoreColour + "\"")
                    .c_str());
    svg += Text(kWidth - 14, (kTopB + kBottomB) / 2, "length (units)", "middle",
                (" transform=\"rotate(90 " + Num(kWidth - 14) + " " + Num((kTopB + kBottomB) / 2) +
                 ")\" fill=\"" + kLengthColour + "\"")
                    .c_str());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // A score of 20 under a top of 40 gives a bar 60 high. A rect grows downwards from its y,
        // so it starts that far above the panel's bottom.
        const double h = (kBottomB - kTopB) * levels[i].score / scoreTop;
        svg += "<rect x=\"" + Num(centre(i) - column * 0.35) + "\" y=\"" + Num(kBottomB - h) +
               "\" width=\"" + Num(column * 0.7) + "\" height=\"" + Num(h) + "\" fill=\"" +
               kScoreColour + "\"><title>level " + std::to_string(levels[i].level) + ": score " +
               std::to_string(levels[i].score) + "</title></rect>\n";
    }
    // The string still holds the difficulty points, which would otherwise be drawn into the length
    // line.
    points.clear();
    for (std::size_t i = 0; i < levels.size(); ++i)
        points += Num(centre(i)) + "," +
                  Num(kBottomB - (kBottomB - kTopB) * levels[i].length / lengthTop) + " ";
    svg += "<polyline fill=\"none\" stroke=\"" + std::string(kLengthColour) +
           "\" stroke-width=\"2\" points=\"" + points + "\"/>\n";

    // Along the bottom: level numbers every fifth level, and each level's template.
    svg += Line(kLeft, kBottomA, kRight, kBottomA, "#333");
    // Drawn after the bars, so the axis stays visible along their feet.
    svg += Line(kLeft, kBottomB, kRight, kBottomB, "#333");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const int level = levels[i].level;
        // Goes by the level's own number, not its place in the list, so a list of levels 7 to 12
        // is marked at 10 only.
        if (level == 1 || level % 5 == 0) {
            svg += Line(centre(i), kBottomB, centre(i), kBottomB + 5, "#333");
            svg += Text(centre(i), kBottomB + 18, std::to_string(level));
        }
        const double y = kBottomB + 26;
        // Anchored at its end and turned about that point, each name rises from the lower left to
        // finish under its column, which lets long names sit side by side.
        svg += Text(centre(i), y, levels[i].name, "end",
                    (" font-size=\"9\" fill=\"#666\" transform=\"rotate(-60 " + Num(centre(i)) +
                     " " + Num(y) + ")\"")
                        .c_str());
    }
    svg += Text((kLeft + kRight) / 2, kHeight - 6, "level", "middle");
    svg += "</svg>\n";
    return svg;
}

}  // namespace duorun
