#include "lib/localize/right_to_left_layout.h"

#include <algorithm>
#include <vector>

#include "lib/arabic/text_helpers.h"
#include "platform/text_utf8.h"

namespace VelkStandardExt::Arabize {
namespace {

bool IsSeparator(char32_t c) { return c == U' ' || c == U'\n'; }

bool IsRightToLeftLetter(char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
           (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// The words shaped one by one, separators kept; `reversed` marks the code points of words
// given in reverse visual order.
struct Prepared {
    std::u32string text;
    std::vector<bool> reversed;
};

Prepared Prepare(std::u32string_view text) {
    Prepared out;
    out.text.reserve(text.size());
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && !IsSeparator(text[end])) ++end;
        const std::u32string_view word = text.substr(start, end - start);
        if (!word.empty()) {
            std::u32string shaped =
                platform::DecodeUtf8(VelkStandardExt::UTILES::ToArabic(platform::EncodeUtf8(word)));
            const bool reverse = std::any_of(word.begin(), word.end(), IsRightToLeftLetter);
            if (reverse) std::reverse(shaped.begin(), shaped.end());
            out.text += shaped;
            out.reversed.insert(out.reversed.end(), shaped.size(), reverse);
        }
        if (end == text.size()) break;
        out.text.push_back(text[end]);
        out.reversed.push_back(false);
        start = end + 1;
    }
    return out;
}

// One laid-out line back in visual order: the words of reversed words turned round again,
// then the order of the words flipped.
std::string VisualLine(const Prepared& p, std::size_t begin, std::size_t end) {
    std::u32string line(p.text.substr(begin, end - begin));
    for (std::size_t i = 0; i < line.size();) {
        std::size_t j = i;
        while (j < line.size() && !IsSeparator(line[j])) ++j;
        if (j > i && p.reversed[begin + i]) std::reverse(line.begin() + i, line.begin() + j);
        i = j + 1;
    }
    std::replace(line.begin(), line.end(), U'\n', U' ');
    return VelkStandardExt::UTILES::FlipWords(platform::EncodeUtf8(line));
}

}  // namespace

// Every label asks this every frame: texts without a lead byte of those blocks (D8 to DD for
// U+0600 to U+077F, EF for U+FB50 and above) are answered without decoding.
bool NeedsRightToLeftLayout(std::string_view text) {
    const bool mayHold = std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte >= 0xD8 && byte <= 0xDD) || byte == 0xEF;
    });
    if (!mayHold) return false;
    if (VelkStandardExt::UTILES::IsArabic(text)) return true;
    const std::u32string decoded = platform::DecodeUtf8(text);
    return std::any_of(decoded.begin(), decoded.end(), IsRightToLeftLetter);
}

std::string ArrangeRightToLeft(std::string_view text,
                               const platform::TextGenerationSettings& settings,
                               platform::TextGenerator& scratch) {
    const Prepared prepared = Prepare(platform::DecodeUtf8(text));
    if (!scratch.Populate(platform::EncodeUtf8(prepared.text), settings)) return std::string();
    const auto& lines = scratch.Lines();
    // The characters end with the last line laid out, so truncated lines stay out.
    const std::size_t laidOut = std::min(scratch.Characters().size(), prepared.text.size());
    std::string arranged;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::size_t begin = std::min<std::size_t>(lines[k].startCharIdx, laidOut);
        const std::size_t next =
            k + 1 < lines.size() ? static_cast<std::size_t>(lines[k + 1].startCharIdx) : laidOut;
        if (k > 0) arranged.push_back('\n');
        arranged += VisualLine(prepared, begin, std::clamp(next, begin, laidOut));
    }
    return arranged;
}

std::vector<CaretStop> RightToLeftCaretStops(std::string_view text) {
    const std::u32string t = platform::DecodeUtf8(text);
    const int size = static_cast<int>(t.size());
    // The arranged line drops the spaces at either end and reverses the order of the
    // space-separated parts; a part with right-to-left letters is also drawn reversed.
    int first = 0, last = size;
    while (first < last && t[static_cast<size_t>(first)] == U' ') ++first;
    while (last > first && t[static_cast<size_t>(last - 1)] == U' ') --last;
    struct Part {
        int begin, end;  // in the text
        int shaped;      // code points once shaped
        bool reversed;
        int visual = 0;  // where it starts in the arranged line
    };
    auto shapedSize = [&](int begin, int end) {
        const std::u32string piece = t.substr(static_cast<size_t>(begin), end - begin);
        return static_cast<int>(
            platform::DecodeUtf8(VelkStandardExt::UTILES::ToArabic(platform::EncodeUtf8(piece)))
                .size());
    };
    std::vector<Part> parts;
    for (int begin = first; begin <= last && first < last;) {
        int end = begin;
        while (end < last && t[static_cast<size_t>(end)] != U' ') ++end;
        const auto from = t.begin() + begin, to = t.begin() + end;
        parts.push_back(
            {begin, end, shapedSize(begin, end), std::any_of(from, to, IsRightToLeftLetter)});
        begin = end + 1;
    }
    int lineSize = 0;
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        if (part != parts.rbegin()) ++lineSize;
        part->visual = lineSize;
        lineSize += part->shaped;
    }
    std::vector<CaretStop> stops(static_cast<size_t>(size) + 1);
    for (int i = 0; i <= size; ++i) {
        CaretStop& stop = stops[static_cast<size_t>(i)];
        if (i <= first || parts.empty()) {
            stop = {lineSize, parts.empty() ? 0 : first - i};
            if (parts.empty()) stop = {0, -i};
            continue;
        }
        if (i > last) {
            stop = {0, last - i};
            continue;
        }
        // The part that holds the character before the caret.
        const int before = i - 1;
        auto part =
            std::find_if(parts.begin(), parts.end(), [&](const Part& p) { return before < p.end; });
        if (part == parts.end()) part = parts.end() - 1;
        if (before < part->begin) {
            // After the space that precedes this part: the left edge of that space.
            stop = {part->visual + part->shaped, 0};
            continue;
        }
        const int done = shapedSize(part->begin, i);
        stop = {part->reversed ? part->visual + part->shaped - done : part->visual + done, 0};
    }
    return stops;
}

}  // namespace VelkStandardExt::Arabize
