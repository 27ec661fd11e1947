// A picture is written to a temporary file made anew beside it and renamed over it: whatever
// had the temporary file's name is replaced, never written through or waited on.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace
}  // namespace duorun::front
