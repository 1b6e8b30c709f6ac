// Every row of the table against the listing it was authored from: key, class and the four
// forms. Row 67 repeats row 66's key and only moves the form counter on.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lib/arabic/char_set_control.h"

namespace VelkStandardArabic {
namespace {

// Local copies, since the table's own constants sit in an unnamed namespace of another source
// file. If a class is redefined there, the rows here keep the old value and the comparison fails,
// so a deliberate change has to be made in both places.
constexpr auto kNone = CharLinkAndDirection::NotLinkable;
constexpr auto kRight = CharLinkAndDirection::RightLinked;
// Two bits in one value: a test for RightLinked is true for kRight and kBoth alike, while only
// kBoth also passes a test for LeftLinked.
constexpr auto kBoth = CharLinkAndDirection::RightLinked | CharLinkAndDirection::LeftLinked;
constexpr auto kMark = CharLinkAndDirection::WidthLess;
constexpr auto kNeutral = CharLinkAndDirection::noDirection;
// A digit is a neutral with one bit more. EmitNeutralRun tests that numbers bit to keep digits in
// reading order even in Arabic context, where other neutrals go to the front.
constexpr auto kDigit = CharLinkAndDirection::noDirection | CharLinkAndDirection::numbers;

// One expected table entry. A form of 0x0000 means that the entry has no such shape.
struct Row {
    std::u32string key;
    CharLinkAndDirection direction;
    // Same order as nChar, rChar, lChar and rlChar in ArCharSet. Swapping two of these fields
    // would silently give another meaning to every row below.
    char32_t isolated, final, initial, medial;
};

// The forms are written out rather than computed, so a slip in the counter cannot hide in the
// expectation. Row order is part of it: adding, dropping or reclassifying a letter in the middle
// of a counted group shifts the forms of the letters after it. U+0626 joins both ways and takes
// four forms from 0xFE89, so U+0627 starts at 0xFE8D; as a right-joining letter it would take two,
// and U+0627 would start at 0xFE8B.
const Row kRows[] = {
    {U"\u0627\u0644\u0644\u0647", kNone, 0xFDF2, 0x0000, 0x0000, 0x0000},
    {U"\u0621", kNone, 0x0621, 0x0000, 0x0000, 0x0000},
    {U"\u0644\u0622", kRight, 0xFEF5, 0xFEF6, 0x0000, 0x0000},
    {U"\u0644\u0623", kRight, 0xFEF7, 0xFEF8, 0x0000, 0x0000},
    {U"\u0644\u0625", kRight, 0xFEF9, 0xFEFA, 0x0000, 0x0000},
    {U"\u0644\u0627", kRight, 0xFEFB, 0xFEFC, 0x0000, 0x0000},
    {U"\u0622", kRight, 0xFE81, 0xFE82, 0x0000, 0x0000},
    {U"\u0623", kRight, 0xFE83, 0xFE84, 0x0000, 0x0000},
    {U"\u0624", kRight, 0xFE85, 0xFE86, 0x0000, 0x0000},
    {U"\u0625", kRight, 0xFE87, 0xFE88, 0x0000, 0x0000},
    {U"\u0626", kBoth, 0xFE89, 0xFE8A, 0xFE8B, 0xFE8C},
    {U"\u0627", kRight, 0xFE8D, 0xFE8E, 0x0000, 0x0000},
    {U"\u0628", kBoth, 0xFE8F, 0xFE90, 0xFE91, 0xFE92},
    {U"\u0629", kRight, 0xFE93, 0xFE94, 0x0000, 0x0000},
    {U"\u062A", kBoth, 0xFE95, 0xFE96, 0xFE97, 0xFE98},
    {U"\u062B", kBoth, 0xFE99, 0xFE9A, 0xFE9B, 0xFE9C},
    {U"\u062C", kBoth, 0xFE9D, 0xFE9E, 0xFE9F, 0xFEA0},
    {U"\u062D", kBoth, 0xFEA1, 0xFEA2, 0xFEA3, 0xFEA4},
    {U"\u062E", kBoth, 0xFEA5, 0xFEA6, 0xFEA7, 0xFEA8},
    {U"\u062F", kRight, 0xFEA9, 0xFEAA, 0x0000, 0x0000},
    {U"\u0630", kRight, 0xFEAB, 0xFEAC, 0x0000, 0x0000},
    {U"\u0631", kRight, 0xFEAD, 0xFEAE, 0x0000, 0x0000},
    {U"\u0632", kRight, 0xFEAF, 0xFEB0, 0x0000, 0x0000},
    {U"\u0633", kBoth, 0xFEB1, 0xFEB2, 0xFEB3, 0xFEB4},
    {U"\u0634", kBoth, 0xFEB5, 0xFEB6, 0xFEB7, 0xFEB8},
    {U"\u0635", kBoth, 0xFEB9, 0xFEBA, 0xFEBB, 0xFEBC},
    {U"\u0636", kBoth, 0xFEBD, 0xFEBE, 0xFEBF, 0xFEC0},
    {U"\u0637", kBoth, 0xFEC1, 0xFEC2, 0xFEC3, 0xFEC4},
    {U"\u0638", kBoth, 0xFEC5, 0xFEC6, 0xFEC7, 0xFEC8},
    {U"\u0639", kBoth, 0xFEC9, 0xFECA, 0xFECB, 0xFECC},
    {U"\u063A", kBoth, 0xFECD, 0xFECE, 0xFECF, 0xFED0},
    {U"\u0641", kBoth, 0xFED1, 0xFED2, 0xFED3, 0xFED4},
    {U"\u0642", kBoth, 0xFED5, 0xFED6, 0xFED7, 0xFED8},
    {U"\u0643", kBoth, 0xFED9, 0xFEDA, 0xFEDB, 0xFEDC},
    {U"\u0644", kBoth, 0xFEDD, 0xFEDE, 0xFEDF, 0xFEE0},
    {U"\u0645", kBoth, 0xFEE1, 0xFEE2, 0xFEE3, 0xFEE4},
    {U"\u0646", kBoth, 0xFEE5, 0xFEE6, 0xFEE7, 0xFEE8},
    {U"\u0647", kBoth, 0xFEE9, 0xFEEA, 0xFEEB, 0xFEEC},
    {U"\u0648", kRight, 0xFEED, 0xFEEE, 0x0000, 0x0000},
    {U"\u0649", kRight, 0xFEEF, 0xFEF0, 0x0000, 0x0000},
    {U"\u064A", kBoth, 0xFEF1, 0xFEF2, 0xFEF3, 0xFEF4},
    {U"\uFB50", kRight, 0xFB50, 0xFB51, 0x0000, 0x0000},
    {U"\uFB52", kBoth, 0xFB52, 0xFB53, 0xFB54, 0xFB55},
    {U"\u067E", kBoth, 0xFB56, 0xFB57, 0xFB58, 0xFB59},
    {U"\uFB5A", kBoth, 0xFB5A, 0xFB5B, 0xFB5C, 0xFB5D},
    {U"\uFB5E", kBoth, 0xFB5E, 0xFB5F, 0xFB60, 0xFB61},
    {U"\uFB62", kBoth, 0xFB62, 0xFB63, 0xFB64, 0xFB65},
    {U"\u0679", kBoth, 0xFB66, 0xFB67, 0xFB68, 0xFB69},
    {U"\uFB6A", kBoth, 0xFB6A, 0xFB6B, 0xFB6C, 0xFB6D},
    {U"\uFB6E", kBoth, 0xFB6E, 0xFB6F, 0xFB70, 0xFB71},
    {U"\uFB72", kBoth, 0xFB72, 0xFB73, 0xFB74, 0xFB75},
    {U"\uFB76", kBoth, 0xFB76, 0xFB77, 0xFB78, 0xFB79},
    {U"\u0686", kBoth, 0xFB7A, 0xFB7B, 0xFB7C, 0xFB7D},
    {U"\uFB7E", kBoth, 0xFB7E, 0xFB7F, 0xFB80, 0xFB81},
    {U"\uFB82", kRight, 0xFB82, 0xFB83, 0x0000, 0x0000},
    {U"\uFB84", kRight, 0xFB84, 0xFB85, 0x0000, 0x0000},
    {U"\uFB86", kRight, 0xFB86, 0xFB87, 0x0000, 0x0000},
    {U"\u0688", kRight, 0xFB88, 0xFB89, 0x0000, 0x0000},
    {U"\u0698", kRight, 0xFB8A, 0xFB8B, 0x0000, 0x0000},
    {U"\u0691", kRight, 0xFB8C, 0xFB8D, 0x0000, 0x0000},
    {U"\u06A9", kBoth, 0xFB8E, 0xFB8F, 0xFB90, 0xFB91},
    {U"\u06AF", kBoth, 0xFB92, 0xFB93, 0xFB94, 0xFB95},
    {U"\uFB96", kBoth, 0xFB96, 0xFB97, 0xFB98, 0xFB99},
    {U"\uFB9A", kBoth, 0xFB9A, 0xFB9B, 0xFB9C, 0xFB9D},
    {U"\u06BA", kRight, 0xFB9E, 0xFB9F, 0x0000, 0x0000},
    {U"\uFBA0", kRight, 0xFBA0, 0xFBA1, 0x0000, 0x0000},
    {U"\uFBA0", kRight, 0xFBA2, 0xFBA3, 0x0000, 0x0000},
    {U"\u06C0", kRight, 0xFBA4, 0xFBA5, 0x0000, 0x0000},
    {U"\u06C1", kBoth, 0xFBA6, 0xFBA7, 0xFBA8, 0xFBA9},
    {U"\u06BE", kBoth, 0xFBAA, 0xFBAB, 0xFBAC, 0xFBAD},
    {U"\u06D2", kRight, 0xFBAE, 0xFBAF, 0x0000, 0x0000},
    {U"\u06D3", kRight, 0xFBB0, 0xFBB1, 0x0000, 0x0000},
    {U"\u06CC", kBoth, 0xFBFC, 0xFBFD, 0xFBFE, 0xFBFF},
    {U"\u061F", kNone, 0x061F, 0x0000, 0x0000, 0x0000},
    {U"0", kDigit, 0x0030, 0x0000, 0x0000, 0x0000},
    {U"1", kDigit, 0x0031, 0x0000, 0x0000, 0x0000},
    {U"2", kDigit, 0x0032, 0x0000, 0x0000, 0x0000},
    {U"3", kDigit, 0x0033, 0x0000, 0x0000, 0x0000},
    {U"4", kDigit, 0x0034, 0x0000, 0x0000, 0x0000},
    {U"5", kDigit, 0x0035, 0x0000, 0x0000, 0x0000},
    {U"6", kDigit, 0x0036, 0x0000, 0x0000, 0x0000},
    {U"7", kDigit, 0x0037, 0x0000, 0x0000, 0x0000},
    {U"8", kDigit, 0x0038, 0x0000, 0x0000, 0x0000},
    {U"9", kDigit, 0x0039, 0x0000, 0x0000, 0x0000},
    {U"(", kNeutral, 0x0029, 0x0000, 0x0000, 0x0000},
    {U")", kNeutral, 0x0028, 0x0000, 0x0000, 0x0000},
    {U"?", kNeutral, 0x061F, 0x0000, 0x0000, 0x0000},
    {U";", kNeutral, 0x061B, 0x0000, 0x0000, 0x0000},
    {U"\u064E", kMark, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"\u064E", kMark, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"\u064B", kMark, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"\u064F", kMark, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"\u064C", kMark, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"\u0651", kMark, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"\u0650", kMark, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"\u064D", kMark, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"\u0652", kMark, 0x0000, 0x0000, 0x0000, 0x0000},
    {U" ", kNeutral, 0x0000, 0x0000, 0x0000, 0x0000},
    {U",", kNeutral, 0x0000, 0x0000, 0x0000, 0x0000},
    {U".", kNeutral, 0x0000, 0x0000, 0x0000, 0x0000},
    {U":", kNeutral, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"\u060C", kNeutral, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"_", kNeutral, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"&", kNeutral, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"^", kNeutral, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"%", kNeutral, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"$", kNeutral, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"#", kNeutral, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"@", kNeutral, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"!", kNeutral, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"~", kNeutral, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"\u005C", kNeutral, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"\u0022", kNeutral, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"+", kNeutral, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"-", kNeutral, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"*", kNeutral, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"/", kNeutral, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"=", kNeutral, 0x0000, 0x0000, 0x0000, 0x0000},
    {U"\u0640", kBoth, 0x0640, 0x0640, 0x0640, 0x0640},
};

// Compares position by position, so a row with the right content in the wrong place fails too.
// That matters because the matcher prefers the earliest row.
TEST(CharTable, EveryRowHasItsKeyClassAndForms) {
    const CharSetControl engine;
    const auto& table = engine.mCharSet();
    // Must be an ASSERT: with a longer table the loop below would read past the end of kRows.
    ASSERT_EQ(table.size(), std::size(kRows));
    for (size_t i = 0; i < table.size(); ++i) {
        // Rows are reported counting from 1, as in the note on rows 66 and 67 at the top, while
        // the loop index counts from 0.
        SCOPED_TRACE("row " + std::to_string(i + 1));
        const Row& want = kRows[i];
        EXPECT_EQ(table[i].sChar, want.key);
        // The size counts code points, 4 for the first row and 2 for a lam-alef key. The line
        // converter advances by it, so a wrong size would skip or repeat input.
        EXPECT_EQ(table[i].charSize, static_cast<int>(want.key.size()));
        // Compares the whole flag value, not single bits, so a digit that lost its numbers bit
        // would fail although it is still a neutral.
        EXPECT_EQ(table[i].Direction, want.direction);
        // For neutrals a nonzero value here is the substitute shown in Arabic context: "(" expects
        // 0x0029, the closing bracket, while "," expects 0 and stays as it is.
        EXPECT_EQ(table[i].nChar, want.isolated);
        EXPECT_EQ(table[i].rChar, want.final);
        EXPECT_EQ(table[i].lChar, want.initial);
        EXPECT_EQ(table[i].rlChar, want.medial);
    }
}

// The forms handed out by the counter are consecutive: final follows isolated, then initial and
// medial for letters joining both ways; no two letter rows share a form, except tatweel's own.
TEST(CharTable, CounterFormsAreConsecutiveAndUnique) {
    const CharSetControl engine;
    // Shared by all rows, so it catches a form handed out to two different letters as well as one
    // repeated within a row.
    std::set<char32_t> seen;
    for (const ArCharSet& row : engine.mCharSet()) {
        // Tatweel holds 0x0640 in all four forms and would fail both the consecutive and the
        // unique check. Non-letters are left out because substitutes may repeat a form: "?" and
        // U+061F both show 0x061F.
        if (!row.IsLetter() || row.sChar == U"\u0640") continue;
        // The checks depend on the class because a letter without the bit has 0 in that place:
        // U+0621 has no final form, so 0x0622 must not be expected.
        if (Has(row.Direction, CharLinkAndDirection::RightLinked)) {
            EXPECT_EQ(row.rChar, row.nChar + 1);
        }
        // For U+0628 the isolated form is 0xFE8F, so the initial must be 0xFE91 and the medial
        // 0xFE92.
        if (Has(row.Direction, CharLinkAndDirection::LeftLinked)) {
            EXPECT_EQ(row.lChar, row.nChar + 2);
            EXPECT_EQ(row.rlChar, row.nChar + 3);
        }
        for (char32_t form : {row.nChar, row.rChar, row.lChar, row.rlChar}) {
            // Zero marks an absent form. A right-joining letter has two of them, which would
            // otherwise count as a duplicate at once.
            if (form != 0) {
                // insert reports false in second when the form is already there. The cast prints
                // the form as a hex number; C++20 deletes stream output of char32_t.
                EXPECT_TRUE(seen.insert(form).second) << std::hex << static_cast<uint32_t>(form);
            }
        }
    }
}

// Checks the paged index against a plain scan of the table. The scan is quadratic, which is cheap
// at 119 rows.
TEST(CharTable, IndexFindsEveryRowInTableOrder) {
    const CharSetControl engine;
    const auto& table = engine.mCharSet();
    for (size_t row = 0; row < table.size(); ++row) {
        // Filled in ascending row order, the order the index must keep so that ligatures are tried
        // before single letters. For lam, U+0644, it is 2, 3, 4, 5, 34: the four lam-alef rows,
        // then lam itself.
        std::vector<uint16_t> expected;
        for (size_t other = 0; other < table.size(); ++other) {
            // Only the first character counts, so for alef, U+0627, both row 0, the four-letter
            // key, and row 11, the single letter, are expected.
            if (table[other].sChar.front() == table[row].sChar.front()) {
                expected.push_back(static_cast<uint16_t>(other));
            }
        }
        const auto rows = engine.RowsStartingWith(table[row].sChar.front());
        // Copied into a vector so that the comparison covers length, content and order together.
        // Repeated keys must both be listed: U+FBA0 gives 65 and 66.
        EXPECT_EQ(std::vector<uint16_t>(rows.begin(), rows.end()), expected) << "row " << row + 1;
    }
    // Two different misses. The page of 'a' exists, because digits and punctuation share it, but
    // its bucket was never filled.
    EXPECT_TRUE(engine.RowsStartingWith(U'a').empty());
    // This one lies beyond U+FFFF, where BuildIndex accepts no key, so the lookup must answer with
    // an empty range instead of finding a page.
    EXPECT_TRUE(engine.RowsStartingWith(0x1F600).empty());
}

}  // namespace
}  // namespace VelkStandardArabic
