// Files taken in from outside: only a regular file is read, without blocking on a FIFO, and
// only up to its limit; the same for a file opened to append to.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <utility>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/core/input_file.h"

namespace duorun {
namespace {

namespace fs = std::filesystem;

class InputFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("duorun-input-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "plain.json") << "{}";
        ::mkfifo((dir / "fifo.json").c_str(), 0644);
        fs::create_symlink("/dev/zero", dir / "zero.json");
        fs::create_directories(dir / "folder.json");
        // a sparse file one byte beyond the limit: nothing of it is written to disk
        const int fd = ::open((dir / "big.json").c_str(), O_WRONLY | O_CREAT, 0644);
        EXPECT_EQ(::ftruncate(fd, kMaxContentFileBytes + 1), 0);
        ::close(fd);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(InputFiles, OnlyARegularFileWithinTheLimitIsRead) {
    const struct {
        const char* name;
        const char* error;
    } cases[] = {
        {"plain.json", ""},
        {"fifo.json", "it is not a regular file"},
        {"zero.json", "it is not a regular file"},
        {"folder.json", "it is a folder, not a regular file"},
        {"big.json", "it holds more than 16 MB"},
        {"missing.json", "No such file or directory"},
    };
    for (const auto& c : cases) {
        const InputFile file = ReadInputFile(dir / c.name, kMaxContentFileBytes);
        EXPECT_EQ(file.error, c.error) << c.name;
        EXPECT_EQ(file.bytes, file.Ok() ? "{}" : "") << c.name;
    }
    EXPECT_EQ(ReadInputFile("/dev/null", kMaxContentFileBytes).error, "it is not a regular file");
    // the limit is the file's own: at it a file is read, beyond it not
    EXPECT_TRUE(ReadInputFile(dir / "plain.json", 2).Ok());
    EXPECT_EQ(ReadInputFile(dir / "plain.json", 1).error, "it holds more than 1 byte");
    // what is no regular file is refused as such, whatever its size
    EXPECT_EQ(ReadInputFile(dir / "folder.json", 1).error, "it is a folder, not a regular file");
}

// A file longer than one read comes in whole, whatever an earlier call left in errno (an
// interrupted call elsewhere leaves EINTR behind).
TEST_F(InputFiles, AFileOfManyReadsComesInWholeWhateverErrnoHeldBefore) {
    std::string bytes;
    for (int i = 0; bytes.size() < 200000; ++i) bytes += std::to_string(i) + ",";
    { std::ofstream(dir / "long.json", std::ios::binary) << bytes; }
    errno = EINTR;
    const InputFile file = ReadInputFile(dir / "long.json", kMaxContentFileBytes);
    EXPECT_TRUE(file.Ok()) << file.error;
    EXPECT_EQ(file.bytes, bytes);
}

TEST_F(InputFiles, OnlyARegularFileIsOpenedToAppendTo) {
    const struct {
        const char* name;
        const char* error;
    } cases[] = {
        {"plain.json", ""},
        {"new.json", ""},
        {"fifo.json", "it is not a regular file"},
        {"zero.json", "it is not a regular file"},
        {"folder.json", "Is a directory"},
    };
    for (const auto& c : cases) {
        std::string error;
        const int fd = OpenAppendFile(dir / c.name, error);
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(fd >= 0, error.empty()) << c.name;
        if (fd < 0) continue;
        EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0)
            << c.name << ": the descriptor does not block";
        EXPECT_EQ(::write(fd, "\n", 1), 1);
        ::close(fd);
    }
    EXPECT_EQ(ReadInputFile(dir / "plain.json", 16).bytes, "{}\n");
    EXPECT_EQ(ReadInputFile(dir / "new.json", 16).bytes, "\n");
    EXPECT_EQ(fs::status(dir / "fifo.json").type(), fs::file_type::fifo);
    // A file made to append to is the user's to read and write, and nobody's to run.
    const fs::perms made = fs::status(dir / "new.json").permissions();
    EXPECT_EQ(made & (fs::perms::owner_read | fs::perms::owner_write),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(made & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec |
                      fs::perms::sticky_bit),
              fs::perms::none);
}

// Sizes in errors: whole megabytes and kilobytes by their unit, anything else in bytes.
TEST(InputFileSizes, AreDescribedInTheirLargestWholeUnit) {
    const std::pair<std::size_t, const char*> cases[] = {
        {0, "0 bytes"},        {1, "1 byte"},        {1000, "1000 bytes"},
        {1024, "1 KB"},        {1536, "1536 bytes"}, {3u << 10, "3 KB"},
        {1u << 20, "1 MB"},    {3u << 20, "3 MB"},   {(1u << 20) + 1024, "1025 KB"},
        {3u << 19, "1536 KB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(DescribeBytes(bytes), text) << bytes;
}

}  // namespace
}  // namespace duorun
