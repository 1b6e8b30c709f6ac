// MiniCSVParser: a reader of comma-separated text that walks the whole text for separators, so
// a quoted field may span lines. A separator (comma or line feed) is inside quotes when an odd
// number of double quotes stands between the start of its field and itself. Surrounding quotes
// of a field are dropped; doubled quotes inside a field are kept as they are, and a carriage
// return before a line feed stays part of the row's last field.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace VelkStandardExt {

class MiniCSVParser {
  public:
    using Row = std::vector<std::string>;

    // Rows of fields; rows whose fields are all blank are dropped.
    static std::vector<Row> ParseList(std::string_view input);
    // Each row's first field mapped to its other fields. The first row with a key wins; a
    // later one is logged (the key and "  already exist!"). Rows with an empty key are dropped.
    static std::map<std::string, Row> ParseDictionary(std::string_view input);

    // The position of the next comma or line feed at or after `i` outside quotes, with
    // `newLine` telling which; -1 (and false) when there is none. `i` starts a field.
    static long FindNextComma(std::string_view str, long i, bool& newLine);
    // str[start, end) without its surrounding double quotes when it has both.
    static std::string GetSubString(std::string_view str, long start, long end);
    // Whether an odd number of double quotes stands in str[start, i).
    static bool IsQouted(std::string_view str, long start, long i);
    // Whether any field is non-blank after trimming.
    static bool ListNotEmpty(const Row& lines);
};

}  // namespace VelkStandardExt
