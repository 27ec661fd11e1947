// `duorun check`: proves every level template and the first levels as the selector serves them
// sound, prints a row per template and one line per failing level, and draws the difficulty
// chart when asked.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace duorun::app {

struct CheckOptions {
    // level numbers played as the selector serves them
    int levels = 50;
    // check only these templates / empty for all
    std::vector<std::string> only;
    // write the difficulty chart here / empty for none
    std::string chart;
};

// Adds the `check` command and its options to `app`; answers the command.
CLI::App* AddCheckCommand(CLI::App& app, CheckOptions& options);

// Runs the check of the content under the data folder; the program's exit code: 0 when every
// level is sound, 1 when one is not or the content cannot be loaded, 2 for options that do not
// go together.
int RunCheck(const CheckOptions& options);

}  // namespace duorun::app
