/*
 * Makes the two forms of a text that a search compares, one with only letter case removed and one
 * with Arabic spelling variants merged too. Names and queries must both go through MakeSearchKey,
 * since SearchKeyContains compares code points as they are.
 */
#include "signs/sign_name_match.h"

#include "platform/text_utf8.h"

namespace {

char32_t LowerCase(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    // 0xD7 is the multiplication sign, which sits among the capitals; É (0xC9) becomes é (0xE9).
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;  // Latin-1 capitals
    if (c >= 0x100 && c <= 0x17F && c % 2 == 0 && c != 0x130 && c != 0x138) return c + 1;
    return c;
}

bool IsArabicMark(char32_t c) {
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x0610 && c <= 0x061A) ||
           (c >= 0x06D6 && c <= 0x06ED) || c == 0x0640;  // the last is tatweel
}

// 0 drops the character.
char32_t FoldArabic(char32_t c) {
    if (IsArabicMark(c)) return 0;
    switch (c) {
        case 0x0622:  // آ
        case 0x0623:  // أ
        case 0x0625:  // إ
        case 0x0671:  // ٱ
            return 0x0627;
        case 0x0629:  // ة
            return 0x0647;
        case 0x0649:  // ى
            return 0x064A;
        default:
            return c;
    }
}

}  // namespace

SearchKey MakeSearchKey(std::string_view utf8) {
    SearchKey key;
    key.lowered = platform::DecodeUtf8(utf8);
    key.folded.reserve(key.lowered.size());
    for (char32_t& c : key.lowered) {
        c = LowerCase(c);
        if (const char32_t f = FoldArabic(c)) key.folded.push_back(f);
    }
    return key;
}

bool SearchKeyContains(const SearchKey& name, const SearchKey& query) {
    if (name.lowered.find(query.lowered) != std::u32string::npos) return true;
    // A query of marks alone folds to nothing, and an empty string is found in every name, so the
    // folded forms must not be compared then.
    return !query.folded.empty() && name.folded.find(query.folded) != std::u32string::npos;
}
