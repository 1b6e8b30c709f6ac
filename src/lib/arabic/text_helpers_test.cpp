/*
 * Checks the text helpers on small fixed inputs, chiefly at the edges: empty texts, neighbours of
 * the accepted ranges, damaged bytes and runs of spaces.
 */
#include "lib/arabic/text_helpers.h"

#include <gtest/gtest.h>

#include "lib/arabic/utf8.h"

namespace VelkStandardExt::UTILES {
namespace {

// Lets the cases name code points by escape, while the helpers still receive UTF-8.
std::string U8(std::u32string_view s) { return VelkStandardArabic::EncodeUtf8(s); }

TEST(TextHelpers, IsArabicLooksForLettersAlefToAlefMaksura) {
    EXPECT_FALSE(IsArabic(""));
    EXPECT_FALSE(IsArabic("Total score 12"));
    EXPECT_TRUE(IsArabic(U8(U"score \u0627")));
    EXPECT_TRUE(IsArabic(U8(U"\u0649")));
    EXPECT_FALSE(IsArabic(U8(U"\u0626\u064A\u0660")));  // just outside the range
    EXPECT_FALSE(IsArabic(U8(U"\uFE8F")));              // a presentation form
    // FF can't start a sequence, and D8 A8 after it still decodes to 0x18 << 6 | 0x28 = 0x628.
    EXPECT_TRUE(IsArabic("\xFF\xD8\xA8"));              // damaged byte, then BEH
}

TEST(TextHelpers, IsLocalizableWantsLatinLettersAndNoArabic) {
    EXPECT_FALSE(IsLocalizable(""));
    EXPECT_FALSE(IsLocalizable("12:30"));
    EXPECT_FALSE(IsLocalizable(U8(U"\u0628\u0628 abc")));
    // Devanagari is neither Arabic nor Latin, so it fails for want of a Latin letter.
    EXPECT_FALSE(IsLocalizable(U8(U"\u0939\u093F")));
    EXPECT_TRUE(IsLocalizable("Question"));
    EXPECT_TRUE(IsLocalizable("12 KM"));
    EXPECT_TRUE(IsLocalizable(U8(U"\u212A")));  // Kelvin sign lower-cases to k
}

TEST(TextHelpers, ToArabicShapes) {
    // Two input characters come out as one ligature.
    EXPECT_EQ(ToArabic(U8(U"\u0644\u0627")), U8(U"\uFEFB"));
    EXPECT_EQ(ToArabic("plain"), "plain");
}

TEST(TextHelpers, HindiVowelSignMovesBeforeItsConsonant) {
    const struct {
        std::u32string in, out;
    } cases[] = {
        {U"", U""},
        {U"\u0915\u093F", U"\u093F\u0915"},                            // ki
        {U"\u093F\u0915", U"\u093F\u0915"},                            // already first
        {U"\u0915\u093F \u0928\u093F", U"\u093F\u0915 \u093F\u0928"},  // word by word
        {U"\u0915\u093C\u093F", U"\u0915\u093F\u093C"},                // no nukta rule here
        {U"a \u093F", U"a \u093F"},                                    // never across a space
        {U"Hello", U"Hello"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fixHindiGlyph(U8(c.in)), U8(c.out));
        // ToHindi must give the same result as fixHindiGlyph, so each case runs through both.
        EXPECT_EQ(ToHindi(U8(c.in)), U8(c.out));
    }
}

TEST(TextHelpers, FlipWordsReversesSpaceSeparatedParts) {
    EXPECT_EQ(FlipWords("one two three"), "three two one");
    // Spaces and the tab at the ends are trimmed before the split, so they leave no empty parts.
    EXPECT_EQ(FlipWords("  one two \t"), "two one");
    EXPECT_EQ(FlipWords("a  b"), "b  a");  // the empty part takes part
    EXPECT_EQ(FlipWords(""), "");
    // Trimming also covers white space outside ASCII, here the no-break and the ideographic space.
    EXPECT_EQ(FlipWords(U8(U"\u00A0word\u3000")), "word");
    EXPECT_EQ(FlipWords(U8(U"\uFEFB \uFE8F")), U8(U"\uFE8F \uFEFB"));
}

}  // namespace
}  // namespace VelkStandardExt::UTILES
