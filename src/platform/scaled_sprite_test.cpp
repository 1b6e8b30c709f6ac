/*
 * Checks the scaler on tiny textures whose results can be worked out by hand: tint, fading edges
 * and the opaque rectangle in one test, cut regions and empty input in the other.
 */
#include "platform/scaled_sprite.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

constexpr Color32 kOrange{200, 100, 50, 255};
constexpr Color32 kClear{0, 0, 0, 0};

// A 4 × 4 orange sprite whose corner pixels are transparent, like a rounded card.
Texture RoundedSprite() {
    Texture t(4, 4, kOrange);
    for (auto [x, y] : {std::pair{0, 0}, {3, 0}, {0, 3}, {3, 3}}) t.SetPixel(x, y, kClear);
    return t;
}

TEST(ScaledSprite, ScalesTintsAndFindsTheOpaqueInside) {
    const ScaledSprite s = ScaleSprite(RoundedSprite(), {0, 0, 4, 4}, 40, 20, {128, 255, 255, 255});
    ASSERT_EQ(s.pixels.Width(), 40);
    ASSERT_EQ(s.pixels.Height(), 20);
    // Falls at 1.55 across and 1.6 down in the source, among four solid orange pixels, so only the
    // tint shows: red 200 becomes 100.
    EXPECT_EQ(s.pixels.GetPixel(20, 10), (Color32{100, 100, 50, 255}));
    EXPECT_EQ(s.pixels.GetPixel(0, 0).a, 0);
    // Towards a transparent pixel the alpha falls but the colour stays: no dark fringe.
    const Color32 edge = s.pixels.GetPixel(10, 1);
    // Column 10 lies at 0.55 between the clear corner and its orange neighbour, which gives an
    // alpha of about 140.
    EXPECT_GT(edge.a, 0);
    EXPECT_LT(edge.a, 255);
    EXPECT_EQ(edge.r, 100);
    EXPECT_EQ(edge.b, 50);
    ASSERT_FALSE(s.opaque.Empty());
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= s.opaque.x && x < s.opaque.x + s.opaque.width &&
                                y >= s.opaque.y && y < s.opaque.y + s.opaque.height;
            if (inside) {
                ASSERT_EQ(s.pixels.GetPixel(x, y).a, 255) << x << "," << y;
            }
        }
    // The corners turn opaque at inset 7, where row 7 samples source row 1 exactly, leaving 26 by
    // 6 pixels.
    EXPECT_LT(s.opaque.x, 10);
    EXPECT_GT(s.opaque.width, 20);
}

TEST(ScaledSprite, RegionsAndDegenerateSizes) {
    Texture two(2, 1);
    two.SetPixel(0, 0, {0, 255, 0, 255});
    two.SetPixel(1, 0, {0, 0, 255, 128});
    // The region holds only the right pixel, so the green one beside it must not bleed in.
    const ScaledSprite right = ScaleSprite(two, {1, 0, 1, 1}, 5, 5, {255, 255, 255, 255});
    EXPECT_EQ(right.pixels.GetPixel(2, 2), (Color32{0, 0, 255, 128}));
    EXPECT_TRUE(right.opaque.Empty());
    EXPECT_TRUE(ScaleSprite(two, {0, 0, 2, 1}, 0, 5, {}).pixels.Empty());
    EXPECT_TRUE(ScaleSprite(Texture(), {0, 0, 1, 1}, 5, 5, {}).pixels.Empty());
    // A region reaching past the texture is cut to it.
    EXPECT_EQ(ScaleSprite(two, {1, 0, 9, 9}, 3, 3, {255, 255, 255, 255}).pixels.GetPixel(1, 1).b,
              255);
}

}  // namespace
}  // namespace platform
