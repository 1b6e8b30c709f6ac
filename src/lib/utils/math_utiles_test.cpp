/*
 * Pins down the helpers' behaviour at ties, range ends and shared edges, where a small change of
 * comparison or rounding would show first. Expected values are exact, and the two larger sets of
 * cases are tables run through one loop.
 */
#include "lib/utils/math_utiles.h"

#include <gtest/gtest.h>

namespace VelkStandardExt {
namespace {

using namespace MATHUTILES;

TEST(MathUtilesTest, ScaleNumberToRoundsHalfToEven) {
    // The first three rows are ties: 62.5 goes down to 62, while 87.5 and 37.5 go up to 88 and 38.
    // Rounding halves up would fail only the first. The last row has a maximum of zero, which must
    // give 0 instead of dividing.
    const struct {
        int score, oldMax, newMax, expected;
    } cases[] = {{5, 8, 100, 62},    {7, 8, 100, 88}, {3, 8, 100, 38},
                 {20, 20, 100, 100}, {0, 20, 100, 0}, {1, 0, 100, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ScaleNumberTo(c.score, c.oldMax, c.newMax), c.expected)
            << c.score << "/" << c.oldMax;
    }
}

TEST(MathUtilesTest, RangesIncludeBothEnds) {
    EXPECT_FALSE(IsWithin(90, 91, 100));
    EXPECT_TRUE(IsWithin(91, 91, 100));
    EXPECT_TRUE(IsWithin(100, 91, 100));
    EXPECT_EQ(Clamp(5, 1, 3), 3);
    EXPECT_EQ(Clamp(-5, 1, 3), 1);
    // Each axis is clamped on its own: -1 rises to 0, 5 drops to 1 and 2 stays.
    EXPECT_EQ(Clamp(Vector3{-1, 5, 2}, Vector3{0, 0, 0}, Vector3{1, 1, 3}), (Vector3{0, 1, 2}));
}

TEST(MathUtilesTest, RectangleEdgesAndCollisions) {
    const Rect r{0, 0, 10, 10};
    EXPECT_EQ(buttomRight(r), (Vector2{10, 10}));
    EXPECT_EQ(TopRight(r), (Vector2{10, 0}));
    EXPECT_EQ(buttomLeft(r), (Vector2{0, 10}));
    EXPECT_TRUE(Contains(r, Rect{0, 0, 10, 10}));
    // The right edge is 1 + 10 = 11, one past the outer edge at 10.
    EXPECT_FALSE(Contains(r, Rect{1, 1, 10, 1}));
    EXPECT_EQ(Scale(Rect{1, 2, 3, 4}, 2), (Rect{2, 4, 6, 8}));

    // The rows with one rectangle inside the other come in both orders, so each half of the corner
    // test is needed.
    const struct {
        Rect a, b;
        bool collide;
    } cases[] = {
        {r, Rect{5, 5, 10, 10}, true},
        {r, Rect{2, 2, 2, 2}, true},  // wholly inside
        {Rect{2, 2, 2, 2}, r, true},  // wholly around
        {r, Rect{10, 0, 5, 5},
         true},  // side by side: our corner lies on its inclusive minimum edge
        {r, Rect{11, 0, 5, 5}, false},
        {Rect{4, -5, 2, 20}, Rect{-5, 4, 20, 2}, false},  // a plus sign: no corner inside
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Collide(c.a, c.b), c.collide) << c.b.x << "," << c.b.y;
    }
}

TEST(MathUtilesTest, MirrorUsesTheNormalAsGiven) {
    EXPECT_EQ(MirrorVector(Vector3{1, 2, 3}, Vector3{0, 1, 0}), (Vector3{1, -2, 3}));
    // The dot product is 2, so x becomes 1 - 4 * 2 = -7; a unit normal would give -1.
    EXPECT_EQ(MirrorPos(Vector3{1, 0, 0}, Vector3{2, 0, 0}),
              (Vector3{-7, 0, 0}));  // not normalised
}

// bounds asks only for these two methods, so no real texture is needed.
struct FakeTexture {
    int width() const { return 256; }
    int height() const { return 128; }
};

TEST(MathUtilesTest, TextureBounds) { EXPECT_EQ(bounds(FakeTexture{}), (Rect{0, 0, 256, 128})); }

}  // namespace
}  // namespace VelkStandardExt
