/*
 * Splits the text in one forward walk: WalkFields asks FindNextComma for the next separator, cuts
 * the field out with GetSubString and reports fields and row ends through callbacks. ParseList and
 * ParseDictionary share that walk and differ in what they do at a row end. Each gathers fields in
 * one row buffer, which must be emptied at every row end or fields would leak into the next row.
 */
#include "lib/utils/mini_csv_parser.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "lib/utils/util_log.h"

namespace VelkStandardExt {
namespace {

// An empty field counts as blank. The unsigned char parameter matters because isspace is undefined
// for negative char values.
bool IsBlank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// Calls field(text, endsRow) for every field of the input in order, and endRow() after each
// row, the last one included.
template <class OnField, class OnRowEnd>
void WalkFields(std::string_view input, OnField field, OnRowEnd endRow) {
    long start = 0;
    const long size = static_cast<long>(input.size());
    while (true) {
        bool newLine = false;
        long at = MiniCSVParser::FindNextComma(input, start, newLine);
        // No separator is left outside quotes. After an unclosed quote this makes the whole
        // remainder one field.
        if (at < 0) break;
        field(MiniCSVParser::GetSubString(input, start, at));
        if (newLine) endRow();
        start = at + 1;
    }
    // Text after the last separator is a field of its own. When the input ends in a line feed,
    // start equals size and endRow sees an empty row, which both parsers drop.
    if (start < size) field(MiniCSVParser::GetSubString(input, start, size));
    endRow();
}

}  // namespace

long MiniCSVParser::FindNextComma(std::string_view str, long i, bool& newLine) {
    newLine = false;
    if (i < 0) return -1;
    // Only three bytes matter; a table keeps the scan to one load and test per byte.
    static constexpr auto kSpecial = [] {
        std::array<bool, 256> special{};
        special[','] = special['\n'] = special['"'] = true;
        return special;
    }();
    bool quoted = false;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(str.data());
    for (long k = i, size = static_cast<long>(str.size()); k < size; ++k) {
        if (!kSpecial[data[k]]) continue;
        if (data[k] == '"') {
            // A doubled quote flips the state twice and so leaves it unchanged.
            quoted = !quoted;
        } else if (!quoted) {
            newLine = data[k] == '\n';
            return k;
        }
    }
    return -1;
}

std::string MiniCSVParser::GetSubString(std::string_view str, long start, long end) {
    std::string_view text = str.substr(start, end - start);
    // The size check keeps a lone quote from serving as both the opening and the closing one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return std::string(text);
}

// Recounts from the field's start the same parity that FindNextComma tracks as it scans.
bool MiniCSVParser::IsQouted(std::string_view str, long start, long i) {
    return std::count(str.begin() + start, str.begin() + i, '"') % 2 == 1;
}

bool MiniCSVParser::ListNotEmpty(const Row& lines) {
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& field) { return !IsBlank(field); });
}

std::vector<MiniCSVParser::Row> MiniCSVParser::ParseList(std::string_view input) {
    std::vector<Row> rows;
    Row row;
    WalkFields(
        input, [&](std::string field) { row.push_back(std::move(field)); },
        [&] {
            // The width is read before the move, which leaves the row's contents unspecified.
            // clear() makes the buffer usable again, and the next row is expected to be about as
            // wide.
            size_t width = row.size();
            if (ListNotEmpty(row)) rows.push_back(std::move(row));
            row.clear();
            row.reserve(width);
        });
    return rows;
}

std::map<std::string, MiniCSVParser::Row> MiniCSVParser::ParseDictionary(std::string_view input) {
    std::map<std::string, Row> table;
    Row row;
    WalkFields(
        input, [&](std::string field) { row.push_back(std::move(field)); },
        [&] {
            // Only a truly empty key is dropped; a key of spaces is kept, as nothing is trimmed.
            // The check for an empty row also guards front() and begin() + 1.
            if (!row.empty() && !row.front().empty()) {
                std::string key = row.front();
                if (table.contains(key)) {
                    UtilLog(UtilLogLevel::Error, key + "  already exist!");
                } else {
                    // "k,1,2" maps "k" to {"1", "2"}, and a row holding only a key maps to an
                    // empty list.
                    table.emplace(std::move(key), Row(row.begin() + 1, row.end()));
                }
            }
            row.clear();
        });
    return table;
}

}  // namespace VelkStandardExt
