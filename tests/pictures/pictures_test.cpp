// Pictures of the game drawn with GL in a hidden window (under Xvfb with Mesa's software
// renderer in the test suite): the shipped game appears, both halves' colours show, the
// score is written on screen, and the same seed draws the same picture. Also the program's
// own --screenshot command.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "front/frame_renderer.h"
#include "front/gl.h"
#include "front/sdl_window.h"
#include "front/text_atlas.h"
#include "game/game_session.h"
#include "game/runner_bot.h"
#include "host/core/game_object.h"
#include "host/core/preferences.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/render/camera.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "host/render/particle_system.h"
#include "host/render/particle_system_renderer.h"
#include "host/render/render_settings.h"
#include "host/render/shader_property.h"
#include "host/ui/rect_transform.h"
#include "host/ui/text_label.h"
#include "pictures/offscreen_suite.h"
#include "support/run_command.h"
#include "ui/score_panel.h"

namespace duorun {
namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;
constexpr float kFrame = 1.0f / 60.0f;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // Pixels whose colour `match` accepts.
    template <class F>
    int Count(F&& match) const {
        int n = 0;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
            if (match(rgba[i], rgba[i + 1], rgba[i + 2])) ++n;
        return n;
    }
};

// The look of the two halves' materials under any light: green clearly above red and blue;
// yellow with red and green well above blue.
bool Greenish(int r, int g, int b) {
    return g > r + 60 && g > b + 40;
}
bool Yellowish(int r, int g, int b) {
    return r > 150 && g > 110 && b < 90 && r - b > 110;
}

class Pictures : public OffscreenSuite<kWidth, kHeight> {
protected:
    // Plays `frames` frames of the shipped game with the good bot, then draws; `beforeDraw`
    // may change the world first.
    template <class F>
    static Picture Play(int frames, int seed, F&& beforeDraw) {
        World world;
        world.SetPreferences(std::make_unique<MemoryPreferences>());
        GameSession::Options options;
        options.seed = seed;
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        GameSession session(world, options);
        RunnerBot bot(world, {});
        for (int i = 0; i < frames; ++i) {
            bot.BeforeStep();
            world.Step(kFrame);
        }
        beforeDraw(world);
        return Picture{kWidth, kHeight, Draw(world)};
    }
    static Picture Play(int frames, int seed) {
        return Play(frames, seed, [](World&) {});
    }
};

TEST_F(Pictures, TheRunIsDrawnWithBothHalvesColours) {
    const Picture p = Play(150, 1);
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        colours.insert(p.rgba[i] << 16 | p.rgba[i + 1] << 8 | p.rgba[i + 2]);
    EXPECT_GT(colours.size(), 200u) << "the picture is blank or nearly so";
    EXPECT_GT(p.Count(Greenish), 200) << "no green half to be seen";
    EXPECT_GT(p.Count(Yellowish), 200) << "no yellow half to be seen";
}

TEST_F(Pictures, TheScoreIsWrittenOnTheScreen) {
    // The same frame drawn with the score label's text and without it: they differ inside the
    // label's rectangle, in light (text) and dark (outline) pixels.
    Rect where;
    const auto withText = Play(150, 1, [&](World& world) {
        ScorePanel* panel = world.FindFirstObjectOfType<ScorePanel>();
        ASSERT_NE(panel, nullptr) << "the game scene has no score panel";
        TextLabel* label = panel->ScoreText.Get();
        ASSERT_NE(label, nullptr);
        label->SetText("12345");
        where = label->GetGameObject().GetComponent<RectTransform>()->ScreenRect();
    });
    const auto without = Play(150, 1, [](World& world) {
        world.FindFirstObjectOfType<ScorePanel>()->ScoreText.Get()->SetText("");
    });
    int light = 0, dark = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
            if (withText.rgba[i] == without.rgba[i] &&
                withText.rgba[i + 1] == without.rgba[i + 1] &&
                withText.rgba[i + 2] == without.rgba[i + 2])
                continue;
            // rows from the top; the UI's y runs from the bottom
            const Vector2 point(static_cast<float>(x) + 0.5f,
                                static_cast<float>(kHeight - y) - 0.5f);
            if (!where.Contains(point)) {
                ++outside;
                continue;
            }
            const int sum = withText.rgba[i] + withText.rgba[i + 1] + withText.rgba[i + 2];
            if (sum > 600) ++light;
            if (sum < 150) ++dark;
        }
    EXPECT_GT(light, 100) << "no white text in the score label";
    EXPECT_GT(dark, 30) << "no dark outline around the score";
    EXPECT_EQ(outside, 0) << "the text spills out of its label";
}

