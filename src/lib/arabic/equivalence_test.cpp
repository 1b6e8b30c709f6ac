// The engine against the plain reference conversion, piece by piece.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "lib/arabic/char_set_control.h"
#include "lib/arabic/reference_conversion_test.h"
#include "lib/arabic/utf8.h"

namespace VelkStandardArabic {
namespace {

// Both sides work from the engine's own table, so a wrong form in the table would go unnoticed
// here; the table tests cover that. What is compared is the matching, the choice of forms and the
// order of pieces.
void ExpectSameAsReference(const CharSetControl& engine, std::u32string_view text) {
    const std::vector<testing::RefPiece> want = testing::ReferenceConvert(engine.mCharSet(), text);
    const CsRes got = engine.Convert(EncodeUtf8(text));
    std::string joined;
    // Keeps the loop from indexing past the shorter list. A failed ASSERT leaves only this helper,
    // not the test that called it, which is why callers check HasFailure themselves.
    ASSERT_EQ(got.strIndexs.size(), want.size()) << EncodeUtf8(text);
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(i) + " of " + EncodeUtf8(text));
        EXPECT_EQ(got.strIndexs[i].str, EncodeUtf8(want[i].str));
        EXPECT_EQ(got.strIndexs[i].leftToRight, want[i].leftToRight);
        // Counted in input characters, not output: a lam-alef ligature shows one character but
        // must report 2 here.
        EXPECT_EQ(got.strIndexs[i].orginalSize, want[i].orginalSize);
        EXPECT_EQ(got.strIndexs[i].strPos, want[i].strPos);
        joined += got.strIndexs[i].str;
    }
    // The pieces are in visual order, so joining them from first to last must give the whole
    // converted string.
    EXPECT_EQ(got.convStr, joined);
}

// Pieces of text that exercise the table: letters of every joining class, the ligature keys,
// presentation-form keys, marks, digits, substitutes, other neutrals, Latin, line breaks and
// characters outside the table.
const std::u32string kTokens[] = {
    U"\u0627\u0644\u0644\u0647",
    U"\u0644\u0627",
    U"\u0644\u0622",
    U"\u0644",
    U"\u0627",
    U"\u0628",
    U"\u0631",
    U"\u0621",
    U"\u0647",
    U"\u0645",
    U"\u064A",
    U"\u0648",
    U"\u0629",
    U"\u067E",
    U"\u06CC",
    U"\u06C1",
    U"\uFB50",
    U"\uFBA0",
    U"\uFB52",
    U"\u0640",
    U"\u061F",
    U"\u064E",
    U"\u0651",
    U"\u0652",
    U"0",
    U"7",
    U"42",
    U"(",
    U")",
    U"?",
    U";",
    U" ",
    U"  ",
    U",",
    U".",
    U"\u060C",
    U"-",
    U"abc",
    U"x",
    U"\n",
    U"\uFFFD",
    U"\u00E9",
    U"\u093F",
};

// The count may be 0, so the empty text is among the cases. The generator is passed by reference
// and moves on, giving each call a different text.
std::u32string RandomText(std::mt19937& rng, size_t maxTokens) {
    std::uniform_int_distribution<size_t> count(0, maxTokens);
    // Both bounds of the distribution are inclusive, hence the minus one.
    std::uniform_int_distribution<size_t> pick(0, std::size(kTokens) - 1);
    std::u32string text;
    for (size_t n = count(rng); n > 0; --n) text += kTokens[pick(rng)];
    return text;
}

TEST(Equivalence, RandomTexts) {
    const CharSetControl engine;
    // A fixed seed makes a failing text come up again on the next run with the same standard
    // library.
    std::mt19937 rng(20240611);
    for (int i = 0; i < 3000; ++i) {
        ExpectSameAsReference(engine, RandomText(rng, 24));
        // Stops at the first differing text, so that one fault does not flood the log.
        if (HasFailure()) return;
    }
}

