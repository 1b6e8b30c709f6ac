/*
 * Reads the tab-separated table text into languages, items and a list of problems.
 * ParseLocalizationTable runs a new TableParser, which takes the text line by line: the header
 * fixes the languages and the column count, and later rows are measured against them. A faulty
 * header ends the parse, while a faulty row is reported and the next one is still read, so one run
 * can show many problems. Callers need to ask HasErrors before using the items, because rows that
 * fail the content checks are kept in the list.
 */
#include "lib/localize/localization_table.h"

#include <algorithm>
#include <map>
#include <set>

namespace VelkStandardExt::Localize {
namespace {

// Gives at least one cell, and keeps empty ones: a trailing tab yields a last empty cell, which is
// how a row states an empty description. The cells are views into the line and hold no text of
// their own.
std::vector<std::string_view> SplitCells(std::string_view line) {
    std::vector<std::string_view> cells;
    for (;;) {
        const auto tab = line.find('\t');
        cells.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return cells;
        line.remove_prefix(tab + 1);
    }
}

std::string Unescape(std::string_view cell) {
    std::string out;
    out.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i) {
        // A backslash at the very end of a cell has nothing to escape and is kept.
        if (cell[i] != '\\' || i + 1 == cell.size()) {
            out += cell[i];
            continue;
        }
        const char next = cell[++i];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        // An unknown escape keeps its backslash: for a backslash followed by "q", the "q" is
        // appended first and the backslash is then inserted in front of it.
        if (next != 'n' && next != 't' && next != '\\') out.insert(out.size() - 1, 1, '\\');
    }
    return out;
}

// Checks the byte structure: the lead byte gives the length, the sequence must fit in the text,
// and each following byte must have the form 10xxxxxx.
bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int length = b < 0x80         ? 1
                           : (b >> 5) == 6  ? 2
                           : (b >> 4) == 14 ? 3
                           : (b >> 3) == 30 ? 4
                                            : 0;
        // Length 0 means a byte that cannot start a character, such as 0xFF or a stray
        // continuation byte. Lead bytes 0xC0 and 0xC1 could only encode ASCII in two bytes, so
        // they are refused as well.
        if (length == 0 || (length > 1 && b < 0xC2) || i + length > text.size()) return false;
        for (int k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// The format placeholders of a text ("{0}", "{1}"...), which every translation must keep.
std::multiset<std::string> Placeholders(std::string_view text) {
    // A multiset ignores order but counts repeats: "{1} {0}" matches "{0} {1}", while "{0} {0}"
    // does not match "{0}".
    std::multiset<std::string> found;
    for (auto open = text.find('{'); open != std::string_view::npos;
         open = text.find('{', open + 1)) {
        const auto close = text.find('}', open);
        if (close == std::string_view::npos) break;
        const auto inside = text.substr(open + 1, close - open - 1);
        // Braces around anything but digits are ordinary text. The search goes on just after the
        // opening brace, so "{{0}" still yields "{0}" from its second brace.
        if (!inside.empty() && std::all_of(inside.begin(), inside.end(),
                                           [](char c) { return c >= '0' && c <= '9'; })) {
            found.emplace(text.substr(open, close - open + 1));
        }
    }
    return found;
}

// Holds the state of one parse. ParseHeader must succeed before ParseRow runs, since the rows rely
// on the languages, columns_ and hasDescription_ it sets; Parse moves the table out at the end, so
// a parser serves one text.
class TableParser {
  public:
    LocalizationTable Parse(std::string_view text) {
        int lineNo = 0;
        bool header = true;
        while (!text.empty()) {
            const auto end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            // Counted before blank lines and comments are skipped, so that reported numbers match
            // the lines of the text.
            ++lineNo;
            // Removed before the test for an empty line, so a blank line ending in CR LF is still
            // blank, and the CR does not end up in the last cell.
            if (line.ends_with('\r')) line.remove_suffix(1);
            if (line.empty() || line.starts_with('#')) continue;
            if (header) {
                ParseHeader(line, lineNo);
                header = false;
                // Without a sound header each row would be measured against wrong columns and add
                // a misleading problem.
                if (table_.HasErrors()) return std::move(table_);
            } else {
                ParseRow(line, lineNo);
            }
        }
        // For an empty text the line number reported here is 0.
        if (header) Error(lineNo, "the table has no header row");
        return std::move(table_);
    }

  private:
    void Error(int line, std::string message) {
        table_.problems.push_back({line, std::move(message), false});
    }
    void Warn(int line, std::string message) {
        table_.problems.push_back({line, std::move(message), true});
    }

    void ParseHeader(std::string_view line, int lineNo) {
        const auto cells = SplitCells(line);
        if (cells.empty() || cells[0] != "key") {
            Error(lineNo, "the header must start with the column \"key\"");
            return;
        }
        std::size_t column = 1;
        for (; column < cells.size() && cells[column] != "description"; ++column) {
            const auto code = LanguageCodeFromName(cells[column]);
            if (!code) {
                Error(lineNo, "unknown language column \"" + std::string(cells[column]) + "\"");
                return;
            }
            table_.languages.push_back(*code);
        }
        // The loop stops at "description" or at the end. For key, EN, AR, description it stops at
        // column 3 of 4, and 3 + 1 equals the cell count, so the description is last.
        hasDescription_ = column < cells.size();
        if (hasDescription_ && column + 1 != cells.size()) {
            Error(lineNo, "\"description\" must be the last column");
        }
        // CheckRow reads the Arabic text from Strings[1], so that column has to exist and be AR.
        if (table_.languages.size() < 2 || table_.languages[1] != LanguageCode::AR) {
            Error(lineNo, "the second language column must be AR (the Arabic column)");
        }
        columns_ = cells.size();
    }

    void ParseRow(std::string_view line, int lineNo) {
        const auto cells = SplitCells(line);
        // An exact match makes cells[i + 1] and cells.back() below valid, and keeps a lost tab
        // from shifting texts into the wrong language.
        if (cells.size() != columns_) {
            Error(lineNo, "the row has " + std::to_string(cells.size()) + " columns, expected " +
                              std::to_string(columns_));
            return;
        }
        if (!IsValidUtf8(line)) {
            Error(lineNo, "the row is not valid UTF-8");
            return;
        }
        LocalizationItem item;
        item.Key = Unescape(cells[0]);
        if (item.Key.empty()) {
            Error(lineNo, "the row has no key");
            return;
        }
        for (std::size_t i = 0; i < table_.languages.size(); ++i) {
            item.Strings.push_back(Unescape(cells[i + 1]));
        }
        if (hasDescription_) item.Description = Unescape(cells.back());
        // Runs before the item is moved into the table. It only records problems; the row is
        // appended either way.
        CheckRow(item, lineNo);
        table_.items.push_back(std::move(item));
    }

    void CheckRow(const LocalizationItem& item, int lineNo) {
        // emplace leaves an existing entry alone, so a third use of a key is still reported
        // against the first line.
        if (const auto [at, fresh] = keys_.emplace(item.Key, lineNo); !fresh) {
            Error(lineNo,
                  "key \"" + item.Key + "\" is already on line " + std::to_string(at->second));
        }
        const auto expected = Placeholders(item.Key);
        for (std::size_t i = 0; i < item.Strings.size(); ++i) {
            const std::string language(LanguageCodeName(table_.languages[i]));
            if (item.Strings[i].empty()) {
                Error(lineNo, "key \"" + item.Key + "\" has no " + language + " text");
            } else if (Placeholders(item.Strings[i]) != expected) {
                Error(lineNo, "the " + language + " text of \"" + item.Key +
                                  "\" does not keep the placeholders of the key");
            }
        }
        // Two keys may rightly share an Arabic text, so this is a warning: only the way back from
        // Arabic to the key becomes ambiguous, and the first row wins it.
        const auto [at, fresh] = arabic_.emplace(item.Strings[1], lineNo);
        if (!fresh) {
            Warn(lineNo, "the Arabic text of \"" + item.Key + "\" is also on line " +
                             std::to_string(at->second) + "; reverse lookup finds that one");
        }
    }

    LocalizationTable table_;
    // Cells expected in each row, counting the key and the description if there is one.
    std::size_t columns_ = 0;
    bool hasDescription_ = false;
    // Key to the line that first used it; arabic_ does the same for the Arabic texts.
    std::map<std::string, int> keys_;
    std::map<std::string, int> arabic_;
};

}  // namespace

// Warnings do not count, so a table with repeated Arabic texts still passes.
bool LocalizationTable::HasErrors() const {
    return std::any_of(problems.begin(), problems.end(),
                       [](const TableProblem& p) { return !p.warning; });
}

LocalizationTable ParseLocalizationTable(std::string_view text) {
    return TableParser().Parse(text);
}

}  // namespace VelkStandardExt::Localize
