/*
 * Feeds small tables, written as string literals, to ParseLocalizationTable and compares the
 * languages, items and problems that come back. Messages turns the problems into plain strings, so
 * that line number, severity and wording are checked in one comparison and a failure prints them
 * readably.
 */
#include "lib/localize/localization_table.h"

#include <gtest/gtest.h>

namespace VelkStandardExt::Localize {
namespace {

// An error reads "4: text" and a warning "8 warning: text".
std::vector<std::string> Messages(const LocalizationTable& table) {
    std::vector<std::string> out;
    for (const auto& p : table.problems) {
        out.push_back(std::to_string(p.line) + (p.warning ? " warning: " : ": ") + p.message);
    }
    return out;
}

// The header may follow a comment line. The row for "Yes" ends in CR LF, and its description must
// still be exactly "answer". A doubled backslash in these literals is a single one in the table,
// so the parser sees the escapes unexpanded.
TEST(LocalizationTable, ReadsRowsAndEscapes) {
    const auto table = ParseLocalizationTable(
        "# comment\n"
        "key\tEN\tAR\tFIL\tdescription\n"
        "\n"
        "Yes\tYes\tنعم\tOo\tanswer\r\n"
        "Two lines\tOne\\nTwo\tسطر\\tأول\tIsa\\\\Dalawa\t\n"
        "Ask {0}\tAsk {0}?\tاسأل {0}\t{0}?\tformat\n");
    EXPECT_EQ(Messages(table), std::vector<std::string>{});
    EXPECT_EQ(table.languages,
              (std::vector<LanguageCode>{LanguageCode::EN, LanguageCode::AR, LanguageCode::FIL}));
    ASSERT_EQ(table.items.size(), 3u);
    EXPECT_EQ(table.items[0], (LocalizationItem{"Yes", {"Yes", "نعم", "Oo"}, "answer"}));
    EXPECT_EQ(table.items[1].Strings,
              (std::vector<std::string>{"One\nTwo", "سطر\tأول", "Isa\\Dalawa"}));
}

TEST(LocalizationTable, ReportsEveryProblemWithItsLine) {
    const auto table = ParseLocalizationTable(
        "key\tEN\tAR\n"
        "Yes\tYes\tنعم\n"
        "Yes\tYes\tأجل\n"
        "No\tNo\n"
        "\tEmpty\tفارغ\n"
        "Gap\t\tفجوة\n"
        "Ask {0}\tAsk\tاسأل {0}\n"
        "Sure\tSure\tنعم\n"
        "Bad\tBad\t\xff\n");
    EXPECT_EQ(Messages(table),
              (std::vector<std::string>{
                  "3: key \"Yes\" is already on line 2",
                  "4: the row has 2 columns, expected 3",
                  "5: the row has no key",
                  "6: key \"Gap\" has no EN text",
                  "7: the EN text of \"Ask {0}\" does not keep the placeholders of the key",
                  "8 warning: the Arabic text of \"Sure\" is also on line 2; reverse lookup finds "
                  "that one",
                  "9: the row is not valid UTF-8",
              }));
    EXPECT_TRUE(table.HasErrors());
}

// Only the first problem is compared, as a header can have more than one.
TEST(LocalizationTable, HeaderProblems) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "the table has no header row"},
        {"name\tEN\tAR\n", "the header must start with the column \"key\""},
        {"key\tEN\tXX\n", "unknown language column \"XX\""},
        {"key\tAR\tEN\n", "the second language column must be AR (the Arabic column)"},
        {"key\tEN\tAR\tdescription\tUR\n", "\"description\" must be the last column"},
    };
    for (const auto& c : cases) {
        const auto table = ParseLocalizationTable(c.text);
        ASSERT_FALSE(table.problems.empty()) << c.text;
        EXPECT_EQ(table.problems[0].message, c.message);
    }
}

}  // namespace
}  // namespace VelkStandardExt::Localize
