/*
 * Checks the renderer by drawing headless and reading the pixels back, so no display is needed.
 * The fixture gives each test a fresh 64 by 48 renderer with a black frame already begun; a test
 * draws, takes a copy of the screen and compares single pixels or counts of them. Opaque colours
 * are mostly compared exactly, blended ones with a tolerance of 2 for rounding. Tests that span
 * frames read the screen before ending each one.
 */
#include "platform/renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/png_codec.h"
#include "platform/text_generator.h"

namespace platform {
namespace {

constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kRed{255, 0, 0, 255};

// Set up anew for each test, so the caches start empty and no drawing carries over. The assertion
// in SetUp keeps a test body from running with a null renderer.
class RendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        renderer =
            Renderer::Create({.width = 64, .height = 48, .mode = RendererMode::Headless}, &error);
        ASSERT_TRUE(renderer) << error;
        renderer->BeginFrame(Color::Black());
    }
    Texture Screen() { return renderer->ReadPixels({0, 0, 64, 48}); }

    std::unique_ptr<Renderer> renderer;
};

TEST_F(RendererTest, HeadlessFillsRectsWithExclusiveEdgesAndBlends) {
    EXPECT_TRUE(renderer->Headless());
    EXPECT_EQ(renderer->ScreenSize(), (Vector2{64, 48}));
    // Covers columns 10 to 29 and rows 10 to 19. The checks below take the first and last pixel
    // inside and the neighbours just outside.
    renderer->FillRect({10, 10, 20, 10}, {1, 0, 0, 1});
    renderer->FillRect({40, 0, 10, 10}, {1, 1, 1, 0.5f});
    const Texture s = Screen();
    EXPECT_EQ(s.GetPixel(10, 10), kRed);
    EXPECT_EQ(s.GetPixel(29, 19), kRed);
    EXPECT_EQ(s.GetPixel(30, 19), kBlack);
    EXPECT_EQ(s.GetPixel(29, 20), kBlack);
    EXPECT_EQ(s.GetPixel(9, 10), kBlack);
    // White at half opacity over black comes to about 128.
    EXPECT_NEAR(s.GetPixel(45, 5).g, 128, 2);
    const Texture part = renderer->ReadPixels({25, 15, 100, 100});  // clamped to the screen
    // Columns 25 to 63 are left of the 100 asked for, which makes 39.
    EXPECT_EQ(part.Width(), 39);
    EXPECT_EQ(part.GetPixel(0, 0), kRed);
}

