#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/utils/csv_loader.h"
#include "lib/utils/mini_csv_parser.h"
#include "lib/utils/sanitized_file_name.h"
#include "lib/utils/test_support.h"

namespace VelkStandardExt {
namespace {

using Utiles::CSVLoader;
using Fields = std::vector<std::string>;
using Rows = std::vector<Fields>;

TEST(CSVLoaderTest, FilterLineSplitsFields) {
    struct Case {
        std::string line;
        Fields fields;
    } cases[] = {
        {R"(a,"b,c",d)", {"a", "b,c", "d"}},
        {R"("x",y)", {"x", "y"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a"}},
        {"", {}},
        {",", {""}},
        // An unclosed quote makes the rest of the line one field.
        {R"(a,"b,c)", {"a", "b,c"}},
        // No doubled-quote escape: the second quote closes the field.
        {R"("say ""hi""",z)", {"say ", "hi\"\"\"", "z"}},
        // Typographic quotes stand for plain ones, inside the field text.
        {"\xE2\x80\x9Cquoted\xE2\x80\x9D,x", {"\"quoted\"", "x"}},
        // Other three-byte sequences sharing the first two bytes are kept.
        {"a\xE2\x80\xA6,b", {"a\xE2\x80\xA6", "b"}},
        // Invalid UTF-8 passes through byte for byte and splits like any text.
        {"\xFF\xFE,\xC3", {"\xFF\xFE", "\xC3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSVLoader::FilterLine(c.line), c.fields) << "line: " << c.line;
}

TEST(CSVLoaderTest, LoadDropsEmptyLinesAndOptionallyEmptyRows) {
    struct Case {
        std::string content;
        bool skipEmptyRows;
        Rows rows;
    } cases[] = {
        {"a,b\r\n\r\nc,d\r\n", false, {{"a", "b"}, {"c", "d"}}},
        {"a,b\n,,,\nc", false, {{"a", "b"}, {"", "", ""}, {"c"}}},
        {"a,b\n,,,\nc", true, {{"a", "b"}, {"c"}}},
        // CRLF and LF mixed; a lone carriage return stays in the field.
        {"a\r\nb\nc\rd\n", false, {{"a"}, {"b"}, {"c\rd"}}},
        // A byte-order mark is not part of the first field.
        {"\xEF\xBB\xBFid,name\n1,x", false, {{"id", "name"}, {"1", "x"}}},
        // Lines are split first: a quoted line break ends the line.
        {"\"one\ntwo\",x", false, {{"one"}, {"two\"", "x"}}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        CSVLoader table;
        table.Load(c.content, c.skipEmptyRows);
        Rows rows;
        for (int i = 0; i < table.rowsCount(); ++i) rows.push_back(table.GetRow(i));
        EXPECT_EQ(rows, c.rows) << "content: " << c.content;
    }
}

TEST(CSVLoaderTest, WidthRowsOutsideAndEmptyRowCheck) {
    CSVLoader table;
    EXPECT_EQ(table.maxWidth(), 0);
    table.Load("a\nb,c,d\ne,f", false);
    EXPECT_EQ(table.maxWidth(), 3);
    EXPECT_TRUE(table.GetRow(-1).empty());
    EXPECT_TRUE(table.GetRow(3).empty());
    Fields blank{"", ""}, full{"", "x"};
    EXPECT_TRUE(CSVLoader::CheckEmptyRow(nullptr));
    EXPECT_TRUE(CSVLoader::CheckEmptyRow(&blank));
    EXPECT_FALSE(CSVLoader::CheckEmptyRow(&full));
}

TEST(MiniCSVParserTest, ParseListRows) {
    struct Case {
        std::string input;
        Rows rows;
    } cases[] = {
        {"a,\"b,c\"\nd", {{"a", "b,c"}, {"d"}}},
        {"a,b\n  , \nc", {{"a", "b"}, {"c"}}},
        // A quoted field spans lines; doubled quotes inside are kept as they are.
        {"\"one\ntwo\",x\ny", {{"one\ntwo", "x"}, {"y"}}},
        {"\"say \"\"hi\"\"\",z", {{"say \"\"hi\"\"", "z"}}},
        // A carriage return before a line feed stays in the last field of its row.
        {"a,b\r\nc", {{"a", "b\r"}, {"c"}}},
        // A comma before a line feed ends an empty field; at the end of the text it does not.
        {"a,\n", {{"a", ""}}},
        {"a,b,", {{"a", "b"}}},
        {"a,,b", {{"a", "", "b"}}},
        // An unterminated quote takes the rest of the text.
        {"a,\"b,c\nd", {{"a", "\"b,c\nd"}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MiniCSVParser::ParseList(c.input), c.rows) << "input: " << c.input;
}

TEST(MiniCSVParserTest, ParseDictionaryKeepsTheFirstRowOfAKey) {
    testing::CapturedLog log;
    auto table = MiniCSVParser::ParseDictionary("k1,a,b\nk2\nk1,c\n,x,y\nk3,\"p,q\"");
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table["k1"], (Fields{"a", "b"}));
    EXPECT_EQ(table["k2"], Fields{});
    EXPECT_EQ(table["k3"], Fields{"p,q"});
    EXPECT_EQ(log.lines, std::vector<std::string>{"k1  already exist!"});
}

TEST(MiniCSVParserTest, SeparatorSteps) {
    bool newLine = true;
    EXPECT_EQ(MiniCSVParser::FindNextComma("ab\"c,d\",e\nf", 0, newLine), 7);
    EXPECT_FALSE(newLine);
    EXPECT_EQ(MiniCSVParser::FindNextComma("ab\"c,d\",e\nf", 8, newLine), 9);
    EXPECT_TRUE(newLine);
    EXPECT_EQ(MiniCSVParser::FindNextComma("abc", 0, newLine), -1);
    EXPECT_FALSE(newLine);
    EXPECT_EQ(MiniCSVParser::GetSubString("x\"q\"y", 1, 4), "q");
    EXPECT_EQ(MiniCSVParser::GetSubString("\"", 0, 1), "\"");
    EXPECT_TRUE(MiniCSVParser::IsQouted("a\"b", 0, 3));
    EXPECT_FALSE(MiniCSVParser::IsQouted("a\"b\"", 0, 4));
    EXPECT_FALSE(MiniCSVParser::ListNotEmpty({" ", "\t", ""}));
}

TEST(CSVReadersTest, LargeTableReadsEveryRow) {
    std::string text;
    const int rows = 300000;
    for (int i = 0; i < rows; ++i)
        text += std::to_string(i) + ",\"name, " + std::to_string(i) + "\",value,,end\r\n";
    ASSERT_GT(text.size(), 8u << 20);
    CSVLoader table;
    table.Load(text, true);
    ASSERT_EQ(table.rowsCount(), rows);
    EXPECT_EQ(table.GetRow(rows - 1), (Fields{"299999", "name, 299999", "value", "", "end"}));
    auto parsed = MiniCSVParser::ParseList(text);
    ASSERT_EQ(parsed.size(), static_cast<size_t>(rows));
    EXPECT_EQ(parsed[7], (Fields{"7", "name, 7", "value", "", "end\r"}));
}

TEST(SanitizedFileNameTest, ReplacesForbiddenCharacters) {
    EXPECT_EQ(Utiles::SanitizedFileName("a/b", "_").Value(), "a_b");
    EXPECT_EQ(Utiles::SanitizedFileName("x:y*z?\\\n", "").Value(), "xyz");
    EXPECT_EQ(Utiles::SanitizedFileName("تقرير 1.json", "_").Value(), "تقرير 1.json");
}

}  // namespace
}  // namespace VelkStandardExt
