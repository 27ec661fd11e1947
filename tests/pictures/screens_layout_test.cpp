// Every screen fits every screen: the program's own pictures (--screenshot, which writes the
// layout file FILE.layout.json beside the picture) of the start screen, mid-play, the finish
// stage, the win and the loss screens, at phone and desktop sizes in portrait and landscape.
// From the layout file: every label lies inside the screen, no two labels overlap, and the
// score is written at least 3% of the screen's height high. From the picture: what each
// screen's own picture check asks (kScreens below; a check of the picture goes there).
//
// One test per size, so that ctest can spread them; the game plays at 10 frames a second
// (the simulation steps the same at every frame rate), which reaches the win in 32 s of play
// within 320 drawn frames.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <stb/stb_image.h>
#include <nlohmann/json.hpp>

#include "support/run_command.h"

namespace duorun {
namespace {

namespace fs = std::filesystem;

struct Item {
    std::string kind;
    std::string text;
    std::string name;
    double x = 0, y = 0, width = 0, height = 0;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    int Colours() const {
        std::set<std::uint32_t> seen;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
            seen.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
        return static_cast<int>(seen.size());
    }
    // The colours inside the pixel rectangle [x0, x1) x [y0, y1), clipped to the picture.
    std::set<std::uint32_t> ColoursIn(int x0, int y0, int x1, int y1) const {
        std::set<std::uint32_t> seen;
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
                seen.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
            }
        return seen;
    }
};

struct Shot {
    std::vector<Item> items;
    Picture picture;