TEST_F(Pictures, TheSameSeedDrawsTheSamePicture) {
    const Picture a = Play(200, 7);
    const Picture b = Play(200, 7);
    EXPECT_TRUE(a.rgba == b.rgba) << "two runs with the same seed drew different pictures";
}

// ---- the program's --screenshot command --------------------------------------------------

using duorun::testing::CommandResult;

CommandResult Duorun(const std::string& args) {
    const std::string binary = duorun::testing::DuorunBinary();
    if (binary.empty()) return {-1, "DUORUN_BINARY is not set"};
    return duorun::testing::RunCommand(binary + " " + args);
}

// Frames drawn off-screen one after another, as --screenshot does (here on the start screen,
// nobody playing): each frame is ended, so that the driver holds at most one frame's commands
// and buffers. A fence placed after each frame tells how many frames are still queued; before
// frames were ended none was ever drawn until the picture was read, and the driver kept every
// frame's vertex buffers (0.7 MB a frame at 720x1280).
TEST_F(Pictures, FramesDrawnOffScreenAreEndedSoAtMostOneStaysQueued) {
    World world;
    world.SetPreferences(std::make_unique<MemoryPreferences>());
    GameSession::Options options;
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    GameSession session(world, options);
    target->Bind();
    front::FrameRenderer renderer(*atlas);
    std::vector<GLsync> frames;
    int mostQueued = 0;
    for (int i = 0; i < 200; ++i) {
        world.Step(kFrame);
        renderer.Draw(world, kWidth, kHeight);
        frames.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
        renderer.EndFrame();
        int queued = 0;
        for (GLsync frame : frames) {
            GLint status = GL_SIGNALED;
            glGetSynciv(frame, GL_SYNC_STATUS, 1, nullptr, &status);
            queued += status != GL_SIGNALED;
        }
        mostQueued = std::max(mostQueued, queued);
        EXPECT_EQ(queued, renderer.FramesInFlight());
    }
    for (GLsync frame : frames) glDeleteSync(frame);
    EXPECT_LE(mostQueued, 1);
}

