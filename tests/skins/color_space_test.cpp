// The colour-space toolkit: sRGB to XYZ to L*a*b*, tolerant equality, the blend.
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "skins/color_extensions.h"
#include "skins/color_lab.h"
#include "skins/color_xyz.h"

namespace duorun {
namespace {

TEST(ColorSpaces, KnownColoursConvert) {
    // White decodes to 1 in all three channels, so X, Y and Z are the plain sums of the matrix
    // rows, which is the white point itself.
    const ColorXYZ white = ColorLAB::RGBtoXYZ(1, 1, 1);
    EXPECT_NEAR(white.X(), 0.9505f, 1e-4f);
    EXPECT_NEAR(white.Y(), 1.0f, 1e-4f);
    EXPECT_NEAR(white.Z(), 1.089f, 1e-4f);
    const ColorLAB whiteLab = ColorLAB::RGBtoLab(1, 1, 1);
    // White divided by the white point gives three ratios of 1, so L is 116 * 1 - 16 = 100 and the
    // two differences behind A and B vanish.
    EXPECT_NEAR(whiteLab.L, 100.0f, 1e-3f);
    EXPECT_NEAR(whiteLab.A, 0.0f, 1e-2f);
    EXPECT_NEAR(whiteLab.B, 0.0f, 1e-2f);
    EXPECT_EQ(whiteLab.Alpha, 1.0f);

    const ColorXYZ black = ColorLAB::RGBtoXYZ(0, 0, 0);
    EXPECT_EQ(black.X(), 0.0f);
    EXPECT_EQ(black.Y(), 0.0f);
    EXPECT_EQ(black.Z(), 0.0f);
    EXPECT_NEAR(ColorLAB::RGBtoLab(0, 0, 0).L, 0.0f, 1e-4f);

    // 0.5 takes the power branch: ((0.5 + 0.055) / 1.055)^2.4 is about 0.21404. The cube root of
    // that is about 0.5982, and 116 * 0.5982 - 16 gives the L of 53.39 below.
    const ColorXYZ grey = ColorLAB::RGBtoXYZ(0.5f, 0.5f, 0.5f);
    EXPECT_NEAR(grey.Y(), 0.21404f, 1e-4f);
    const ColorLAB greyLab = ColorLAB::RGBtoLab(0.5f, 0.5f, 0.5f);
    EXPECT_NEAR(greyLab.L, 53.39f, 0.01f);
    EXPECT_NEAR(greyLab.A, 0.0f, 0.01f);
    EXPECT_NEAR(greyLab.B, 0.0f, 0.01f);

    // exactly 0.04045 takes the linear branch
    EXPECT_FLOAT_EQ(ColorLAB::RGBtoXYZ(0.04045f, 0.04045f, 0.04045f).Y(),
                    0.2126f * (0.04045f / 12.92f) + 0.7152f * (0.04045f / 12.92f) +
                        0.0722f * (0.04045f / 12.92f));

    // from a colour: its alpha comes along
    const ColorLAB fromColor(Color(1, 1, 1, 0.25f));
    EXPECT_NEAR(fromColor.L, 100.0f, 1e-3f);
    EXPECT_EQ(fromColor.Alpha, 0.25f);
}

// Chromatic colours, whose three channels and three ratios to the white differ: a mix-up of
// channels, matrix rows or axes shows here and not on greys. The dark blue takes the linear
// branch of both the decoding and the companding.
TEST(ColorSpaces, ChromaticColoursConvertToTheirLab) {
    struct Case {
        float r, g, b;
        float l, a, bb;
    };
    // The last row by hand: 0.02 / 12.92 is about 0.001548, and times 0.0722 that is a Y of about
    // 0.000112. So small a ratio is companded linearly, with L about 903.3 * Y = 0.101.
    const Case cases[] = {
        {1, 0, 0, 53.2329f, 80.1053f, 67.2228f},
        {0.2f, 0.6f, 0.3f, 56.1029f, -46.2405f, 31.6762f},
        {0, 0, 0.02f, 0.1010f, 0.7094f, -1.9302f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << ", " << c.g << ", " << c.b);
        const ColorLAB lab = ColorLAB::RGBtoLab(c.r, c.g, c.b);
        EXPECT_NEAR(lab.L, c.l, 0.01f);
        EXPECT_NEAR(lab.A, c.a, 0.01f);
        EXPECT_NEAR(lab.B, c.bb, 0.01f);
    }
}

TEST(ColorSpaces, XyzIsKeptWithinTheWhitePoint) {
    // The upper limit differs by axis: 2 is cut to 0.9505 for X and 5 to 1.089 for Z, while -1
    // rises to 0. The setters below keep the same limits as the constructor.
    const ColorXYZ c(2, -1, 5);
    EXPECT_EQ(c.X(), 0.9505f);
    EXPECT_EQ(c.Y(), 0.0f);
    EXPECT_EQ(c.Z(), 1.089f);
    ColorXYZ d(0.1f, 0.2f, 0.3f);
    d.SetY(7);
    EXPECT_EQ(d.Y(), 1.0f);
    d.SetX(std::nanf(""));
    EXPECT_TRUE(std::isnan(d.X())) << "a NaN passes";
    EXPECT_EQ(ColorXYZ::D65.Alpha(), 1.0f);

    // All three values lie inside the white point, so the limits change nothing when the vector is
    // turned back into a colour, and exact equality can be asked for.
    const ColorXYZ e(0.3f, 0.4f, 0.5f, 0.6f);
    const ColorXYZ back(static_cast<Vector4>(e));
    EXPECT_TRUE(back.Equals(e)) << "a vector and back is unchanged";
    EXPECT_TRUE(back.Equals(std::any(e)));
    EXPECT_FALSE(back.Equals(std::any(d)));
    EXPECT_FALSE(back.Equals(std::any(1)));
}

TEST(ColorSpaces, TolerantAndExactEquality) {
    // The tolerance is 0.01 per component: 50.005 is 0.005 away and counts as equal, 50.02 is 0.02
    // away and does not.
    const ColorLAB a(50, 0, 0), nearA(50.005f, 0, 0), farA(50.02f, 0, 0);
    EXPECT_TRUE(a == nearA);
    EXPECT_FALSE(a != nearA);
    EXPECT_TRUE(a != farA);
    EXPECT_FALSE(a == farA);
    const ColorLAB opaque(50, 0, 0, 1), clear(50, 0, 0, 0);
    EXPECT_TRUE(opaque == clear) << "alpha is ignored";
    EXPECT_FALSE(opaque.Equals(clear));
    EXPECT_FALSE(opaque.Equals(std::any(clear)));
    EXPECT_TRUE(opaque.Equals(std::any(ColorLAB(50, 0, 0, 1))));
    EXPECT_FALSE(opaque.Equals(std::any(ColorXYZ(0.5f, 0, 0))));
    // a difference of exactly the tolerance is neither equal nor unequal
    const ColorLAB base(0.0f, 0.0f, 0.0f), edge(0.0f, 0.0f, 0.01f);
    // Both operators compare strictly, so != is not the negation of == and neither may be written
    // in terms of the other. Starting from zero keeps the difference at exactly 0.01f, with no
    // rounding.
    EXPECT_FALSE(base == edge);
    EXPECT_FALSE(base != edge);
    // Equals takes two NaNs as the same value, which the built-in float comparison never does.
    EXPECT_TRUE(ColorLAB(std::nanf(""), 0, 0).Equals(ColorLAB(std::nanf(""), 0, 0)));
    EXPECT_TRUE(ColorLAB(0.0f, 0, 0).Equals(ColorLAB(-0.0f, 0, 0)));
    // Zero and minus zero are equal to Equals but differ in their sign bit, so the hash has to
    // treat them alike or equal colours would hash apart.
    EXPECT_EQ(ColorLAB(0.0f, 1, 2, 3).GetHashCode(), ColorLAB(-0.0f, 1, 2, 3).GetHashCode());

    const ColorXYZ x1(0.5f, 0.5f, 0.5f, 1), x2(0.505f, 0.5f, 0.5f, 0);
    EXPECT_TRUE(x1 == x2);
    EXPECT_FALSE(x1.Equals(x2));
    EXPECT_TRUE(x1 != ColorXYZ(0.52f, 0.5f, 0.5f));
}

TEST(ColorSpaces, HashOfFourFloats) {
    // 1.0f is 0x3F800000 and 2.0f 0x40000000: h = a ^ (b << 2) ^ (c >> 2) ^ (d >> 1)
    const std::int32_t one = 0x3F800000, two = 0x40000000;
    // The left shift is done unsigned because 0x40000000 << 2 does not fit a signed integer; here
    // it leaves 0. The rest is 0x3F800000 ^ 0x0FE00000 ^ 0x20000000 = 0x10600000.
    const std::int32_t expected = one ^
                                  static_cast<std::int32_t>(static_cast<std::uint32_t>(two) << 2) ^
                                  (one >> 2) ^ (two >> 1);
    EXPECT_EQ(ColorLAB(1, 2, 1, 2).GetHashCode(), expected);
    EXPECT_EQ(ColorXYZ(0, 0, 0, 0).GetHashCode(), 0);
    // a negative value shifts right arithmetically
    const ColorLAB negative(0, 0, -2.0f, 0);
    std::int32_t bits;
    const float m2 = -2.0f;
    // -2.0f is 0xC0000000, and shifted right by 2 with its sign kept it becomes 0xF0000000; a
    // logical shift would give 0x30000000. The other three components are zero and add nothing.
    std::memcpy(&bits, &m2, sizeof bits);
    EXPECT_EQ(negative.GetHashCode(), bits >> 2);
}

TEST(ColorSpaces, IndexerAndVector) {
    ColorLAB c(10, 20, 30, 0.5f);
    EXPECT_EQ(c[0], 10.0f);
    EXPECT_EQ(c[1], 20.0f);
    EXPECT_EQ(c[2], 30.0f);
    EXPECT_EQ(c[3], 0.5f);
    // The non-const indexer hands out a reference, so this writes to the B field itself.
    c[2] = -4;
    EXPECT_EQ(c.B, -4.0f);
    for (int bad : {4, -1}) {
        try {
            (void)c[bad];
            ADD_FAILURE() << "index " << bad << " was accepted";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Invalid Vector3 index!");
        }
    }
    // The const indexer is an overload of its own and needs its own range check.
    const ColorLAB& constant = c;
    EXPECT_THROW((void)constant[7], std::out_of_range);
    EXPECT_THROW(c[5] = 1.0f, std::out_of_range);
    EXPECT_EQ(static_cast<Vector4>(c), Vector4(10, 20, -4, 0.5f));
    EXPECT_TRUE(ColorLAB(Vector4(1, 2, 3, 4)).Equals(ColorLAB(1, 2, 3, 4)));
}

TEST(ColorSpaces, NormalBlendAndValuesToArray) {
    // With an opaque base, an overlay of alpha 0 leaves the base and one of alpha 1 replaces it.
    const Color base(0.2f, 0.4f, 0.6f, 1.0f);
    EXPECT_EQ(ColorExtensions::NormalBlend(base, Color(1, 0, 0, 0)), base);
    EXPECT_EQ(ColorExtensions::NormalBlend(base, Color(1, 0, 0, 1)), Color(1, 0, 0, 1));
    // half over half: every channel, alpha too, by the one formula
    const Color half = ColorExtensions::NormalBlend(Color(1, 1, 1, 0.5f), Color(0, 0, 0, 0.5f));
    // Each channel is base * baseAlpha * (1 - overlayAlpha) + overlay * overlayAlpha, so red is 1
    // * 0.5 * 0.5 + 0 = 0.25. Alpha goes through the same sum and comes to 0.375, not the 0.75 of
    // the usual "over" rule.
    EXPECT_FLOAT_EQ(half.r, 0.25f);
    EXPECT_FLOAT_EQ(half.a, 0.5f * 0.5f * 0.5f + 0.5f * 0.5f);

    // The values come out in key order, a, b, c, whatever order they were put in.
    const std::map<std::string, int> m{{"b", 2}, {"a", 1}, {"c", 3}};
    EXPECT_EQ(ColorExtensions::ValuesToArray(m), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(ColorExtensions::ValuesToArray(std::map<int, float>{}).empty());
}

}  // namespace
}  // namespace duorun
