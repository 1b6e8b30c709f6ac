// The character table. Order matters: where several rows match at one place the earliest wins,
// so the lam-alef ligatures come before the single letters. Rows keyed by presentation forms
// match only text that already holds that form. The second U+FBA0 row never matches; it only
// moves the counter on to U+FBA4 for the next row.
#include <algorithm>
#include <stdexcept>

#include "lib/arabic/char_set_control.h"

namespace VelkStandardArabic {
namespace {

constexpr auto kNone = CharLinkAndDirection::NotLinkable;
constexpr auto kRight = CharLinkAndDirection::RightLinked;
constexpr auto kBoth = CharLinkAndDirection::RightLinked | CharLinkAndDirection::LeftLinked;
constexpr auto kMark = CharLinkAndDirection::WidthLess;
constexpr auto kNeutral = CharLinkAndDirection::noDirection;
constexpr auto kDigit = CharLinkAndDirection::noDirection | CharLinkAndDirection::numbers;

struct KeyClass {
    char32_t key;
    CharLinkAndDirection direction;
};

// U+FE81 onwards: the basic Arabic letters, forms handed out in key order.
constexpr KeyClass kArabicLetters[] = {
    {0x0622, kRight}, {0x0623, kRight}, {0x0624, kRight}, {0x0625, kRight}, {0x0626, kBoth},
    {0x0627, kRight}, {0x0628, kBoth},  {0x0629, kRight}, {0x062A, kBoth},  {0x062B, kBoth},
    {0x062C, kBoth},  {0x062D, kBoth},  {0x062E, kBoth},  {0x062F, kRight}, {0x0630, kRight},
    {0x0631, kRight}, {0x0632, kRight}, {0x0633, kBoth},  {0x0634, kBoth},  {0x0635, kBoth},
    {0x0636, kBoth},  {0x0637, kBoth},  {0x0638, kBoth},  {0x0639, kBoth},  {0x063A, kBoth},
    {0x0641, kBoth},  {0x0642, kBoth},  {0x0643, kBoth},  {0x0644, kBoth},  {0x0645, kBoth},
    {0x0646, kBoth},  {0x0647, kBoth},  {0x0648, kRight}, {0x0649, kRight}, {0x064A, kBoth},
};

// U+FB50 onwards: Persian and Urdu letters.
constexpr KeyClass kExtendedLetters[] = {
    {0xFB50, kRight}, {0xFB52, kBoth},  {0x067E, kBoth},  {0xFB5A, kBoth},  {0xFB5E, kBoth},
    {0xFB62, kBoth},  {0x0679, kBoth},  {0xFB6A, kBoth},  {0xFB6E, kBoth},  {0xFB72, kBoth},
    {0xFB76, kBoth},  {0x0686, kBoth},  {0xFB7E, kBoth},  {0xFB82, kRight}, {0xFB84, kRight},
    {0xFB86, kRight}, {0x0688, kRight}, {0x0698, kRight}, {0x0691, kRight}, {0x06A9, kBoth},
    {0x06AF, kBoth},  {0xFB96, kBoth},  {0xFB9A, kBoth},  {0x06BA, kRight}, {0xFBA0, kRight},
    {0xFBA0, kRight}, {0x06C0, kRight}, {0x06C1, kBoth},  {0x06BE, kBoth},  {0x06D2, kRight},
    {0x06D3, kRight},
};

constexpr char32_t kMarks[] = {0x064E, 0x064E, 0x064B, 0x064F, 0x064C,
                               0x0651, 0x0650, 0x064D, 0x0652};

constexpr char32_t kNeutrals[] = {U' ',  U',', U'.', U':', 0x060C, U'_', U'&',
                                  U'^',  U'%', U'$', U'#', U'@',   U'!', U'~',
                                  U'\\', U'"', U'+', U'-', U'*',   U'/', U'='};

}  // namespace

void CharSetControl::ADD_CHAR(std::u32string schar, CharLinkAndDirection direction) {
    ArCharSet entry;
    entry.sChar = std::move(schar);
    entry.Direction = direction;
    entry.charSize = static_cast<int>(entry.sChar.size());
    if (uniindex != 0) {
        entry.nChar = uniindex;
        if (Has(direction, CharLinkAndDirection::RightLinked)) {
            entry.rChar = uniindex + 1;
            if (Has(direction, CharLinkAndDirection::LeftLinked)) {
                entry.lChar = uniindex + 2;
                entry.rlChar = uniindex + 3;
                uniindex += 4;
            } else {
                uniindex += 2;
            }
        } else {
            uniindex += 1;
        }
    }
    mCharSet_.push_back(std::move(entry));
}

void CharSetControl::AddNewChar(std::u32string schar, char32_t nchar, char32_t rchar,
                                char32_t lchar, char32_t rlchar, CharLinkAndDirection direction) {
    ArCharSet entry;
    entry.sChar = std::move(schar);
    entry.nChar = nchar;
    entry.rChar = rchar;
    entry.lChar = lchar;
    entry.rlChar = rlchar;
    entry.Direction = direction;
    entry.charSize = static_cast<int>(entry.sChar.size());
    mCharSet_.push_back(std::move(entry));
}

void CharSetControl::BuildTable() {
    uniindex = 0xFDF2;
    ADD_CHAR(U"\u0627\u0644\u0644\u0647", kNone);
    uniindex = 0x0621;
    ADD_CHAR(U"\u0621", kNone);
    uniindex = 0xFEF5;
    for (char32_t alef : {0x0622, 0x0623, 0x0625, 0x0627}) ADD_CHAR({0x0644, alef}, kRight);
    uniindex = 0xFE81;
    for (const KeyClass& k : kArabicLetters) ADD_CHAR({k.key}, k.direction);
    uniindex = 0xFB50;
    for (const KeyClass& k : kExtendedLetters) ADD_CHAR({k.key}, k.direction);
    uniindex = 0xFBFC;
    ADD_CHAR(U"\u06CC", kBoth);
    uniindex = 0x061F;
    ADD_CHAR(U"\u061F", kNone);
    uniindex = U'0';
    for (char32_t digit = U'0'; digit <= U'9'; ++digit) ADD_CHAR({digit}, kDigit);
    // In Arabic text the brackets swap and two marks take their Arabic shapes.
    uniindex = U')';
    ADD_CHAR(U"(", kNeutral);
    uniindex = U'(';
    ADD_CHAR(U")", kNeutral);
    uniindex = 0x061F;
    ADD_CHAR(U"?", kNeutral);
    uniindex = 0x061B;
    ADD_CHAR(U";", kNeutral);
    uniindex = 0;
    for (char32_t mark : kMarks) ADD_CHAR({mark}, kMark);
    for (char32_t neutral : kNeutrals) ADD_CHAR({neutral}, kNeutral);
    AddNewChar(U"\u0640", 0x0640, 0x0640, 0x0640, 0x0640, kBoth);
}

// Groups the row numbers by the first character of their keys, keeping table order, in pages
// of 256 code points (the table touches only three pages, all in the BMP).
void CharSetControl::BuildIndex() {
    // A line's matches are kept as one byte per character.
    if (mCharSet_.size() >= 0xFF) throw std::logic_error("shaping table too large");
    pageSlot_.fill(-1);
    std::vector<std::pair<char32_t, uint16_t>> firsts;
    for (size_t row = 0; row < mCharSet_.size(); ++row) {
        firsts.emplace_back(mCharSet_[row].sChar.front(), static_cast<uint16_t>(row));
    }
    std::stable_sort(firsts.begin(), firsts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < firsts.size();) {
        const char32_t c = firsts[i].first;
        auto page = std::find_if(pages_.begin(), pages_.end(),
                                 [&](const Page& p) { return p.page == (c >> 8); });
        if (page == pages_.end()) {
            if (c > 0xFFFF) throw std::logic_error("shaping keys must be in the BMP");
            pageSlot_[c >> 8] = static_cast<int8_t>(pages_.size());
            page = pages_.insert(pages_.end(), Page{c >> 8, {}});
        }
        Bucket& bucket = page->buckets[c & 0xFF];
        bucket.begin = static_cast<uint16_t>(rowsByFirstChar_.size());
        for (; i < firsts.size() && firsts[i].first == c; ++i) {
            rowsByFirstChar_.push_back(firsts[i].second);
        }
        bucket.end = static_cast<uint16_t>(rowsByFirstChar_.size());
    }
}

}  // namespace VelkStandardArabic
