#include "lib/localize/right_to_left_layout.h"

#include <gtest/gtest.h>

#include "lib/arabic/text_helpers.h"
#include "platform/font.h"
#include "platform/interface_assets.h"

namespace VelkStandardExt::Arabize {
namespace {

using VelkStandardExt::UTILES::ToArabic;

constexpr const char* kArabicFont = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";

struct Fixture {
    platform::TextGenerationSettings settings;
    platform::TextGenerator generator;

    Fixture() {
        settings.font = platform::InterfaceAssets::LoadFont(kArabicFont);
        settings.fontSize = 20;
        settings.richText = false;
        settings.verticalOverflow = platform::VerticalWrapMode::Overflow;
        settings.extents = {0, 0, 10000, 400};
    }
    float Width(const std::string& visual) { return generator.GetPreferredWidth(visual, settings); }
    std::string Arrange(const std::string& text, float width) {
        settings.extents.width = width;
        return ArrangeRightToLeft(text, settings, generator);
    }
};

// Words of equal width (the digits are tabular), so the breaks are known: a width for k
// words and the k - 1 spaces between them puts exactly k words on every line.
TEST(RightToLeftLayout, LongSentenceBreaksIntoKnownLinesAtThreeWidths) {
    Fixture f;
    ASSERT_NE(f.settings.font, nullptr);
    std::vector<std::string> words;
    for (int i = 1; i <= 9; ++i) words.push_back("\u0628\u0627\u0628" + std::to_string(i));
    std::string sentence;
    for (const auto& w : words) sentence += (sentence.empty() ? "" : " ") + w;
    const float word = f.Width(ToArabic(words[0]));
    const float space = f.Width(ToArabic(words[0]) + " " + ToArabic(words[0])) - 2 * word;
    ASSERT_GT(space, 0);

    // The visual line of words [from, to): the last word at the left, the first at the right.
    auto line = [&](int from, int to) {
        std::string out;
        for (int i = to - 1; i >= from; --i) out += (i == to - 1 ? "" : " ") + ToArabic(words[i]);
        return out;
    };
    struct Case {
        int perLine;
        std::string expected;
    } cases[] = {
        {9, line(0, 9)},
        {4, line(0, 4) + "\n" + line(4, 8) + "\n" + line(8, 9)},
        {3, line(0, 3) + "\n" + line(3, 6) + "\n" + line(6, 9)},
    };
    for (const Case& c : cases) {
        const float width = c.perLine * word + (c.perLine - 1) * space + 0.5f;
        EXPECT_EQ(f.Arrange(sentence, width), c.expected) << c.perLine << " words a line";
    }
}

TEST(RightToLeftLayout, LatinWordsAndNumbersKeepTheirOwnOrderInsideTheLine) {
    Fixture f;
    const std::string text =
        "\u0627\u062a\u0635\u0644 \u0628\u0627\u0644\u0631\u0642\u0645 999 \u0623\u0648 "
        "Police 2024";
    const std::string expected = "2024 Police " + ToArabic("\u0623\u0648") + " 999 " +
                                 ToArabic("\u0628\u0627\u0644\u0631\u0642\u0645") + " " +
                                 ToArabic("\u0627\u062a\u0635\u0644");
    EXPECT_EQ(f.Arrange(text, 2000), expected);
    // At a width of one word "Police" opens its own line and reads left to right.
    const std::string narrow = f.Arrange(text, f.Width("Police") + 1);
    EXPECT_NE(narrow.find("\nPolice\n"), std::string::npos) << narrow;
}

TEST(RightToLeftLayout, WordLongerThanTheLineStartsOnTheFirstLineAtTheRight) {
    Fixture f;
    const std::string word = "\u0627\u0644\u0645\u0633\u062a\u0634\u0641\u064a\u0627\u062a";
    const std::string visual = ToArabic(word);
    const std::string arranged = f.Arrange(word, f.Width(visual) / 2);
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = arranged.find('\n', start);
        lines.push_back(arranged.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    ASSERT_GE(lines.size(), 2u) << arranged;
    // Read right to left, top to bottom, the pieces give the whole word: its visual string is
    // the last line's piece at the left up to the first line's at the right.
    std::string joined;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) joined += *it;
    EXPECT_EQ(joined, visual);
}

TEST(RightToLeftLayout, ExplicitLineBreaksStayAndTruncatedLinesAreLeftOut) {
    Fixture f;
    const std::string a = "\u0628\u0627\u0628", b = "\u0628\u064a\u062a";
    EXPECT_EQ(f.Arrange(a + " " + b + "\n" + b, 2000),
              ToArabic(b) + " " + ToArabic(a) + "\n" + ToArabic(b));
    f.settings.verticalOverflow = platform::VerticalWrapMode::Truncate;
    f.settings.extents.height = f.settings.font->Metrics(20).lineHeight * 1.5f;
    EXPECT_EQ(f.Arrange(a + "\n" + b + "\n" + a, 2000), ToArabic(a));
}

TEST(RightToLeftLayout, DamagedUtf8ShowsReplacementCharacters) {
    Fixture f;
    const std::string arranged = f.Arrange("\u0628\u0627\u0628 \xff\xfe", 2000);
    EXPECT_EQ(arranged, "\uFFFD\uFFFD " + ToArabic("\u0628\u0627\u0628"));
}

}  // namespace
}  // namespace VelkStandardExt::Arabize

namespace VelkStandardExt::Arabize {
namespace {

// A caret after each code point of a typed line, as a boundary of the arranged line: in
// Arabic words it moves left as letters come, in Latin words and numbers right, and a
// space at the end it cannot stand on still counts.
TEST(RightToLeftLayout, CaretStopsFollowTheLastCharacterTyped) {
    using Stops = std::vector<std::pair<int, int>>;
    struct Case {
        std::string text;
        Stops stops;  // (boundary, spaces beyond) for 0 .. size
    } cases[] = {
        {"", {{0, 0}}},
        // Three letters, drawn reversed: the caret starts at the right edge.
        {"\u0628\u0627\u0628", {{3, 0}, {2, 0}, {1, 0}, {0, 0}}},
        // Lam and alef join into one glyph: after the alef the caret stays put.
        {"\u0644\u0627", {{1, 0}, {0, 0}, {0, 0}}},
        // A trailing space is not drawn: the caret goes one space left of the line.
        {"\u0628\u0627 ", {{2, 0}, {1, 0}, {0, 0}, {0, -1}}},
        // Second word left of the first; the space between sits at boundary 2.
        {"\u0628\u0627 \u0628\u0627", {{5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}}},
        // "ab" after an Arabic word: drawn left of it, read left to right.
        {"\u0628\u0627 ab", {{5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}, {2, 0}}},
    };
    for (const Case& c : cases) {
        Stops got;
        for (const CaretStop& s : RightToLeftCaretStops(c.text))
            got.emplace_back(s.visual, s.beyond);
        EXPECT_EQ(got, c.stops) << c.text;
    }
}

}  // namespace
}  // namespace VelkStandardExt::Arabize