    const Item* Named(const std::string& name) const {
        for (const Item& item : items)
            if (item.name == name) return &item;
        return nullptr;
    }
    const Item* Saying(const std::string& text) const {
        for (const Item& item : items)
            if (item.text == text) return &item;
        return nullptr;
    }
};

struct Screen {
    const char* name;
    // the program's options that play up to this screen
    const char* args;
    // a label only this screen shows / empty
    const char* shows;
    // whether the score is on screen
    bool score;
    // what the picture must show
    std::function<void(const Shot&)> picture;
};

void NotBlank(const Shot& shot) {
    EXPECT_GT(shot.picture.Colours(), 50) << "the picture is blank or nearly so";
}

// The look of the body's two halves: green clearly above red and blue; yellow with red and
// green well above blue.
bool OfTheBody(std::uint32_t rgb) {
    const int r = rgb >> 16 & 0xff, g = rgb >> 8 & 0xff, b = rgb & 0xff;
    return (g > r + 60 && g > b + 40) || (r > 150 && g > 110 && b < 90 && r - b > 110);
}

// The start screen's call to action is written below the body, not across it (on a tall
// phone the body sits higher on the screen than the middle of the screens' units suggests).
void TapToStartClearOfTheBody(const Shot& shot) {
    NotBlank(shot);
    const Item* label = shot.Saying("TAP TO START");
    ASSERT_NE(label, nullptr);
    int body = 0;
    for (std::uint32_t rgb : shot.picture.ColoursIn(
             static_cast<int>(label->x), static_cast<int>(label->y),
             static_cast<int>(label->x + label->width), static_cast<int>(label->y + label->height)))
        body += OfTheBody(rgb);
    EXPECT_EQ(body, 0) << "\"TAP TO START\" is written across the body";
}

// The program starts at the preloader, whose scene brings in the game's over the first two
// frames.
const Screen kScreens[] = {
    {"start", "--frames 10", "TAP TO START", false, TapToStartClearOfTheBody},
    {"mid-play", "--frames 150 --bot good", "Best: 15", true, NotBlank},
    {"finish stage", "--frames 252 --bot good", "Best: 92", true, NotBlank},
    {"win", "--frames 320 --bot good --stay-on-end-screen", "COMPLETE!", true, NotBlank},
    {"loss", "--frames 100 --bot poor --stay-on-end-screen", "FAILED!", true, NotBlank},
};

struct Size {
    int width;
    int height;
};

class ScreensLayout : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("duorun-layout-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(GetParam().width));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The picture and layout file of `screen`; empty when the program failed.
    Shot Take(const Screen& screen) {
        const Size size = GetParam();
        const fs::path png = dir / "shot.png";
        const std::string binary = duorun::testing::DuorunBinary();
        if (binary.empty()) {
            ADD_FAILURE() << "DUORUN_BINARY is not set";
            return {};
        }
        const duorun::testing::CommandResult run = duorun::testing::RunCommand(
            binary + " --screenshot " + png.string() + " --size " + std::to_string(size.width) +
            "x" + std::to_string(size.height) + " --frames-per-second 10 " + screen.args);
        if (run.exitCode != 0) {
            ADD_FAILURE() << screen.name << ": " << run.out;
            return {};
        }
        Shot shot;
        std::ifstream in(png.string() + ".layout.json");
        const nlohmann::json items = nlohmann::json::parse(in, nullptr, false);
        EXPECT_TRUE(items.is_array()) << screen.name << ": the layout file is no JSON list";
        if (items.is_array()) {
            for (const nlohmann::json& o : items)
                shot.items.push_back({o.value("kind", ""), o.value("text", ""), o.value("name", ""),
                                      o.value("x", 0.0), o.value("y", 0.0), o.value("width", 0.0),
                                      o.value("height", 0.0)});
        }
        int channels = 0;
        stbi_uc* pixels =
            stbi_load(png.c_str(), &shot.picture.width, &shot.picture.height, &channels, 4);
        EXPECT_NE(pixels, nullptr) << screen.name << ": not a PNG file";
        if (pixels) {
            shot.picture.rgba.assign(
                pixels, pixels + static_cast<std::size_t>(shot.picture.width) *
                                     static_cast<std::size_t>(shot.picture.height) * 4);
            stbi_image_free(pixels);
        }
        return shot;
    }

    fs::path dir;
};

// Half a pixel either way for the rounding of the file's numbers.
constexpr double kSlack = 0.5;

bool Overlap(const Item& a, const Item& b) {
    return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width &&
           a.y + kSlack < b.y + b.height && b.y + kSlack < a.y + a.height;
}

TEST_P(ScreensLayout, EveryScreenFitsWithoutOverlapsAndTheScoreIsLegible) {
    const Size size = GetParam();
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        const Shot shot = Take(screen);
        ASSERT_FALSE(shot.items.empty()) << "nothing of the screens is listed";
        EXPECT_EQ(shot.picture.width, size.width);
        EXPECT_EQ(shot.picture.height, size.height);
        if (*screen.shows) {
            EXPECT_NE(shot.Saying(screen.shows), nullptr) << "no \"" << screen.shows << "\"";
        }
        std::vector<const Item*> labels;
        for (const Item& item : shot.items) {
            EXPECT_TRUE(item.kind == "label" || item.kind == "button") << item.kind;
            if (item.kind != "label") continue;
            labels.push_back(&item);
            EXPECT_GE(item.x, -kSlack) << item.name << " \"" << item.text << "\"";
            EXPECT_GE(item.y, -kSlack) << item.name << " \"" << item.text << "\"";
            EXPECT_LE(item.x + item.width, size.width + kSlack)
                << item.name << " \"" << item.text << "\"";
            EXPECT_LE(item.y + item.height, size.height + kSlack)
                << item.name << " \"" << item.text << "\"";
        }
        for (std::size_t i = 0; i < labels.size(); ++i)
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(Overlap(*labels[i], *labels[j]))
                    << "\"" << labels[i]->text << "\" and \"" << labels[j]->text << "\" overlap";
        if (screen.score) {
            const Item* score = shot.Named("Score");
            ASSERT_NE(score, nullptr) << "no score label";
            EXPECT_GE(score->height, 0.03 * size.height) << "the score is written too small";
        }
        screen.picture(shot);
    }
}

// The settings open over the start screen on a panel that hides it: between the panel's title
// and its first button, where the start screen writes "DRAG TO STEER", the panel is one colour.
TEST_P(ScreensLayout, TheSettingsPanelHidesTheStartScreenBehindIt) {
    const Shot shot = Take({"settings", "--frames 10 --show settings", "SETTINGS", false, {}});
    const Item* title = shot.Saying("SETTINGS");
    const Item* sound = shot.Named("Sound");
    const Item* words = shot.Saying("DRAG TO STEER");
    ASSERT_TRUE(title && sound && words) << "the settings or the start screen is not listed";
    const int top = static_cast<int>(title->y + title->height) + 2;
    const int bottom = static_cast<int>(sound->y) - 2;
    ASSERT_GT(bottom, top) << "no room between the title and the first button";
    const std::set<std::uint32_t> colours = shot.picture.ColoursIn(
        static_cast<int>(words->x), top, static_cast<int>(words->x + words->width), bottom);
    EXPECT_EQ(colours.size(), 1u) << "the start screen shows through the settings panel";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreensLayout,
                         ::testing::Values(Size{450, 800}, Size{720, 1280}, Size{1170, 2532},
                                           Size{2532, 1170}, Size{844, 390}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace duorun
