// The program killed at random moments while it plays: the preferences file always parses, the
// stored level never goes back and temporary files do not pile up. `make test` kills it a few
// times; `make test-long` (DUORUN_KILL_ROUNDS=250) many times.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int EnvOr(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

// Starts the program playing many levels on `prefs`, its output thrown away.
pid_t StartDuorun(const std::string& binary, const fs::path& prefs, int levels) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        const std::string levelArg = std::to_string(levels);
        ::execl(binary.c_str(), binary.c_str(), "--headless", "--prefs", prefs.c_str(), "--levels",
                levelArg.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

int ExitCodeOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The stored level, or 0 before the first write. Fails the test when the file does not parse.
int StoredLevel(const fs::path& prefs) {
    if (!fs::exists(prefs)) return 0;
    std::ifstream in(prefs);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    EXPECT_TRUE(doc.is_object()) << "the file does not parse:\n" << text;
    if (!doc.is_object() || !doc.contains("Level")) return 0;
    EXPECT_TRUE(doc["Level"].is_number_integer()) << text;
    return doc["Level"].is_number_integer() ? doc["Level"].get<int>() : 0;
}

int TemporaryFiles(const fs::path& dir) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        count += entry.path().filename().string().find(".tmp-") != std::string::npos;
    return count;
}

TEST(KilledRun, ProgressSurvivesSigkillAtAnyMoment) {
    const char* binary = std::getenv("DUORUN_BINARY");
    ASSERT_NE(binary, nullptr) << "DUORUN_BINARY is not set";
    const int rounds = EnvOr("DUORUN_KILL_ROUNDS", 8);
    const unsigned seed = static_cast<unsigned>(EnvOr("DUORUN_KILL_SEED", std::random_device{}()));
    SCOPED_TRACE("DUORUN_KILL_SEED=" + std::to_string(seed));
    const fs::path dir = fs::temp_directory_path() / ("duorun-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path prefs = dir / "prefs.json";

    // One whole level sets the scale of the moments to kill at.
    const auto start = Clock::now();
    ASSERT_EQ(ExitCodeOf(StartDuorun(binary, prefs, 1)), 0);
    const auto level = Clock::now() - start;
    int stored = StoredLevel(prefs);
    ASSERT_EQ(stored, 2);

    std::mt19937 random(seed);
    std::uniform_int_distribution<long> moment(
        0, 3 * std::chrono::duration_cast<std::chrono::microseconds>(level).count());
    for (int round = 0; round < rounds; ++round) {
        const pid_t pid = StartDuorun(binary, prefs, 1000);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(pid, SIGKILL);
        ExitCodeOf(pid);
        const int now = StoredLevel(prefs);
        ASSERT_GE(now, stored) << "round " << round << ": the stored level went back";
        stored = now;
        // The killed run's write in flight may leave one; the next start removes it.
        ASSERT_LE(TemporaryFiles(dir), 1) << "round " << round;
    }

    ASSERT_EQ(ExitCodeOf(StartDuorun(binary, prefs, 1)), 0);
    EXPECT_GT(StoredLevel(prefs), stored) << "a whole run after the kills still advances";
    EXPECT_EQ(TemporaryFiles(dir), 0);
    fs::remove_all(dir);
}

}  // namespace
