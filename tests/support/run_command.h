// Running the duorun program from a test: a shell command line, its exit code and its output.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace duorun::testing {

struct CommandResult {
    // the exit code / -1 when the command did not exit normally or could not start
    int exitCode = -1;
    // standard output, with standard error folded in
    std::string out;
};

// Runs `command` through the shell with standard error folded into the output.
inline CommandResult RunCommand(const std::string& command) {
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {-1, "popen failed"};
    CommandResult result;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        result.out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The duorun program under test, as ctest names it / empty when it does not.
inline std::string DuorunBinary() {
    const char* binary = std::getenv("DUORUN_BINARY");
    return binary ? binary : "";
}

}  // namespace duorun::testing
