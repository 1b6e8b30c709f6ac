/*
 * Checks text layout, markup parsing and UTF-8 decoding against real fonts, working out the
 * expected positions from the font's own metrics instead of fixed pixel numbers. The fixture tests
 * set up a font and settings, call Populate, and then read lines, characters and vertices back
 * from the same generator. Since Populate keeps its last result while text, settings and atlas
 * generation are unchanged, tests alter one of these between calls to get a new layout. The
 * RichText and TextUtf8 tests need no font and call the parsing functions directly.
 */
#include "platform/text_generator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/rich_text.h"
#include "platform/text_utf8.h"

namespace platform {
namespace {

// The trailing slash matters, because file names are appended as they are. The Noto fonts must be
// installed here, or SetUp fails each fixture test.
constexpr const char* kFonts = "/usr/share/fonts/truetype/noto/";

class TextGeneratorTest : public ::testing::Test {
  protected:
    // Each test gets a freshly loaded font, so glyphs packed by one test cannot affect the atlas
    // of another. The 1000 by 1000 box leaves short texts at size 20 unwrapped and untruncated
    // unless a test narrows it.
    void SetUp() override {
        std::string error;
        font = Font::Load(std::string(kFonts) + "NotoSans-Regular.ttf", &error);
        ASSERT_TRUE(font) << error;
        settings.font = font.get();
        settings.fontSize = 20;
        settings.extents = {0, 0, 1000, 1000};
    }

    // Expected width as the plain sum of advances, with no kerning, which is how the layout is
    // expected to place characters. The lookup result is dereferenced unchecked, so pass only code
    // points the font maps.
    float Advance(std::string_view utf8, FontStyle style = FontStyle::Normal, int size = 20) {
        float sum = 0;
        for (char32_t c : DecodeUtf8(utf8)) sum += font->GetCharacterInfo(c, size, style)->advance;
        return sum;
    }

    // Uses EXPECT because gtest's ASSERT macros return without a value and so cannot be used in a
    // function that returns one.
    std::vector<int> LineStarts(std::string_view text) {
        EXPECT_TRUE(generator.Populate(text, settings));
        std::vector<int> starts;
        for (const LineInfo& l : generator.Lines()) starts.push_back(l.startCharIdx);
        return starts;
    }

    float LineHeight(int size = 20) { return font->Metrics(size).lineHeight; }

