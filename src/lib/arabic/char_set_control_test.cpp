/*
 * Checks the shaping engine by comparing its output with known visual-order strings. A table of
 * short inputs runs through Convert, one test per row, covering joining, ligatures, mixed Latin
 * text and line breaks. Separate tests cover the cache, by comparing addresses of stored results,
 * the origin recorded for pieces, and broken UTF-8. The last test compares Shape with Convert over
 * a large word list: it shows that the two agree, while the other tests settle what the right text
 * is.
 */
#include "lib/arabic/char_set_control.h"

#include <gtest/gtest.h>

#include "lib/arabic/sample_words.h"
#include "lib/arabic/utf8.h"

namespace VelkStandardArabic {
namespace {

std::string U8(std::u32string_view s) { return EncodeUtf8(s); }

// For two BEH, `expected` starts with the last letter: U+FE90, the final form, then U+FE91, the
// initial form. `name` also becomes the test's name, so it must stay unique after its spaces and
// punctuation turn into underscores.
struct ShapeCase {
    const char* name;
    std::u32string input;
    std::u32string expected;  // visual order
};

// Letters: BEH U+0628, ALEF U+0627, LAM U+0644, HEH U+0647, MEEM U+0645, AIN U+0639,
// REH U+0631, YEH U+064A, SEEN U+0633, NOON U+0646, TEH MARBUTA U+0629, KAF U+0643, FEH U+0641.
const ShapeCase kCases[] = {
    {"latin digits spaces brackets unchanged", U"Hello (world) 42", U"Hello (world) 42"},
    {"empty", U"", U""},
    {"single letter isolated", U"\u0628", U"\uFE8F"},
    {"two joining letters final then initial", U"\u0628\u0628", U"\uFE90\uFE91"},
    {"lam alef ligature", U"\u0644\u0627", U"\uFEFB"},
    {"lam alef after left-joining letter", U"\u0628\u0644\u0627", U"\uFEFC\uFE91"},
    {"lam with each alef", U"\u0644\u0622 \u0644\u0623 \u0644\u0625", U"\uFEF9 \uFEF7 \uFEF5"},
    {"word of God alone", U"\u0627\u0644\u0644\u0647", U"\uFDF2"},
    {"word of God ending a word", U"\u0628\u0627\u0644\u0644\u0647", U"\uFDF2\uFE8F"},
    {"word of God then space", U"\u0627\u0644\u0644\u0647 \u0628", U"\uFE8F \uFDF2"},
    {"word of God letters followed by a joining letter", U"\u0627\u0644\u0644\u0647\u0645",
     U"\uFEE2\uFEEC\uFEE0\uFEDF\uFE8D"},
    {"word of God twice", U"\u0627\u0644\u0644\u0647\u0627\u0644\u0644\u0647", U"\uFDF2\uFDF2"},
    {"two-digit number keeps its order", U"\u0639\u0645\u0631\u064A 25 \u0633\u0646\u0629",
     U"\uFE94\uFEE8\uFEB3 25 \uFEF1\uFEAE\uFEE4\uFECB"},
    {"brackets mirrored in Arabic text", U"(\u0628)", U"(\uFE8F)"},
    {"question mark at end of Arabic sentence", U"\u0643\u064A\u0641?",
     U"\u061F\uFED2\uFEF4\uFEDB"},
    {"semicolon in Arabic text", U"\u0628;", U"\u061B\uFE8F"},
    {"vowel mark keeps joining", U"\u0628\u064E\u0628", U"\uFE90\u064E\uFE91"},
    {"latin word inside Arabic keeps its reading order", U"\u0628 abc \u0628",
     U"\uFE8F abc \uFE8F"},
    {"two lines keep their order", U"\u0628\u0628\n\u0644\u0627", U"\uFE90\uFE91\n\uFEFB"},
    {"empty lines kept", U"\n\n\u0628\n", U"\n\n\uFE8F\n"},
    {"marks only stay as they are", U"\u064E\u064F", U"\u064E\u064F"},
    {"tatweel joins both ways", U"\u0628\u0640\u0628", U"\uFE90\u0640\uFE91"},
    {"characters outside the table break joining", U"\u0628x\u0628", U"\uFE8Fx\uFE8F"},
};

class ShapeTable : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTable, GivesVisualOrder) {
    CharSetControl engine;
    const ShapeCase& c = GetParam();
    EXPECT_EQ(engine.Convert(U8(c.input)).convStr, U8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, ShapeTable, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        // gtest accepts only letters, digits and underscores here, so "two-digit number" becomes
        // two_digit_number. The cast is needed because isalnum is undefined for negative char
        // values.
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
});

TEST(CharSetControl, CachesEveryTextOnFirstConversion) {
    CharSetControl engine;
    const std::string text = U8(U"\u0628\u0628\n\u0628");
    const CsRes& first = engine.IFixArabicSymbols(text);
    ASSERT_EQ(engine.CachedCount(), 1u);
    const CsRes& second = engine.IFixArabicSymbols(text);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(engine.CachedCount(), 1u);
    EXPECT_EQ(first.orginalStr, text);
    EXPECT_EQ(first.convStr, U8(U"\uFE90\uFE91\n\uFE8F"));
}

TEST(CharSetControl, SharedEngineReturnsTheSameStoredText) {
    const std::string text = U8(U"\u0633\u0644\u0627\u0645");
    const std::string& first = CharSetControl::FixArabicSymbols(text);
    EXPECT_EQ(&first, &CharSetControl::FixArabicSymbols(text));
    // The lam-alef does not join the letter after it, so the meem is isolated (U+FEE1) and drawn
    // first; the seen takes its initial form (U+FEB3) and comes last.
    EXPECT_EQ(first, U8(U"\uFEE1\uFEFC\uFEB3"));
}

TEST(CharSetControl, PiecesRecordWhereTheyCameFrom) {
    CharSetControl engine;
    // Positions count characters of the whole text, not bytes: a is 0, b 1, the space 2, lam 3,
    // alef 4, the line break 5 and the digit 6.
    const CsRes res = engine.Convert(U8(U"ab \u0644\u0627\n1"));
    ASSERT_EQ(res.strIndexs.size(), 5u);
    // The ligature, the space and "ab" reversed, then the separator and the second line.
    EXPECT_EQ(res.strIndexs[0].str, U8(U"\uFEFB"));
    EXPECT_EQ(res.strIndexs[0].orginalSize, 2);
    EXPECT_EQ(res.strIndexs[0].strPos, 3);
    EXPECT_FALSE(res.strIndexs[0].leftToRight);
    EXPECT_EQ(res.strIndexs[1].str, " ");
    EXPECT_EQ(res.strIndexs[2].str, "ab");
    EXPECT_EQ(res.strIndexs[2].strSize, 2);
    EXPECT_TRUE(res.strIndexs[2].leftToRight);
    EXPECT_EQ(res.strIndexs[3].str, "\n");
    EXPECT_EQ(res.strIndexs[4].str, "1");
    // The digit is at 0 in its own line; the line's offset of 6 is added.
    EXPECT_EQ(res.strIndexs[4].strPos, 6);
}

TEST(CharSetControl, DamagedUtf8IsReplacedNotFatal) {
    CharSetControl engine;
    const std::string damaged = "\xFF\xD8\xA8\xE0\x80\xD9";  // BEH amid broken sequences
    const CsRes res = engine.Convert(damaged);
    // E0 cannot be followed by 80, so the two give a replacement character each, and the cut-off
    // D9 gives a third. Reversal puts these three first and the replacement for the leading FF
    // last.
    EXPECT_EQ(res.convStr, U8(U"\uFFFD\uFFFD\uFFFD\uFE8F\uFFFD"));
    EXPECT_EQ(res.orginalStr, damaged);
}

// Order of use, newest first: the hit on a turns b, a into a, b; c drops b and leaves c, a; the
// next hit gives a, c; converting b again drops c and leaves b, a.
TEST(CharSetControl, CacheDropsTheLeastRecentlyUsedTextPastItsLimit) {
    CharSetControl engine;
    engine.SetCacheLimit(2);
    const std::string a = U8(U"\u0628"), b = U8(U"\u0628\u0628"), c = U8(U"\u0644\u0627");
    const CsRes* firstA = &engine.IFixArabicSymbols(a);
    engine.IFixArabicSymbols(b);
    EXPECT_EQ(&engine.IFixArabicSymbols(a), firstA) << "a hit keeps the stored result";
    EXPECT_EQ(engine.IFixArabicSymbols(c).convStr, U8(U"\uFEFB"));  // drops b, used least
    EXPECT_EQ(engine.CachedCount(), 2u);
    EXPECT_EQ(&engine.IFixArabicSymbols(a), firstA);
    EXPECT_EQ(engine.IFixArabicSymbols(b).convStr, U8(U"\uFE90\uFE91"));  // converted again
    EXPECT_EQ(engine.CachedCount(), 2u);
    // Lowering the limit trims at once, without waiting for the next conversion.
    engine.SetCacheLimit(1);
    EXPECT_EQ(engine.CachedCount(), 1u);
}

// Shape is what bulk callers use in place of the cache; its text must be the one Convert
// gives, for single and multi-line texts, mixed and damaged input, and many real-looking words.
TEST(CharSetControl, ShapeGivesConvertsTextOnEveryInput) {
    const CharSetControl engine;
    std::vector<std::string> texts = SampleWords(200'000);
    for (const char32_t* text :
         {U"", U"\n", U"ab \u0644\u0627\n1", U"\u0628\u0628\n\u0644\u0627\n",
          U"\u062A\u0639\u0644\u0645 25 (x) \u0641\u064A", U"\u0627\u0644\u0644\u0647 abc 3.5",
          // Pure Arabic words at the edges of the plain-word path.
          U"\u0627\u0644\u0644\u0647", U"\u0627\u0644\u0644\u0647\u0645", U"\u0644",
          U"\u0644\u0622\u0644\u0623\u0644\u0625", U"\u064E", U"\u0628\u064E\u0644\u0651\u0627",
          U"\u0640\u0628", U"\u06A9\u06CC"})
        texts.push_back(U8(text));
    texts.push_back("\xFF\xD8\xA8\xE0\x80\xD9");
    // One buffer serves every text, so anything left over from an earlier one would show up as a
    // difference.
    std::string shaped;
    size_t differing = 0;
    for (const std::string& text : texts) {
        engine.Shape(text, shaped);
        // The counter goes up only for a differing text, and the first five are printed: with 7
        // differences there are five messages, and the check after the loop reports 7.
        if (shaped != engine.Convert(text).convStr && differing++ < 5)
            ADD_FAILURE() << "differs for " << text;
    }
    EXPECT_EQ(differing, 0u);
}

}  // namespace
}  // namespace VelkStandardArabic
