// Software drawing of a busy 1280x720 interface frame, and text layout of a paragraph.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/renderer.h"
#include "platform/text_generator.h"

namespace {

using namespace platform;

// Pixel work and text layout are measured apart: the frame benchmark draws quads laid out
// beforehand, and the paragraph benchmark lays out text without drawing. Sprites, font and quads
// are prepared before the loops. The glyph quads refer to places in the font's atlas, so they must
// be drawn with the atlas of the font that laid them out.
constexpr const char* kFont = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
constexpr const char* kParagraph =
    "Officers greet members of the public with the sign for hello, then ask how they can help. "
    "Practise each sign slowly at first, watching the hand shape, then repeat it at normal speed.";

// Colours vary with x, y and sprite, and the largest values (254, 190 and 225) still fit a byte.
// Odd sprites are opaque and even ones have alpha 160, so drawing meets both cases.
std::vector<Texture> Sprites() {
    std::vector<Texture> sprites;
    for (int i = 0; i < 10; ++i) {
        Texture t(128, 96);
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 128; ++x)
                t.SetPixel(x, y,
                           {static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 2),
                            static_cast<uint8_t>(i * 25), static_cast<uint8_t>(i % 2 ? 255 : 160)});
        sprites.push_back(std::move(t));
    }
    return sprites;
}

// Lays out ~500 glyphs as screen-space quads (the layout space is y up).
std::vector<Vertex> Glyphs(Font& font) {
    TextGenerator generator;
    TextGenerationSettings s{.font = &font,
                             .fontSize = 18,
                             .color = {0.1f, 0.1f, 0.1f, 1},
                             .extents = {40, 0, 1200, 700}};
    std::string text;
    while (text.size() < 500) text += std::string(kParagraph) + "\n";
    // Three rounds of 183 bytes make 549, cut here to 500. The paragraph is plain ASCII, so the
    // cut cannot split a character.
    text.resize(500);
    generator.Populate(text, s);
    std::vector<Vertex> quads = generator.Vertices();
    // Turns y-up layout into y-down screen positions on the 720-high frame: 700 becomes 20.
    for (Vertex& v : quads) v.position.y = 720 - v.position.y;
    return quads;
}

void BM_SoftwareFrame1280x720(benchmark::State& state) {
    auto renderer =
        Renderer::Create({.width = 1280, .height = 720, .mode = RendererMode::Headless});
    auto font = Font::Load(kFont);
    const std::vector<Texture> sprites = Sprites();
    const std::vector<Vertex> glyphs = Glyphs(*font);
    for (auto _ : state) {
        renderer->BeginFrame({0.95f, 0.95f, 0.95f, 1});
        // Six columns by five rows; the integer division picks the row, so i = 8 lands at x 430, y
        // 150. Every third rectangle is half transparent, which brings blending into the frame.
        for (int i = 0; i < 30; ++i)
            renderer->FillRect({static_cast<float>(i % 6) * 210 + 10,
                                static_cast<float>(i / 6) * 140 + 10, 190, 120},
                               {0.2f, 0.4f, 0.8f, i % 3 == 0 ? 0.5f : 1.0f});
        // One row of scaled sprites; the last starts at x 1140 and ends at 1250, inside the frame.
        for (int i = 0; i < 10; ++i)
            renderer->DrawTexture(sprites[i], {static_cast<float>(i) * 125 + 15, 600, 110, 82});
        renderer->DrawQuads(&font->AtlasTexture(), glyphs);
        renderer->EndFrame();
    }
    // Four vertices make one glyph quad.
    state.counters["glyphs"] = static_cast<double>(glyphs.size() / 4);
}
BENCHMARK(BM_SoftwareFrame1280x720)->Unit(benchmark::kMillisecond);

void BM_PopulateParagraph(benchmark::State& state) {
    auto font = Font::Load(kFont);
    TextGenerationSettings s{.font = font.get(), .fontSize = 18, .extents = {0, 0, 400, 600}};
    std::string text(kParagraph);
    text.resize(200);
    TextGenerator generator;
    generator.Populate(text, s);  // glyphs rasterised once, as in a running interface
    for (auto _ : state) {
        // Text and settings are the same each round, so the earlier layout is dropped to make
        // Populate do the work again.
        generator.Invalidate();
        generator.Populate(text, s);
        benchmark::DoNotOptimize(generator.Vertices().data());
    }
}
BENCHMARK(BM_PopulateParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
