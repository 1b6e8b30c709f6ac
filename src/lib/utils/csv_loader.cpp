/*
 * Splits CSV text into lines when it is loaded and into fields each time a row is asked for. Load
 * keeps its own copy of the text and records the offset and length of each kept line; GetRow and
 * maxWidth parse from those. Lines are cut before quotes are looked at, so a quoted field ends
 * with its line at the latest.
 */
#include "lib/utils/csv_loader.h"

#include <algorithm>

namespace VelkStandardExt::Utiles {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLeftQuote = "\xE2\x80\x9C";   // U+201C
constexpr std::string_view kRightQuote = "\xE2\x80\x9D";  // U+201D

// Calls field(raw) for each field of the line, before typographic quotes are replaced, until
// it returns false.
template <class OnField>
void ForEachField(std::string_view line, OnField field) {
    // For "a,b",c the closing quote is at 4, so pos moves to 6, the start of c. A comma at the end
    // of a line adds no further field: a, gives one field.
    size_t pos = 0;
    while (pos < line.size()) {
        std::string_view rest = line.substr(pos);
        if (rest.front() == '"') {
            size_t close = rest.find('"', 1);
            if (close == std::string_view::npos) {
                // Without a closing quote, the rest of the line is the last field, commas
                // included.
                field(rest.substr(1));
                return;
            }
            if (!field(rest.substr(1, close - 1))) return;
            pos += close + 2;  // the closing quote and the comma expected after it
            continue;
        }
        size_t comma = rest.find(',');
        // The last field has no comma, and returning here matters: npos + 1 wraps to 0, so pos
        // would stay put and the loop would never end.
        if (!field(rest.substr(0, comma)) || comma == std::string_view::npos) return;
        pos += comma + 1;
    }
}

bool AllFieldsEmpty(std::string_view line) {
    bool empty = true;
    // The assignment is intended: its value goes back to ForEachField, which stops at the first
    // field that is not empty.
    ForEachField(line, [&](std::string_view raw) { return empty = raw.empty(); });
    return empty;
}

}  // namespace

void CSVLoader::Load(std::string_view content, bool skipEmptyRows) {
    _lines.clear();
    if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
    text_.assign(content);
    // Continues on the copy, because the offsets stored below are measured from text_.data().
    content = text_;
    while (!content.empty()) {
        size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        // "\r\n" ends a line like "\n"; a lone "\r" stays in the text.
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        // Blank lines are dropped even when skipEmptyRows is false, so a row index counts kept
        // lines, not lines of the text.
        if (line.empty() || (skipEmptyRows && AllFieldsEmpty(line))) continue;
        _lines.emplace_back(line.data() - text_.data(), line.size());
    }
}

std::vector<std::string> CSVLoader::GetRow(int lineIndex) const {
    if (lineIndex < 0 || lineIndex >= rowsCount()) return {};
    return FilterLine(Line(lineIndex));
}

// Parses each row again on every call, so a caller that needs the width in a loop should keep the
// result.
int CSVLoader::maxWidth() const {
    size_t widest = 0;
    for (size_t i = 0; i < _lines.size(); ++i)
        widest = std::max(widest, FilterLine(Line(i)).size());
    return static_cast<int>(widest);
}

std::vector<std::string> CSVLoader::FilterLine(std::string_view line) {
    std::vector<std::string> fields;
    fields.reserve(8);
    // Quotes are replaced after the split, so a typographic quote never opens or closes a field.
    ForEachField(line, [&](std::string_view raw) {
        fields.push_back(ReplaceEscapeQuotChars(raw));
        return true;
    });
    return fields;
}

std::string CSVLoader::ReplaceEscapeQuotChars(std::string_view s) {
    if (s.find("\xE2\x80") == std::string_view::npos) return std::string(s);
    std::string out;
    out.reserve(s.size());
    // Both marks share their first two bytes; the text between them is copied in one go.
    for (size_t at; (at = s.find("\xE2\x80")) != std::string_view::npos;) {
        std::string_view mark = s.substr(at, 3);
        bool quote = mark == kLeftQuote || mark == kRightQuote;
        out.append(s.substr(0, at));
        // Other characters can share the two bytes, such as U+2026 (E2 80 A6). These two are
        // copied as they are, and the third follows with the next stretch of text.
        out += quote ? std::string_view("\"") : s.substr(at, 2);
        s.remove_prefix(at + (quote ? 3 : 2));
    }
    out.append(s);
    return out;
}

// A null row and a row without fields both count as empty.
bool CSVLoader::CheckEmptyRow(const std::vector<std::string>* row) {
    if (!row) return true;
    return std::all_of(row->begin(), row->end(), [](const std::string& f) { return f.empty(); });
}

}  // namespace VelkStandardExt::Utiles