    // Declared first so that it is destroyed last: settings holds a raw pointer to this font.
    std::unique_ptr<Font> font;
    TextGenerationSettings settings;
    TextGenerator generator;
};

TEST_F(TextGeneratorTest, BreaksLinesAtSpacesInsideWordsAndAtNewlines) {
    // Starts are code point indices. In "go abcdefgh" the word begins at 3 after "go" and its
    // space, then splits every three letters, giving 3, 6 and 9. "\n\n" yields three lines because
    // a final line break opens an empty one, and empty text still has one line.
    const struct {
        const char* text;
        float width;  // in advances of a reference text, plus a little
        const char* widthOf;
        std::vector<int> starts;
    } cases[] = {
        {"hello world foo", 1, "hello world", {0, 12}},
        {"hello world foo", 1, "world", {0, 6, 12}},
        {"hello   hell", 1, "hello", {0, 8}},  // the spaces stay on the first line
        {"abcdefgh", 0.5f, "abc", {0, 3, 6}},  // a word wider than the box breaks by character
        {"ab\ncd", 1, "abcdefgh", {0, 3}},
        {"\n\n", 1, "abc", {0, 1, 2}},
        {"go abcdefgh", 0.5f, "abc", {0, 3, 6, 9}},
        {"", 1, "abc", {0}},
    };
    for (const auto& c : cases) {
        // The small slack absorbs float rounding in the summed advances, yet is too narrow to let
        // another character fit.
        settings.extents.width = Advance(c.widthOf) + c.width;
        EXPECT_EQ(LineStarts(c.text), c.starts) << c.text << " in the width of " << c.widthOf;
    }
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    // Far narrower than the text, so a break at a space would show up. Only the line break at
    // index 11 counts, and the next line starts at 12.
    settings.extents.width = 5;
    EXPECT_EQ(LineStarts("hello world\nx"), (std::vector<int>{0, 12}));
}

TEST_F(TextGeneratorTest, OneQuadPerCharacterPlacedByTheFontMetrics) {
    settings.extents = {0, 0, 1000, 100};
    ASSERT_TRUE(generator.Populate("Ab c\nd", settings));
    ASSERT_EQ(generator.Characters().size(), 6u);
    ASSERT_EQ(generator.QuadCount(), 6);
    // The baseline is rounded to a whole pixel, so the expected glyph corners need the same
    // rounding.
    const float top = 100, baseline = std::nearbyint(top - font->Metrics(20).ascent);
    const GlyphInfo b = *font->GetCharacterInfo('b', 20);
    const float bx = Advance("A");
    EXPECT_EQ(generator.Characters()[1].cursorPos, (Vector2{bx, top}));
    EXPECT_FLOAT_EQ(generator.Characters()[1].charWidth, b.advance);
    // Four vertices per quad, so index 4 is the top-left corner of quad 1, the "b".
    const Vertex* q = &generator.Vertices()[4];
    EXPECT_EQ(q[0].position, (Vector2{bx + b.bearingX, baseline + b.bearingY}));
    EXPECT_EQ(q[2].position,
              (Vector2{bx + b.bearingX + b.width, baseline + b.bearingY - b.height}));
    // Texture y grows downwards while layout y grows upwards, so the top corners take uv.y and the
    // bottom ones YMax().
    EXPECT_EQ(q[1].uv, (Vector2{b.uv.XMax(), b.uv.y}));
    EXPECT_EQ(q[3].uv, (Vector2{b.uv.x, b.uv.YMax()}));
    for (int blank : {2, 4}) {  // the space and the line break
        const Vertex* d = &generator.Vertices()[blank * 4];
        EXPECT_TRUE(d[0].position == d[1].position && d[1].position == d[2].position &&
                    d[2].position == d[3].position);
    }
    ASSERT_EQ(generator.LineCount(), 2);
    // The line break takes quad 4, so "d" is quad 5.
    EXPECT_EQ(generator.Lines()[1].startQuadIdx, 5);
    EXPECT_FLOAT_EQ(generator.Lines()[1].topY, top - LineHeight());
    EXPECT_EQ(generator.Characters()[5].cursorPos, (Vector2{0, top - LineHeight()}));
}

TEST_F(TextGeneratorTest, AlignsLinesInTheExtents) {
    settings.extents = {10, 20, 300, 100};
    const float w = Advance("Hi"), h = LineHeight();
    // The box spans x 10 to 310 and y 20 to 120. A centred line of height h has its top at 70 +
    // h/2, the same as 20 + (100 + h)/2.
    const struct {
        TextAnchor anchor;
        float x, top;
    } cases[] = {
        {TextAnchor::UpperLeft, 10, 120},
        {TextAnchor::UpperCenter, 10 + (300 - w) / 2, 120},
        {TextAnchor::UpperRight, 310 - w, 120},
        {TextAnchor::MiddleLeft, 10, 20 + (100 + h) / 2},
        {TextAnchor::MiddleCenter, 10 + (300 - w) / 2, 20 + (100 + h) / 2},
        {TextAnchor::MiddleRight, 310 - w, 20 + (100 + h) / 2},
        {TextAnchor::LowerLeft, 10, 20 + h},
        {TextAnchor::LowerCenter, 10 + (300 - w) / 2, 20 + h},
        {TextAnchor::LowerRight, 310 - w, 20 + h},
    };
    for (const auto& c : cases) {
        settings.textAnchor = c.anchor;
        ASSERT_TRUE(generator.Populate("Hi  ", settings));  // trailing blanks do not shift the line
        // Line origins are expected on whole pixels, hence the rounding of both coordinates.
        EXPECT_EQ(generator.Characters()[0].cursorPos.x, std::nearbyint(c.x))
            << static_cast<int>(c.anchor);
        EXPECT_EQ(generator.Lines()[0].topY, std::nearbyint(c.top)) << static_cast<int>(c.anchor);
    }
}

TEST_F(TextGeneratorTest, TruncatesLinesThatDoNotFitTheHeight) {
    settings.extents = {0, 0, 1000, LineHeight() * 2 + 1};
    ASSERT_TRUE(generator.Populate("a\nb\nc", settings));
    EXPECT_EQ(generator.LineCount(), 2);
    // "a", "b" and the line break after each make four quads; the break ending the last visible
    // line is still counted.
    EXPECT_EQ(generator.QuadCount(), 4);
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    ASSERT_TRUE(generator.Populate("a\nb\nc", settings));
    EXPECT_EQ(generator.LineCount(), 3);
    EXPECT_EQ(generator.QuadCount(), 5);
    settings.lineSpacing = 2;
    ASSERT_TRUE(generator.Populate("a\nb", settings));
    EXPECT_FLOAT_EQ(generator.Lines()[0].height, 2 * LineHeight());
}

TEST_F(TextGeneratorTest, RichTextTagsStyleCharactersAndMakeNoQuads) {
    settings.color = {0, 0, 1, 1};
    ASSERT_TRUE(
        generator.Populate("<b>A</b>B<color=#FF000080>C</color><size=40>D</size>", settings));
    ASSERT_EQ(generator.QuadCount(), 4);
    EXPECT_EQ(generator.Characters().size(),
              DecodeUtf8("<b>A</b>B<color=#FF000080>C</color><size=40>D</size>").size());
    const std::vector<CharInfo>& chars = generator.Characters();
    // Character indices count markup: "<b>" fills 0 to 2, so "A" is 3.
    EXPECT_FLOAT_EQ(chars[3].charWidth, Advance("A", FontStyle::Bold));
    EXPECT_GT(Advance("A", FontStyle::Bold), Advance("A"));
    EXPECT_EQ(chars[4].charWidth, 0);  // inside </b>
    // Vertex indices skip markup: "B" is quad 1, starting at vertex 4, and "C" is quad 2, starting
    // at vertex 8.
    EXPECT_EQ(generator.Vertices()[4].color, (Color32{0, 0, 255, 255}));
    EXPECT_EQ(generator.Vertices()[8].color, (Color32{255, 0, 0, 128}));
    EXPECT_FLOAT_EQ(generator.Lines()[0].height, LineHeight(40));

    settings.richText = false;
    ASSERT_TRUE(generator.Populate("<b>A</b>", settings));
    // With rich text off, the tags are drawn too: 3 + 1 + 4 characters.
    EXPECT_EQ(generator.QuadCount(), 8);
}

TEST(RichText, UnknownAndUnbalancedMarkupIsPlainText) {
    // A tag counts only when properly paired and its value is valid. In "<b><i>x</b></i>" the
    // italic pair is recognised, while both bold tags stay as text.
    const struct {
        const char* markup;
        const char* shown;
    } cases[] = {
        {"<b>bold</b> <i>it</i>", "bold it"},
        {"<color=red>r</color><color=\"Blue\">b</color><color=#00ff00>g</color>", "rbg"},
        {"<b>open", "<b>open"},
        {"close</b>", "close</b>"},
        {"<b><i>x</b></i>", "<b>x</b>"},
        {"<u>x</u>", "<u>x</u>"},
        {"<color=nosuch>x</color>", "<color=nosuch>x</color>"},
        {"<color=#12345>x</color>", "<color=#12345>x</color>"},
        {"<size=0>x</size><size=12>y</size>", "<size=0>x</size>y"},
        {"a < b > c", "a < b > c"},
        {"<<b>x</b>", "<x"},
    };
    for (const auto& c : cases) {
        std::u32string shown;
        for (const StyledChar& s : ParseRichText(DecodeUtf8(c.markup), {}))
            if (!s.isTag) shown.push_back(s.codePoint);
        EXPECT_EQ(EncodeUtf8(shown), c.shown) << c.markup;
    }
    const std::vector<StyledChar> parsed =
        ParseRichText(U"<b><i>x</i></b><color=#11223344>y</color>", {});
    // Six characters of opening tags put "x" at 6. The closing tags run to 14 and the 17-character
    // colour tag to 31, so "y" is 32.
    EXPECT_EQ(parsed[6].style, FontStyle::BoldAndItalic);
    EXPECT_EQ(ToColor32(parsed[32].color), (Color32{0x11, 0x22, 0x33, 0x44}));
}

TEST_F(TextGeneratorTest, PreferredSizeFollowsTheMetrics) {
    // Wide enough for either word but not both, so the preferred width must ignore it while the
    // preferred height counts two lines.
    settings.extents.width = Advance("world") + 1;
    EXPECT_FLOAT_EQ(generator.GetPreferredWidth("hello world", settings), Advance("hello world"));
    EXPECT_FLOAT_EQ(generator.GetPreferredHeight("hello world", settings), 2 * LineHeight());
    settings.extents.height = 1;  // truncation does not apply to the preferred height
    EXPECT_FLOAT_EQ(generator.GetPreferredHeight("a\nb\nc", settings), 3 * LineHeight());
}

TEST_F(TextGeneratorTest, FallbackFontsCoverArabicFormsAndDevanagari) {
    const char32_t samples[] = {0xFB56, 0xFDF2, 0xFE8D, 0xFEFB, 0x0915, 0x093F};
    // Establishes that the base font lacks these characters, so glyphs found later must come from
    // the fallbacks.
    for (char32_t c : samples)
        EXPECT_FALSE(font->HasCharacter(c)) << std::hex << static_cast<uint32_t>(c);
    ASSERT_TRUE(font->AddFallback(std::string(kFonts) + "NotoSansArabic-Regular.ttf"));
    ASSERT_TRUE(font->AddFallback(std::string(kFonts) + "NotoSansDevanagari-Regular.ttf"));
    for (char32_t c : samples) {
        const std::optional<GlyphInfo> g = font->GetCharacterInfo(c, 20);
        ASSERT_TRUE(g) << std::hex << static_cast<uint32_t>(c);
        EXPECT_GT(g->width, 0) << std::hex << static_cast<uint32_t>(c);
    }
    // A private-use code point that none of the three fonts maps, so the lookup gives no glyph
    // even with fallbacks.
    EXPECT_FALSE(font->GetCharacterInfo(0x10FFFD, 20));
    std::string error;
    EXPECT_FALSE(font->AddFallback("/nonexistent.ttf", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Font::Load("/nonexistent.ttf"));
}

TEST_F(TextGeneratorTest, RebuildsWhenTheAtlasIsRepacked) {
    ASSERT_TRUE(generator.Populate("Hello", settings));
    const std::uint64_t before = generator.AtlasGeneration();
    for (char32_t c = 'A'; c <= 'z'; ++c) font->GetCharacterInfo(c, 120);  // grows the atlas
    // Without a changed generation the second Populate could return its kept result, and the
    // checks below would prove nothing.
    ASSERT_NE(font->AtlasGeneration(), before);
    ASSERT_TRUE(generator.Populate("Hello", settings));
    EXPECT_EQ(generator.AtlasGeneration(), font->AtlasGeneration());
    EXPECT_EQ(generator.Vertices()[0].uv.x, font->GetCharacterInfo('H', 20)->uv.x);
    EXPECT_EQ(generator.Vertices()[0].uv.y, font->GetCharacterInfo('H', 20)->uv.y);
}

TEST(TextUtf8, MalformedBytesBecomeReplacementCharacters) {
    const struct {
        std::string bytes;
        std::u32string expected;
    } cases[] = {
        {"a\xC3\xA9", U"a\u00E9"},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u20AC\U0001F600"},
        {"\x80x", U"\uFFFDx"},
        {"\xC3", U"\uFFFD"},
        {"\xE2\x82x", U"\uFFFDx"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},
        // Overlong, surrogate and past U+10FFFF: never one code point, one U+FFFD per byte
        // that cannot belong, as the shaper decodes them.
        {"\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.bytes;
    // Covers encoded lengths of one, two, three and four bytes.
    EXPECT_EQ(EncodeUtf8(U"a\u00E9\u20AC\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace platform
