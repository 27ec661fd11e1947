// The run's summary: a table, or JSON on standard output alone, and the analytics file named.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "run_summary.h"

namespace duorun {
namespace {

namespace fs = std::filesystem;

// Standard output of duorun run headless with `args`; standard error is dropped.
std::string StandardOutput(const std::string& args) {
    // Failures come back as text that is neither JSON nor a table, so the calling test fails and
    // prints the reason. The exit code of the program is not passed on.
    const char* binary = std::getenv("DUORUN_BINARY");
    if (!binary) return "DUORUN_BINARY is not set";
    const std::string command = std::string(binary) + " --headless " + args + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "popen failed";
    std::string out;
    std::array<char, 4096> buffer{};
    // fread returns 0 at the end of the output, which ends the loop. Only the `n` bytes just read
    // are added, as the last block is seldom full.
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
    ::pclose(pipe);
    return out;
}

// Gives each test an empty directory for the preferences and for the analytics file the program
// puts beside them.
class RunSummaryCli : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("duorun-summary-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Prefs() const { return (dir / "prefs.json").string(); }

    fs::path dir;
};

TEST_F(RunSummaryCli, JsonAloneOnStandardOutputWithARowPerLevelAndTheAnalyticsFile) {
    const std::string out = StandardOutput("--prefs " + Prefs() + " --levels 2 --json");
    const nlohmann::json doc = nlohmann::json::parse(out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << out;
    ASSERT_EQ(doc["levels"].size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const nlohmann::json& row = doc["levels"][i];
        // The run starts without a preferences file, so the rows begin at level 1, and each win
        // leads to the next level.
        EXPECT_EQ(row["level"], static_cast<int>(i) + 1);
        EXPECT_EQ(row["result"], "won");
        EXPECT_GT(row["score"].get<int>(), 0);
        EXPECT_GT(row["seconds"].get<double>(), 1.0);
        EXPECT_FALSE(row["template"].get<std::string>().empty());
        EXPECT_FALSE(row["skin"].get<std::string>().empty());
    }
    EXPECT_EQ(doc["analytics"], (dir / "analytics.jsonl").string());
    // A start and a finish per level, in that order.
    std::ifstream in(dir / "analytics.jsonl");
    std::vector<std::string> events;
    // This parse throws on a malformed line, which fails the test, so each line has to be a JSON
    // document of its own.
    for (std::string line; std::getline(in, line);)
        events.push_back(nlohmann::json::parse(line)["event"]);
    EXPECT_EQ(events, (std::vector<std::string>{"level_start", "level_finish", "level_start",
                                                "level_finish"}));
}

TEST_F(RunSummaryCli, TheTableEndsTheRunAndNamesTheAnalyticsFile) {
    const std::string out = StandardOutput("--prefs " + Prefs() + " --levels 1 --bot poor");
    // The later searches start at the header, because the story of the run printed above it could
    // hold the same words, such as "lost".
    const auto header = out.find("level  template");
    ASSERT_NE(header, std::string::npos) << out;
    EXPECT_NE(out.find("result", header), std::string::npos);
    EXPECT_NE(out.find("lost", header), std::string::npos);
    EXPECT_NE(out.find("analytics: " + (dir / "analytics.jsonl").string()), std::string::npos);
    // Standard output is no terminal here: no progress bar anywhere.
    EXPECT_EQ(out.find("levels\r"), std::string::npos);
    // "] 0/1" would be the count beside a bar for a run of one level that has not finished any.
    EXPECT_EQ(out.find("] 0/1"), std::string::npos);
}

// However many levels a run plays, the summary keeps the first and the last rows and sums the
// ones between: the same room after 100,000 levels as after 50, and nothing lost from the sums.
TEST(RunRows, ALongRunKeepsTheFirstAndLastRowsAndSumsTheOnesBetween) {
    using app::RunRows;
    RunRows rows;
    constexpr long kLevels = 100000;
    long long totalScore = 0;
    for (long i = 0; i < kLevels; ++i) {
        // The row is handed out empty and filled in afterwards, so the sums can only be right if a
        // row is added to them when it leaves the kept ones, not when Add makes it.
        app::RunRow& row = rows.Add();
        row.level = static_cast<int>(i + 1);
        // Every fourth level is lost, so the rows between hold both results and the two counts
        // must add up.
        row.result = i % 4 == 0 ? "lost" : "won";
        row.score = static_cast<int>(i % 100);
        row.seconds = 2.0;
        totalScore += row.score;
        ASSERT_EQ(rows.Newest(), &row);
    }
    const std::vector<app::RunRow> kept = rows.Kept();
    // Kept returns the first rows followed directly by the last ones, and the index arithmetic
    // below relies on that order.
    ASSERT_EQ(kept.size(), RunRows::kFirstRows + RunRows::kLastRows);
    EXPECT_EQ(rows.Count(), kLevels);
    for (std::size_t i = 0; i < RunRows::kFirstRows; ++i) EXPECT_EQ(kept[i].level, i + 1);
    // The last block ends at level 100000: for its final index, kLastRows - 1, the formula gives
    // kLevels itself.
    for (std::size_t i = 0; i < RunRows::kLastRows; ++i)
        EXPECT_EQ(kept[RunRows::kFirstRows + i].level, kLevels - RunRows::kLastRows + i + 1);
    const RunRows::Omitted& between = rows.Between();
    const long omitted = kLevels - static_cast<long>(kept.size());
    EXPECT_EQ(between.levels, omitted);
    EXPECT_EQ(between.won + between.lost, omitted);
    long long keptScore = 0;
    for (const app::RunRow& r : kept) keptScore += r.score;
    // Each score must be counted exactly once, either in a kept row or in the sum between. The
    // scores run from 0 to 99 a thousand times, so the total is 4,950,000.
    EXPECT_EQ(between.score + keptScore, totalScore);
    EXPECT_DOUBLE_EQ(between.seconds, 2.0 * static_cast<double>(omitted));
}

// A run of more levels than the table keeps shows the first and last ones and one line between.
TEST_F(RunSummaryCli, ALongRunShowsTheFirstAndLastLevelsAndALineForTheOnesBetween) {
    // Three levels more than the kept rows leave exactly three for the line between, whatever the
    // two constants are.
    const int levels = static_cast<int>(app::RunRows::kFirstRows + app::RunRows::kLastRows) + 3;
    const std::string out =
        StandardOutput("--prefs " + Prefs() + " --levels " + std::to_string(levels) + " --json");
    const nlohmann::json doc = nlohmann::json::parse(out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << out;
    ASSERT_EQ(doc["levels"].size(), app::RunRows::kFirstRows + app::RunRows::kLastRows);
    // The level equals the number of levels played only because the run starts at 1 and wins each
    // one.
    EXPECT_EQ(doc["levels"].back()["level"], levels);
    EXPECT_EQ(doc["between"]["levels"], 3);
    EXPECT_EQ(doc["between"]["won"], 3);
    // Here the numbers are fixed: 45 levels with 5 between means 40 kept rows, so changing
    // kFirstRows or kLastRows may need a change here too. The preferences carry over from the run
    // above, which does not matter, as only counts are checked.
    const std::string table = StandardOutput("--prefs " + Prefs() + " --levels 45 --bot poor");
    EXPECT_NE(table.find("  ...  5 levels between: 0 won, 5 lost"), std::string::npos) << table;
}

}  // namespace
}  // namespace duorun
