// Pictures of what the game shows beyond its meshes and screens, drawn as the program draws
// them: the win's confetti in the three colours the skin gives it (taken with the program's own
// --screenshot command), and the preloader's scene before the game scene is there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "front/frame_renderer.h"
#include "front/sdl_window.h"
#include "front/text_atlas.h"
#include "game/game_session.h"
#include "host/core/game_object.h"
#include "host/core/preferences.h"
#include "host/core/world.h"
#include "host/ui/rect_transform.h"
#include "host/ui/text_label.h"
#include "pictures/offscreen_suite.h"
#include "skins/skins_manager.h"
#include "support/run_command.h"
#include "ui/preloader_manager.h"

namespace duorun {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb ToRgb(const Color& c) {
    const auto channel = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

struct Png {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // Pixels within `tolerance` of `colour` on every channel.
    int CountNear(const Rgb& colour, int tolerance = 6) const {
        int n = 0;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
            if (std::abs(rgba[i] - colour.r) <= tolerance &&
                std::abs(rgba[i + 1] - colour.g) <= tolerance &&
                std::abs(rgba[i + 2] - colour.b) <= tolerance)
                ++n;
        return n;
    }
};

// The game's picture after `frames` frames with the good bot, by the program's own command.
Png Screenshot(int width, int height, int frames) {
    const std::string binary = duorun::testing::DuorunBinary();
    if (binary.empty()) {
        ADD_FAILURE() << "DUORUN_BINARY is not set";
        return {};
    }
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("duorun-effects-" + std::to_string(::getpid()) + "-" + std::to_string(frames) + ".png");
    const auto run = duorun::testing::RunCommand(
        binary + " --screenshot " + file.string() + " --bot good --frames " +
        std::to_string(frames) + " --size " + std::to_string(width) + "x" + std::to_string(height));
    EXPECT_EQ(run.exitCode, 0) << run.out;
    Png png;
    int channels = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &png.width, &png.height, &channels, 4);
    std::filesystem::remove(file);
    if (!pixels) {
        ADD_FAILURE() << "no picture: " << run.out;
        return {};
    }
    png.rgba.assign(pixels, pixels + static_cast<std::size_t>(png.width) * png.height * 4);
    stbi_image_free(pixels);
    return png;
}

// The confetti's colours in the skin the first level shows.
std::array<Rgb, 3> ConfettiColours() {
    World world;
    world.SetPreferences(std::make_unique<MemoryPreferences>());
    GameSession session(world, {});
    world.Step(kFrame);
    const SkinsManager* skins = world.FindFirstObjectOfType<SkinsManager>();
    EXPECT_NE(skins, nullptr);
    std::array<Rgb, 3> colours{};
    if (!skins || !skins->ActiveSkin()) return colours;
    for (int i = 0; i < 3; ++i) {
        const SkinTag tag("Confetti" + std::to_string(i + 1), SkinTag::SkinTagType::Color);
        const Color c = skins->ActiveSkin()->GetColor(tag);
        EXPECT_GT(c.a, 0.0f) << "the skin has no colour for " << tag.Name();
        colours[static_cast<std::size_t>(i)] = ToRgb(c);
    }
    return colours;
}

TEST(EffectPictures, TheWinShowsTheConfettiInTheSkinsColours) {
    const std::array<Rgb, 3> colours = ConfettiColours();
    // The good bot wins the first level at about frame 1727; the confetti is up half a second
    // later. In the finish stage before it, none of its colours is on the screen.
    const Png before = Screenshot(270, 480, 1690);
    const Png win = Screenshot(270, 480, 1760);
    ASSERT_FALSE(win.rgba.empty());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Rgb& c = colours[i];
        const std::string what = "confetti colour " + std::to_string(i + 1) + " (" +
                                 std::to_string(c.r) + ", " + std::to_string(c.g) + ", " +
                                 std::to_string(c.b) + ")";
        EXPECT_GT(win.CountNear(c), 300) << what << ": not on the win screen";
        EXPECT_LT(before.CountNear(c), 20) << what << ": already there before the win";
    }
}

// ---- the preloader ---------------------------------------------------------------------------

TEST(EffectPictures, TheProgramsFirstPictureIsThePreloader) {
    // The first frame, before the game scene has come: the preloader's white text on the clear
    // colour, and nothing of the game.
    const Png first = Screenshot(180, 320, 1);
    ASSERT_FALSE(first.rgba.empty());
    int dark = 0, light = 0;
    for (std::size_t i = 0; i + 3 < first.rgba.size(); i += 4) {
        const int sum = first.rgba[i] + first.rgba[i + 1] + first.rgba[i + 2];
        if (sum < 30) ++dark;
        if (sum > 700) ++light;
    }
    const int pixels = first.width * first.height;
    EXPECT_GT(dark, pixels * 8 / 10) << "the game's scene shows already";
    EXPECT_GT(light, 100) << "no LOADING text";
}

constexpr int kWidth = 360;
constexpr int kHeight = 640;

using PreloaderPicture = OffscreenSuite<kWidth, kHeight>;

TEST_F(PreloaderPicture, ItsLoadingTextIsDrawnBeforeTheGameSceneIsThere) {
    World world;
    world.SetPreferences(std::make_unique<MemoryPreferences>());
    GameSession::Options options;
    options.startAtPreloader = true;
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    GameSession session(world, options);
    TextLabel* loading = nullptr;
    for (int i = 0; i < 10 && !loading; ++i) {
        world.Step(kFrame);
        if (world.FindFirstObjectOfType<PreloaderManager>())
            world.ForEachActiveObject([&](GameObject& o) {
                TextLabel* label = o.GetComponent<TextLabel>();
                if (label && label->Text() == "LOADING") loading = label;
                return loading != nullptr;
            });
    }
    ASSERT_NE(loading, nullptr) << "no preloader scene with its LOADING text";
    ASSERT_FALSE(session.Ready()) << "the game scene came at once: nothing to see of the preloader";

    // Drawn with its text and without: they differ, in light text pixels, inside its label.
    const Rect where = loading->GetGameObject().GetComponent<RectTransform>()->ScreenRect();
    const std::vector<std::uint8_t> with = Draw(world);
    loading->SetText("");
    const std::vector<std::uint8_t> without = Draw(world);
    int light = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
            if (with[i] == without[i] && with[i + 1] == without[i + 1] &&
                with[i + 2] == without[i + 2])
                continue;
            const Vector2 point(static_cast<float>(x) + 0.5f,
                                static_cast<float>(kHeight - y) - 0.5f);
            if (!where.Contains(point)) ++outside;
            if (with[i] + with[i + 1] + with[i + 2] > 600) ++light;
        }
    EXPECT_GT(light, 200) << "the LOADING text is not drawn";
    EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace duorun
