/*
 * Registers the `check` command with the parser and runs it. Parsing fills a CheckOptions, which
 * RunCheck turns into the settings of a LevelCheck. The reports that come back feed the optional
 * chart first, then the FAIL lines and the closing count. The exit code is 2 for options that
 * clash, 1 for a failing template, unreadable content or an unwritten chart, else 0.
 */
#include "check_command.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "game/difficulty_chart.h"
#include "game/game_session.h"
#include "game/level_check.h"

namespace duorun::app {

// The parser keeps references to the fields of `options` and writes them while it parses, so
// `options` must outlive the parse and is read only after it.
CLI::App* AddCheckCommand(CLI::App& app, CheckOptions& options) {
    CLI::App* check = app.add_subcommand(
        "check",
        "prove every level sound: the good bot wins each template at 10, 30, 60 and 240 fps and "
        "after ready-screen waits of 0 to 12 s, every pick-up is reachable, no obstacles stand "
        "too close; then the first levels are played as the selector serves them. One line per "
        "failing level, exit code 1 when any fails");
    // Both ends are allowed: 1 and 1000 pass, 0 and 1001 are refused at parsing.
    check
        ->add_option("--levels", options.levels,
                     "how many level numbers to play as the selector serves them (50)")
        ->check(CLI::Range(1, 1000));
    // Each use adds a name to the list. In a check, an empty answer accepts the value and any
    // other text is the error shown.
    check
        ->add_option("--template", options.only,
                     "check only the template of this name (repeatable); skips the served run")
        ->check([](const std::string& t) { return t.empty() ? "the value is empty" : ""; });
    // An empty path is refused here because RunCheck takes an empty `chart` to mean that no chart
    // was asked for.
    check
        ->add_option("--chart", options.chart,
                     "also draw the difficulty over the served levels into this SVG file")
        ->check([](const std::string& t) { return t.empty() ? "the value is empty" : ""; });
    return check;
}

int RunCheck(const CheckOptions& options) {
    if (!options.chart.empty() && !options.only.empty()) {
        std::fprintf(stderr,
                     "duorun: check --chart draws every level and cannot go with "
                     "--template\n");
        return 2;
    }
    // A steady clock keeps the elapsed time right even if the system time is changed during the
    // run.
    const auto start = std::chrono::steady_clock::now();
    LevelCheck::Options checkOptions;
    checkOptions.dataDir = GameSession::DefaultDataDir();
    checkOptions.levels = options.levels;
    checkOptions.only = options.only;
    checkOptions.progress = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        // Flushed line by line, so progress shows at once even when standard output is a pipe or a
        // file.
        std::fflush(stdout);
    };
    // Declared outside the try block because the counting after it still needs the reports.
    std::vector<TemplateReport> reports;
    try {
        const LevelCheck check(checkOptions);
        reports = check.Run();
        if (!options.chart.empty()) {
            std::vector<ChartLevel> chart;
            for (std::size_t i = 0; i < check.Served().size(); ++i) {
                ChartLevel level;
                // Level numbers start at 1 while the list starts at 0: entry 0 is level 1, entry
                // 49 is level 50.
                level.level = static_cast<int>(i) + 1;
                level.name = check.Served()[i];
                // Joins by template name, so a template served at several levels gives each of
                // them the same figures. A name without a report leaves these fields as ChartLevel
                // sets them.
                for (const TemplateReport& r : reports) {
                    if (r.name != level.name) continue;
                    level.special = r.special;
                    level.difficulty = r.difficulty;
                    level.score = r.score;
                    level.length = r.trackLength;
                }
                chart.push_back(level);
            }
            // Written whole beside its place, then moved there: a failed write leaves no half
            // picture behind.
            const std::string temporary = options.chart + ".part";
            {
                std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
                out << DifficultyChartSvg(chart);
                // Closing flushes what is still buffered, so a late write error, such as a full
                // disk, shows in the stream's state before the test below.
                out.close();
                if (!out) {
                    std::remove(temporary.c_str());
                    std::fprintf(stderr, "duorun: cannot write the chart %s\n",
                                 options.chart.c_str());
                    return 1;
                }
            }
            // The temporary name only adds a suffix to the path, so both names lie in the same
            // folder. The stream's block has ended by now, so the file is complete and closed.
            if (std::rename(temporary.c_str(), options.chart.c_str()) != 0) {
                std::remove(temporary.c_str());
                std::fprintf(stderr, "duorun: cannot write the chart %s\n", options.chart.c_str());
                return 1;
            }
            std::printf("chart: %s\n", options.chart.c_str());
        }
    } catch (const GameContentError& e) {
        std::fprintf(stderr, "duorun: cannot load the game: %s\n", e.what());
        return 1;
    }
    int failing = 0;
    for (const TemplateReport& r : reports) {
        if (r.failures.empty()) continue;
        // Counts templates, not single failures: a report with three failures adds 1 and prints
        // one line.
        ++failing;
        std::printf("FAIL %s\n", LevelCheck::FailureLine(r).c_str());
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("check: %zu templates, %d failing, in %.1f s\n", reports.size(), failing, seconds);
    // The count itself is not returned, since an exit status keeps only its low 8 bits and 256
    // failures would read as 0.
    return failing > 0 ? 1 : 0;
}

}  // namespace duorun::app
