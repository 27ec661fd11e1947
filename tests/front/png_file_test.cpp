// A picture is written to a temporary file made anew beside it and renamed over it: whatever
// had the temporary file's name is replaced, never written through or waited on. What is
// written reads back as the pixels given, and a write that fails leaves nothing behind.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "front/front_error.h"
#include "front/png_file.h"

namespace duorun::front {
namespace {

namespace fs = std::filesystem;

TEST(PngFile, ATemporaryNameTakenByAFifoOrALinkIsReplacedNotWrittenThrough) {
    const fs::path dir = fs::temp_directory_path() / ("duorun-png-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::vector<std::uint8_t> pixels(4 * 4 * 4, 200);
    const fs::path kept = dir / "kept.txt";
    std::ofstream(kept) << "mine";
    for (const char* kind : {"fifo", "link"}) {
        const fs::path picture = dir / (std::string(kind) + ".png");
        const fs::path partial = dir / (std::string(kind) + ".png.partial");
        if (std::string(kind) == "fifo")
            ASSERT_EQ(::mkfifo(partial.c_str(), 0644), 0);
        else
            fs::create_symlink(kept, partial);
        WritePng(picture, 4, 4, pixels);
        EXPECT_EQ(fs::symlink_status(picture).type(), fs::file_type::regular) << kind;
        EXPECT_GT(fs::file_size(picture), 8u) << kind;
        EXPECT_FALSE(fs::exists(fs::symlink_status(partial))) << kind;
    }
    std::ifstream in(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "mine");
    EXPECT_THROW(WritePng(dir / "none" / "x.png", 4, 4, pixels), FrontError);
    fs::remove_all(dir);
}

struct PngDir {
    PngDir() { fs::create_directories(path); }
    ~PngDir() { fs::remove_all(path); }
    const fs::path path =
        fs::temp_directory_path() / ("duorun-png-rw-" + std::to_string(::getpid()));
};

// Every pixel different, so that a row or a column out of place shows.
std::vector<std::uint8_t> Gradient(int width, int height) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                rgba.push_back(static_cast<std::uint8_t>(37 * x + 91 * y + 53 * c));
    return rgba;
}

std::string Refusal(const fs::path& path, int width, int height,
                    const std::vector<std::uint8_t>& rgba) {
    try {
        WritePng(path, width, height, rgba);
    } catch (const FrontError& e) {
        return e.what();
    }
    return "written";
}

TEST(PngFile, APictureReadsBackAsThePixelsGivenRowsFromTheTop) {
    const PngDir dir;
    for (const auto& [width, height] : {std::pair{5, 3}, std::pair{1, 4}, std::pair{6, 1}}) {
        const fs::path picture = dir.path / "read-back.png";
        const std::vector<std::uint8_t> pixels = Gradient(width, height);
        WritePng(picture, width, height, pixels);
        int w = 0, h = 0, channels = 0;
        stbi_uc* read = stbi_load(picture.c_str(), &w, &h, &channels, 4);
        ASSERT_NE(read, nullptr) << width << "x" << height << ": " << stbi_failure_reason();
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        EXPECT_EQ(std::vector<std::uint8_t>(read, read + pixels.size()), pixels)
            << width << "x" << height;
        stbi_image_free(read);
    }
    // readable by all, written by its owner, as files are made (the umask applied)
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat made {};
    ASSERT_EQ(::stat((dir.path / "read-back.png").c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0644u & ~mask);
}

TEST(PngFile, PixelsThatAreNotTheSizeGivenAreRefusedAndNothingIsWritten) {
    const PngDir dir;
    const fs::path picture = dir.path / "refused.png";
    const std::string refused =
        "cannot write the picture " + picture.string() + ": no pixels to write";
    const struct {
        int width, height;
        std::size_t bytes;
    } cases[] = {{0, 4, 0},
                 {4, 0, 0},
                 {-2, -2, 16},
                 {4, 4, 4 * 4 * 4 - 1},
                 {4, 4, 4 * 4 * 4 + 4},
                 {4, 2, 4 * 4 * 4},
                 {2, 4, 4 * 2 * 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(Refusal(picture, c.width, c.height, std::vector<std::uint8_t>(c.bytes, 9)),
                  refused)
            << c.width << "x" << c.height << ", " << c.bytes << " bytes";
        EXPECT_TRUE(fs::is_empty(dir.path));
    }
}

// A disk that fills up half way through (here: a limit on the size of the files the process
// writes) fails the picture with the system's reason, and neither the picture nor the temporary
// file is left; a picture already there is kept as it was.
TEST(PngFile, AWriteThatFailsHalfWayLeavesNoPictureAndSaysWhy) {
    const PngDir dir;
    const fs::path picture = dir.path / "full.png";
    std::ofstream(picture) << "the picture before";
    // noise does not compress, so the file outgrows the limit
    std::vector<std::uint8_t> noise(64 * 64 * 4);
    std::uint32_t state = 12345;
    for (std::uint8_t& b : noise)
        b = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 24);

    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string said = Refusal(picture, 64, 64, noise);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, signal);

    EXPECT_EQ(said, "cannot write the picture " + picture.string() + ": " + std::strerror(EFBIG));
    EXPECT_FALSE(fs::exists(dir.path / "full.png.partial"));
    std::ifstream in(picture);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the picture before");
}

}  // namespace
}  // namespace duorun::front