TEST(Equivalence, EveryPairOfTokens) {
    const CharSetControl engine;
    for (const auto& a : kTokens) {
        for (const auto& b : kTokens) {
            ExpectSameAsReference(engine, a + b);
            // The surrounding U+0628 joins both ways, so the pair is also tried in Arabic context
            // and with neighbours to join. With alef as the first token, the bare pair shows it
            // isolated, 0xFE8D, and the wrapped one shows the final form, 0xFE8E.
            ExpectSameAsReference(engine, U"\u0628" + a + b + U"\u0628");
            if (HasFailure()) return;
        }
    }
}

// Long lines: plain Arabic, repeated words of God, and mixes whose left-to-right group grows
// deep into the piece list.
TEST(Equivalence, LongLines) {
    const CharSetControl engine;
    const std::u32string patterns[] = {
        U"\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645 ",
        U"\u0627\u0644\u0644\u0647",
        U"\u0628x1x",
        U"a1 ",
        U"\u0628 12 (ab) \u0644\u0627? ",
        U"x\u0628x\u0628 1 2",
    };
    for (const auto& pattern : patterns) {
        // Whole patterns are appended until the line holds at least 700 characters; "a1 " ends at
        // 702.
        std::u32string line;
        while (line.size() < 700) line += pattern;
        ExpectSameAsReference(engine, line);
        ExpectSameAsReference(engine, U"\u0628" + line);
        // The closing meem follows the four-letter ligature, which is NotLinkable, so it must not
        // join back to it.
        ExpectSameAsReference(engine, line + U"\u0627\u0644\u0644\u0647\u0645");
    }
}

TEST(Equivalence, RandomLongTexts) {
    const CharSetControl engine;
    std::mt19937 rng(7);
    for (int i = 0; i < 20; ++i) ExpectSameAsReference(engine, RandomText(rng, 300));
}

// Every text that ships: each cell of the localization table (line breaks and tabs written
// out as in the table) and of the catalogue names table, and the static answer texts.
std::vector<std::string> ShippedTexts() {
    // A file that cannot be opened gives a recorded failure and an empty list. EXPECT is needed
    // because ASSERT works only in functions returning void.
    auto lines = [](const char* relative) {
        std::ifstream in(std::string(MIRELUNE_SOURCE_DIR) + "/" + relative, std::ios::binary);
        EXPECT_TRUE(in.good()) << relative;
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            // Binary mode keeps the carriage return of CRLF lines on every platform, so it is
            // removed here.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            out.push_back(line);
        }
        return out;
    };
    auto cells = [](const std::string& line, char separator) {
        // Starting with one empty cell means a line without separators yields one cell, and two
        // adjacent separators yield an empty cell between them.
        std::vector<std::string> out(1);
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == separator) {
                out.emplace_back();
            } else if (separator == '\t' && line[i] == '\\' && i + 1 < line.size()) {
                // Consumes the escaped character too, so a doubled backslash gives one backslash
                // and a following n stays a letter. A lone backslash at the end of the line is
                // kept.
                const char next = line[++i];
                out.back() += next == 'n' ? '\n' : next == 't' ? '\t' : next;
            } else {
                out.back() += line[i];
            }
        }
        return out;
    };
    std::vector<std::string> texts;
    for (const auto& line : lines("assets-src/localization.tsv")) {
        if (line.empty() || line[0] == '#') continue;
        for (auto& cell : cells(line, '\t')) texts.push_back(std::move(cell));
    }
    for (const auto& line : lines("assets-src/catalogue.csv")) {
        // With a comma as separator the unescaping branch is off, so backslashes stay as they are.
        for (auto& cell : cells(line, ',')) texts.push_back(std::move(cell));
    }
    for (const auto& line : lines("assets/StaticAnswers.txt")) texts.push_back(line);
    return texts;
}

TEST(Equivalence, EveryShippedText) {
    const CharSetControl engine;
    const auto texts = ShippedTexts();
    // Without this floor, nearly empty source files would let the loop pass having compared almost
    // nothing.
    EXPECT_GT(texts.size(), 1000u);
    for (const auto& text : texts) {
        ExpectSameAsReference(engine, DecodeUtf8(text));
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace VelkStandardArabic