// Fog of each mode fades what is drawn towards the fog's colour by the share its distance gives:
// a lit box and an unlit particle ten units ahead (small, so that the distance across each is
// about the same), each drawn with the fog and without.
TEST_F(Pictures, FogOfEachModeFadesMeshesAndEffectsByTheirDistance) {
    const auto scene = [](World& world, bool effect) {
        GameObject& eye = world.CreateObject("Camera");
        eye.SetTag(Camera::kMainCameraTag);
        eye.AddComponent<Camera>();
        GameObject& thing = world.CreateObject("Thing");
        thing.GetTransform().SetPosition({0, 0, 10});
        auto material = std::make_shared<Material>();
        material->SetColor(ShaderProperty::kBaseColor, {0.9f, 0.6f, 0.1f, 1.0f});
        if (effect) {
            ParticleSystem& system = thing.AddComponent<ParticleSystem>();
            system.SetEmissionRate(0.0f);
            system.SetBursts({{0.0f, 1}});
            system.SetStartSpeed(0.0f);
            system.SetStartSize(0.5f);
            system.SetStartColor({1.0f, 1.0f, 1.0f, 1.0f});
            thing.AddComponent<ParticleSystemRenderer>().SetSharedMaterial(material);
        } else {
            MeshRenderer& box = thing.AddComponent<MeshRenderer>();
            box.SetMeshSize({0.5f, 0.5f, 0.02f});
            box.SetSharedMaterial(material);
        }
        world.Step(kFrame);
    };
    const Color fog{0.1f, 0.2f, 0.8f, 1.0f};
    constexpr float kDensity = 0.08f;
    const struct {
        FogMode mode;
        float share;  // at the distance of 10
    } modes[] = {
        {FogMode::Linear, (10.0f - 4.0f) / (20.0f - 4.0f)},
        {FogMode::Exponential, 1.0f - std::exp(-kDensity * 10.0f)},
        {FogMode::ExponentialSquared, 1.0f - std::exp(-(kDensity * 10.0f) * (kDensity * 10.0f))}};
    for (const bool effect : {false, true}) {
        World world;
        scene(world, effect);
        RenderSettings& settings = world.Get<RenderSettings>();
        settings.SetFogColor(fog);
        settings.SetFogDensity(kDensity);
        settings.SetFogStartDistance(4.0f);
        settings.SetFogEndDistance(20.0f);
        const std::size_t centre =
            (static_cast<std::size_t>(kHeight / 2) * kWidth + kWidth / 2) * 4;
        const std::vector<std::uint8_t> clear = Draw(world);
        for (const auto& m : modes) {
            settings.SetFog(true);
            settings.SetFogMode(m.mode);
            const std::vector<std::uint8_t> fogged = Draw(world);
            settings.SetFog(false);
            const float want[3] = {fog.r, fog.g, fog.b};
            for (int c = 0; c < 3; ++c) {
                const float expected =
                    clear[centre + c] * (1.0f - m.share) + want[c] * 255.0f * m.share;
                EXPECT_NEAR(fogged[centre + c], expected, 4.0f)
                    << (effect ? "particle" : "box") << ", mode " << static_cast<int>(m.mode)
                    << ", channel " << c;
            }
        }
    }
}

// A see-through effect is blended over what lies behind it, whatever blending the context was
// left with: a half-transparent white particle over a black background is mid grey.
TEST_F(Pictures, ASeeThroughEffectIsBlendedOverWhatIsBehindIt) {
    World world;
    GameObject& eye = world.CreateObject("Camera");
    eye.SetTag(Camera::kMainCameraTag);
    eye.AddComponent<Camera>().SetBackgroundColor({0, 0, 0, 1});
    GameObject& spark = world.CreateObject("Spark");
    spark.GetTransform().SetPosition({0, 0, 10});
    ParticleSystem& system = spark.AddComponent<ParticleSystem>();
    system.SetEmissionRate(0.0f);
    system.SetBursts({{0.0f, 1}});
    system.SetStartSpeed(0.0f);
    system.SetStartSize(0.5f);
    system.SetStartColor({1.0f, 1.0f, 1.0f, 0.5f});
    spark.AddComponent<ParticleSystemRenderer>().SetSharedMaterial(std::make_shared<Material>());
    world.Step(kFrame);
    glBlendFunc(GL_ONE, GL_ZERO);
    const std::vector<std::uint8_t> rgba = Draw(world);
    const std::size_t centre = (static_cast<std::size_t>(kHeight / 2) * kWidth + kWidth / 2) * 4;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(rgba[centre + c], 128, 4) << "channel " << c;
}

