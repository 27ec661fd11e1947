#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "host/content/asset_store.h"
#include "host/content/content.h"
#include "host/core/world.h"
#include "skins/skin.h"
#include "skins/skin_record.h"

namespace duorun {
namespace {

// Stored text is outside input: a number no double holds is refused like any other bad text.
TEST(SkinRecordHostile, ANumberBeyondADoubleIsRefusedAndTheSkinKept) {
    World world;
    Skin skin;
    const std::string before = SkinRecord::Write(skin);
    const std::optional<std::string> fault = SkinRecord::Read(
        R"({"Colors": [{"SkinTag": {"name": "X", "id": 1e400, "skinTagType": 0}}]})", skin,
        world.Get<AssetStore>());
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(*fault, "not JSON (a number out of range)");
    EXPECT_EQ(SkinRecord::Write(skin), before);
}

// A record nested far deeper than any skin is refused as a content file is, without
// exhausting the stack; at the limit the nesting itself is no fault.
TEST(SkinRecordHostile, NestingBeyondTheContentLimitIsRefusedAndTheSkinKept) {
    World world;
    Skin skin;
    const std::string before = SkinRecord::Write(skin);
    const auto nested = [](std::size_t depth) {
        return "{\"Colors\": " + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
    };
    const std::string tooDeep = "arrays and objects nested deeper than 256";
    std::string objects;
    for (int i = 0; i < 100000; ++i) objects += "{\"a\": ";
    struct Case {
        std::string text;
        bool refusedForDepth;
    };
    const Case cases[] = {
        {nested(kMaxContentNesting), false},
        {nested(kMaxContentNesting + 1), true},
        {nested(100000), true},
        {std::string(100000, '['), true},
        {"{\"Colors\": [" + objects, true},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> fault =
            SkinRecord::Read(c.text, skin, world.Get<AssetStore>());
        ASSERT_TRUE(fault.has_value()) << c.text.size();
        EXPECT_EQ(*fault == tooDeep, c.refusedForDepth) << *fault;
        EXPECT_EQ(SkinRecord::Write(skin), before);
    }
}

// What Write writes, Read reads back to the same bits: the largest floats, the smallest normal
// one and the denormals among them.
TEST(SkinRecordHostile, TheExtremeFloatsReadBackAsWritten) {
    World world;
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kMin = std::numeric_limits<float>::min();
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    const float values[] = {kMax,   -kMax,  kMin,     -kMin, kTiny,
                            -kTiny, 1e-40f, kMin / 3, -0.0f, std::nextafter(kMax, 0.0f)};
    for (const float v : values) {
        Skin skin;
        skin.Colors.emplace_back(SkinTag("Track", SkinTag::SkinTagType::Color),
                                 Color(v, -v, v, 1.0f));
        skin.Gradients.emplace_back(
            SkinTag("Sky", SkinTag::SkinTagType::Gradient),
            std::make_shared<Gradient>(std::vector<GradientColorKey>{{Color(v, v, v, v), v}},
                                       std::vector<GradientAlphaKey>{{v, v}}, GradientMode::Blend));
        const std::string text = SkinRecord::Write(skin);
        Skin back;
        const std::optional<std::string> fault =
            SkinRecord::Read(text, back, world.Get<AssetStore>());
        ASSERT_FALSE(fault.has_value()) << *fault << "\n" << text;
        EXPECT_EQ(SkinRecord::Write(back), text);
        ASSERT_EQ(back.Colors.size(), 1u);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.Colors[0].Color.r),
                  std::bit_cast<std::uint32_t>(v))
            << text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.Colors[0].Color.g),
                  std::bit_cast<std::uint32_t>(-v))
            << text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.Gradients[0].Gradient->AlphaKeys()[0].time),
                  std::bit_cast<std::uint32_t>(v))
            << text;
    }
    // Beyond what rounds to the largest float is refused, as before.
    Skin skin;
    EXPECT_TRUE(SkinRecord::Read(R"({"Colors": [{"SkinTag": {"name": "X", "id": 1, )"
                                 R"("skinTagType": 1}, "Color": {"r": 3.4028236e38, "g": 0, )"
                                 R"("b": 0, "a": 1}}]})",
                                 skin, world.Get<AssetStore>())
                    .has_value());
}

}  // namespace
}  // namespace duorun
