// CSVLoader: a line-oriented reader of comma-separated text. Lines are split first, so a
// quoted field cannot span lines; a quoted field may hold commas but no double quote (there
// is no doubled-quote escape), and typographic double quotes stand for plain ones.
//
//   CSVLoader table;
//   table.Load(text, /*skipEmptyRows=*/true);
//   for (int i = 0; i < table.rowsCount(); ++i) Use(table.GetRow(i));
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace VelkStandardExt::Utiles {

class CSVLoader {
  public:
    // Replaces the lines held with those of `content`; empty lines are dropped, and with
    // `skipEmptyRows` so are lines whose fields are all empty. A leading byte-order mark is
    // not part of the first field.
    void Load(std::string_view content, bool skipEmptyRows);

    int rowsCount() const { return static_cast<int>(_lines.size()); }
    // The fields of one line; empty for an index outside the table.
    std::vector<std::string> GetRow(int lineIndex) const;
    // The largest number of fields of any line; 0 with no lines.
    int maxWidth() const;

    static std::vector<std::string> FilterLine(std::string_view line);
    // U+201C and U+201D become the plain double quote.
    static std::string ReplaceEscapeQuotChars(std::string_view s);
    static bool CheckEmptyRow(const std::vector<std::string>* row);

  private:
    std::string_view Line(size_t i) const {
        return {text_.data() + _lines[i].first, _lines[i].second};
    }

    // The lines, as offset and length in one copy of the loaded text (so copies stay valid).
    std::string text_;
    std::vector<std::pair<size_t, size_t>> _lines;
};

}  // namespace VelkStandardExt::Utiles
