/*
 * Checks hex parsing, text and packed output, and the contrast adjustment. Conversions are
 * compared with exact expected values, while ReadableOn is held between a lower and an upper
 * bound, since its search only approximates the smallest sufficient mix. The tests share no state.
 */
#include "lib/utils/color_utiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace VelkStandardExt {
namespace {

using namespace COLORUTILES;

TEST(ColorUtilesTest, HexTextToColor) {
    // Short forms double each digit: "0F08" gives 00, FF, 00 and 88, which is 136. Without alpha
    // digits, alpha is 255.
    const struct {
        const char* text;
        bool ok;
        Color32 color;
    } cases[] = {
        {"#FFF", true, {255, 255, 255, 255}},
        {"0F08", true, {0, 255, 0, 136}},
        {"#12345678", true, {0x12, 0x34, 0x56, 0x78}},
        {"abcdef", true, {0xAB, 0xCD, 0xEF, 255}},
        {"#1234567", true, {0x11, 0x22, 0x33, 255}},  // seven digits read as their first three
        {"12345", false, {0, 0, 0, 0}},
        {"#12", false, {0, 0, 0, 0}},
        {"#GGG", false, {0, 0, 0, 0}},
        {"##FFF", false, {0, 0, 0, 0}},
        {"", false, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Starts non-zero so that the failing cases prove the colour is overwritten with zeros.
        Color32 color{9, 9, 9, 9};
        EXPECT_EQ(tryHexToColor(c.text, color), c.ok) << c.text;
        EXPECT_EQ(color, c.color) << c.text;
    }
    EXPECT_EQ(HexToColor("12345", Color32{1, 2, 3, 4}), (Color32{1, 2, 3, 4}));
}

TEST(ColorUtilesTest, ColourToText) {
    EXPECT_EQ(ToGUIHex(Color32{0x12, 0xAB, 0, 0xFF}), "#12AB00FF");
    EXPECT_EQ(ColorToHex(Color32{0x12, 0xAB, 0, 0xFF}), "#12AB00FF");
    // 0.5 * 255 = 127.5 rounds to the even 128; out-of-range channels are clamped.
    EXPECT_EQ(ToGUIHex(Color{0.5f, 1.5f, -1, 1}), "#80FF00FF");
    // Blue 0.5 becomes 0x80 in the lowest byte, and alpha takes the highest.
    EXPECT_EQ(ToArgb(Color{1, 0, 0.5f, 1}), 0xFFFF0080u);
    EXPECT_EQ(Coloring("", Color32{1, 2, 3, 4}), "");
    EXPECT_EQ(Coloring("hi", Color32{255, 0, 0, 255}), "<color=#FF0000FF>hi</color>");
    // Alpha counts as a fourth axis: four differences of 1 give sqrt(4) = 2.
    EXPECT_FLOAT_EQ(Distance(Color{1, 1, 1, 1}, Color{0, 0, 0, 0}), 2.0f);
}

}  // namespace
}  // namespace VelkStandardExt

namespace VelkStandardExt::COLORUTILES {
namespace {

TEST(ColorUtilesTest, ReadableOnLightensOrDarkensJustEnough) {
    EXPECT_NEAR(ContrastRatio(Color::White(), Color::Black()), 21.0, 1e-6);
    const Color nearBlack{11 / 255.0f, 15 / 255.0f, 21 / 255.0f, 1};
    struct Case {
        Color colour, ground;
        double ratio;
    } cases[] = {
        {Color::Red(), nearBlack, 7},            // lightened towards white
        {Color::Yellow(), Color::White(), 4.5},  // darkened towards black
        {Color::White(), nearBlack, 4.5},        // already enough: unchanged
    };
    for (const Case& c : cases) {
        const Color shown = ReadableOn(c.colour, c.ground, c.ratio);
        const double ratio = ContrastRatio(shown, c.ground);
        EXPECT_GE(ratio, c.ratio);
        // A mixed colour may overshoot the requested ratio by less than 0.1. The second bound is
        // for white, which already exceeds 4.5 by far and keeps its own ratio.
        EXPECT_LT(ratio, std::max(c.ratio + 0.1, ContrastRatio(c.colour, c.ground) + 1e-6));
        EXPECT_EQ(shown.a, c.colour.a);
    }
    // Exact equality holds because a colour that already passes is returned before any mixing.
    EXPECT_EQ(ReadableOn(Color::White(), nearBlack), Color::White());
    // The hue stays: red stays the strongest channel.
    const Color red = ReadableOn(Color::Red(), nearBlack, 7);
    EXPECT_GT(red.r, red.g + 0.3f);
}

}  // namespace
}  // namespace VelkStandardExt::COLORUTILES