// Two targets each keep the picture drawn into them: binding one sends the drawing there.
TEST_F(Pictures, EachOffScreenTargetKeepsWhatWasDrawnIntoIt) {
    front::OffscreenTarget red(16, 16), blue(16, 16);
    const auto fill = [](const front::OffscreenTarget& t, float r, float b) {
        t.Bind();
        glViewport(0, 0, 16, 16);
        glClearColor(r, 0, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    fill(red, 1, 0);
    fill(blue, 0, 1);
    red.Bind();
    std::uint8_t pixel[4] = {};
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[2], 0);
    target->Bind();
}

// A target drawn into and dropped gives its framebuffer and both its buffers back to the driver,
// and leaves the window's own framebuffer bound.
TEST_F(Pictures, AnOffScreenTargetGivesItsObjectsBackWhenItGoes) {
    GLint framebuffer = 0, color = 0, depth = 0;
    {
        front::OffscreenTarget other(64, 32);
        other.Bind();
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &color);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &depth);
        ASSERT_NE(framebuffer, 0);
        ASSERT_EQ(glIsRenderbuffer(static_cast<GLuint>(color)), GL_TRUE);
        ASSERT_EQ(glIsRenderbuffer(static_cast<GLuint>(depth)), GL_TRUE);
    }
    EXPECT_EQ(glIsFramebuffer(static_cast<GLuint>(framebuffer)), GL_FALSE);
    EXPECT_EQ(glIsRenderbuffer(static_cast<GLuint>(color)), GL_FALSE);
    EXPECT_EQ(glIsRenderbuffer(static_cast<GLuint>(depth)), GL_FALSE);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
}

TEST(ScreenshotCommand, WritesTheLastFrameAsAPicture) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("duorun-shot-" + std::to_string(::getpid()) + ".png");
    const CommandResult run =
        Duorun("--screenshot " + file.string() + " --frames 90 --bot good --size 180x320");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr) << "not a PNG file: " << file;
    EXPECT_EQ(w, 180);
    EXPECT_EQ(h, 320);
    std::set<std::uint32_t> colours;
    for (int i = 0; i < w * h; ++i)
        colours.insert(pixels[4 * i] << 16 | pixels[4 * i + 1] << 8 | pixels[4 * i + 2]);
    stbi_image_free(pixels);
    std::filesystem::remove(file);
    EXPECT_GT(colours.size(), 50u);
}

// A picture that cannot be what was asked is refused in one line, before the frames are
// played: a pause where no level is in play (the start screen) would show another screen, and
// a folder that is not there could never hold it.
TEST(ScreenshotCommand, APictureThatCannotBeTheOneAskedForIsRefusedInOneLine) {
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("duorun-refused-" + std::to_string(::getpid()) + ".png"))
                                 .string();
    struct Case {
        std::string args, said;
    };
    const Case cases[] = {
        {"--screenshot " + file + " --frames 10 --show pause",
         "--show pause: no level is in play after 10 frames"},
        {"--screenshot /nonexistent-folder/x.png --frames 100000",
         "cannot write the picture /nonexistent-folder/x.png"},
    };
    for (const Case& c : cases) {
        const CommandResult run = Duorun(c.args + " --size 180x320 2>&1");
        EXPECT_EQ(run.exitCode, 1) << run.out;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

TEST(WindowCommand, ClosingTheWindowQuitsWithTheProgressWritten) {
    // SDL turns the termination signal into the same quit event as the window's close button.
    const char* binary = std::getenv("DUORUN_BINARY");
    ASSERT_NE(binary, nullptr);
    const std::filesystem::path prefs = std::filesystem::temp_directory_path() /
                                        ("duorun-window-" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(prefs);
    // The signal is sent once the window is up (SDL listens for it from then on), however long
    // a loaded or instrumented build takes to get there; without xdotool, after two seconds.
    const std::string wait =
        "if command -v xdotool > /dev/null; then timeout 120 xdotool search --sync --name duorun"
        " > /dev/null; fi; sleep 2";
    const std::string script =
        std::string(binary) + " --window --bot good --size 180x320 --prefs " + prefs.string() +
        " > /dev/null 2>&1 & pid=$!; " + wait + "; kill -TERM $pid; wait $pid";
    const int status = std::system(script.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(std::filesystem::exists(prefs)) << "the preferences were not written on quit";
    std::filesystem::remove(prefs);
}

}  // namespace
}  // namespace duorun
