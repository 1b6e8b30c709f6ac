/*
 * Implements the emptiness tests and the formatter, which walks its template once from left to
 * right and appends to a separate string, so braces inside an argument are never taken for
 * placeholders.
 */
#include "lib/utils/utiles_text.h"

#include "lib/utils/util_log.h"
#include "lib/utils/utiles_numbers.h"

namespace VelkStandardExt::UTILES {

bool IsNullOrEmpty(std::string_view text) { return text.empty(); }
bool IsNullOrEmpty(const std::string& text) { return text.empty(); }
bool IsNullOrEmpty(const char* text) { return text == nullptr || *text == '\0'; }
bool IsNullOrEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

std::string Format(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        // Doubled braces are tested before placeholders: "{{{0}}}" with argument 5 gives "{", then
        // 5, then "}".
        if ((ch == '{' || ch == '}') && i + 1 < text.size() && text[i + 1] == ch) {
            out.push_back(ch);
            ++i;
            continue;
        }
        // A lone '}' or an unclosed '{' is copied as plain text.
        const size_t close = ch == '{' ? text.find('}', i) : std::string_view::npos;
        if (close == std::string_view::npos) {
            out.push_back(ch);
            continue;
        }
        // Text that is no number gives -1 and is treated like an index too large.
        const int index = ToInt(text.substr(i + 1, close - i - 1), -1);
        if (index < 0 || static_cast<size_t>(index) >= args.size()) {
            UtilLog(UtilLogLevel::Error, "format placeholder without argument: " +
                                             std::string(text.substr(i, close - i + 1)));
            out.append(text.substr(i, close - i + 1));
        } else {
            out += args[static_cast<size_t>(index)];
        }
        i = close;
    }
    return out;
}

}  // namespace VelkStandardExt::UTILES