TEST_F(RendererTest, DrawsTexturesWithTintSubRectsClipAndReuploadsChanges) {
    Texture t(2, 1);
    t.SetPixel(0, 0, {0, 255, 0, 255});
    t.SetPixel(1, 0, {0, 0, 255, 255});
    // Two texels over eight pixels: columns 0 to 3 are green and 4 to 7 blue. The next draw
    // selects only the right half, so it is blue from its first column.
    renderer->DrawTexture(t, {0, 0, 8, 8});
    renderer->DrawTexture(t, {10, 0, 8, 8}, {0.5f, 0, 0.5f, 1});
    renderer->DrawTexture(t, {20, 0, 8, 8}, {0, 0, 1, 1}, {1, 1, 1, 0.5f});
    Texture s = Screen();
    EXPECT_EQ(s.GetPixel(1, 1), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(s.GetPixel(6, 1), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(s.GetPixel(11, 1), (Color32{0, 0, 255, 255}));
    EXPECT_NEAR(s.GetPixel(21, 1).g, 128, 2);

    // Edited after it was uploaded, so the next draw has to show the new pixels and not the cached
    // ones.
    t.SetPixel(0, 0, {255, 255, 0, 255});
    // Only columns 0 and 1 may change: pixel 1 turns yellow while pixel 3 keeps the green of the
    // first draw.
    renderer->SetClipRect({0, 0, 2, 48});
    renderer->DrawTexture(t, {0, 0, 8, 8});
    renderer->ClearClipRect();
    // An empty clip must block the fill completely, not lift the limit; pixel (40, 40) shows which
    // happened.
    renderer->SetClipRect({0, 0, 0, 0});
    renderer->FillRect({0, 0, 64, 48}, {1, 1, 1, 1});
    renderer->ClearClipRect();
    s = Screen();
    EXPECT_EQ(s.GetPixel(1, 1), (Color32{255, 255, 0, 255}));
    EXPECT_EQ(s.GetPixel(3, 1), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(s.GetPixel(40, 40), kBlack);
    // The edited texture keeps its id and so its one entry. Scaled copies live in another cache
    // and are not counted.
    EXPECT_EQ(renderer->CachedTextureCount(), 1u);
}

// Software drawing scales a sprite beforehand once it is drawn at one size for a second
// frame; what it shows must not change when that starts.
TEST_F(RendererTest, ASpriteDrawnAgainAtItsSizeLooksTheSameFromTheScaledCache) {
    Texture t(4, 4, {200, 100, 50, 255});
    for (auto [x, y] : {std::pair{0, 0}, {3, 0}, {0, 3}, {3, 3}}) t.SetPixel(x, y, {0, 0, 0, 0});
    std::vector<Texture> frames;
    // The first frame scales during the copy, as the size is new; from the second on the scaled
    // copy is used. The last two frames change only alpha, so they draw that same copy faded.
    for (float alpha : {1.f, 1.f, 1.f, 0.5f, 0.5f}) {
        renderer->BeginFrame(Color::Black());
        renderer->DrawTexture(t, {8, 8, 32, 32}, {0, 0, 1, 1}, {0.5f, 1, 1, alpha});
        frames.push_back(Screen());
        renderer->EndFrame();
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        const Texture& f = frames[i];
        const bool faded = i >= 3;
        // The tint halves red from 200 to 100 and leaves green at 100. At half opacity over black
        // both become 50.
        EXPECT_NEAR(f.GetPixel(24, 24).r, faded ? 50 : 100, 2);
        EXPECT_NEAR(f.GetPixel(24, 24).g, faded ? 50 : 100, 2);
        EXPECT_EQ(f.GetPixel(8, 8), (Color32{0, 0, 0, 255}));    // a transparent corner
        EXPECT_EQ(f.GetPixel(7, 24), (Color32{0, 0, 0, 255}));   // outside, left
        EXPECT_EQ(f.GetPixel(40, 24), (Color32{0, 0, 0, 255}));  // outside, right
        EXPECT_NEAR(f.GetPixel(39, 24).r, faded ? 50 : 100, 2);  // the last column inside
    }
}

TEST_F(RendererTest, DrawsTextQuadsFromTheGlyphAtlas) {
    // Read from a fixed system path, so the test fails at the next line on a machine without this
    // font.
    std::unique_ptr<Font> font = Font::Load("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");
    ASSERT_TRUE(font);
    TextGenerator generator;
    TextGenerationSettings settings{
        .font = font.get(), .fontSize = 24, .color = {1, 1, 1, 1}, .extents = {0, 0, 64, 48}};
    ASSERT_TRUE(generator.Populate("H", settings));
    std::vector<Vertex> quads = generator.Vertices();
    for (Vertex& v : quads) v.position.y = 48 - v.position.y;  // layout space is y up
    renderer->DrawQuads(&font->AtlasTexture(), quads);
    const Texture s = Screen();
    // After the flip, vertex 0 is the top-left corner on screen and vertex 2 the bottom-right,
    // which bound where lit pixels may appear.
    const Vector2 tl = quads[0].position, br = quads[2].position;
    int lit = 0, outside = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // Counts only pixels at least half lit, so faint smoothing at the edges is ignored.
            if (s.GetPixel(x, y).r < 128) continue;
            const bool inside = x >= tl.x && x < br.x && y >= tl.y && y < br.y;
            (inside ? lit : outside)++;
        }
    EXPECT_GT(lit, 20);  // the two stems and the bar of an H
    EXPECT_EQ(outside, 0);
    // The bar of the H: its vertical middle is lit from one stem to the other.
    EXPECT_GE(
        s.GetPixel(static_cast<int>((tl.x + br.x) / 2), static_cast<int>((tl.y + br.y) / 2)).r,
        128);

    renderer->DrawQuads(
        nullptr, std::vector<Vertex>(4, Vertex{{0, 0}, {255, 0, 0, 255}, {}}));  // degenerate
}

// A turned picture is drawn with smooth edges: pixels between the picture's colour and the
// ground along its sides, as a filtered turn gives, where the nearest texel would give only
// the two colours. Its middle keeps the picture's colour, and it stays where it was put.
TEST_F(RendererTest, ATurnedPictureHasSmoothEdges) {
    // The clear border of two texels puts the white edge inside the picture, where filtering has
    // something to blend with.
    Texture t(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            t.SetPixel(x, y,
                       x >= 2 && x < 30 && y >= 2 && y < 30 ? Color32{255, 255, 255, 255}
                                                            : Color32{0, 0, 0, 0});
    // 40 by 40 around (32, 24), turned by 30 degrees.
    const float c = std::cos(0.5236f), sn = std::sin(0.5236f);
    // Turns an offset from the centre; with y down, a positive angle is clockwise on screen.
    auto corner = [&](float dx, float dy) {
        return Vector2{32 + dx * c - dy * sn, 24 + dx * sn + dy * c};
    };
    const Color32 white{255, 255, 255, 255};
    std::vector<Vertex> quad{{corner(-20, -20), white, {0, 0}},
                             {corner(20, -20), white, {1, 0}},
                             {corner(20, 20), white, {1, 1}},
                             {corner(-20, 20), white, {0, 1}}};
    renderer->DrawQuads(&t, quad);
    const Texture s = Screen();
    int between = 0, full = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const int g = s.GetPixel(x, y).g;
            between += g > 40 && g < 215;
            full += g == 255;
        }
    // White spans 28 of 32 texels, so 35 of the 40 pixels: about 1225 pixels with an outline of
    // 140. Both limits lie well below that, leaving room for how the filter spreads the edge.
    // Turned, the white reaches about 23.9 pixels from the centre, so it just fits the 48 rows.
    EXPECT_GT(between, 40);
    EXPECT_GT(full, 600);
    EXPECT_EQ(s.GetPixel(32, 24), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(s.GetPixel(2, 2), kBlack);
}

TEST_F(RendererTest, ScreenshotWritesWhatWasDrawn) {
    // Fills columns 0 to 31, so (31, 47) is the last red pixel.
    renderer->FillRect({0, 0, 32, 48}, {1, 0, 0, 1});
    const auto path =
        (std::filesystem::temp_directory_path() / "mirelune_renderer_test.png").string();
    std::string error;
    ASSERT_TRUE(renderer->Screenshot(path, &error)) << error;
    const std::optional<Texture> png = ReadPng(path);
    ASSERT_TRUE(png);
    // The file is read back and compared with the whole screen, which covers reading, writing and
    // channel order together. The frame is still open, so both show the same drawing.
    EXPECT_EQ(png->Pixels(), Screen().Pixels());
    EXPECT_EQ(png->GetPixel(31, 47), kRed);
    std::filesystem::remove(path);
    renderer->EndFrame();
}

}  // namespace
}  // namespace platform
