// The shaping engine: turns a logical-order line holding Arabic, Persian or Urdu letters into
// the visual-order string that a plain left-to-right renderer shows correctly (presentation
// forms chosen by the neighbours, lam-alef and the word of God as ligatures, the line reversed
// while Latin runs and numbers keep their order, brackets mirrored in Arabic text). Each line
// of a text is converted by itself; every converted text is cached for the life of the process.
//
// The table lookup is indexed by first character, so a conversion is linear in the line length.
// Not thread-safe: conversions run on the interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lib/arabic/ar_char_set.h"
#include "lib/arabic/cs_res.h"
#include "lib/arabic/piece_list.h"

namespace VelkStandardArabic {

class CharSetControl {
  public:
    static constexpr char32_t nlChar = U'\n';

    CharSetControl();

    // The one shared engine, with its table built on first use.
    static CharSetControl& GCharSetControl();
    // Converted text, right to left. The reference stays valid for the life of the process.
    static const std::string& FixArabicSymbols(std::string_view text);

    // Cached conversion: the stored result, or a fresh one that is then stored.
    const CsRes& IFixArabicSymbols(std::string_view text);
    const CsRes& iFixArabicSymbols(std::string_view text);
    // Conversion without the cache (single or multi-line).
    CsRes Convert(std::string_view text) const;
    CsRes iFixArabicSymbolsML(std::u32string_view text) const;
    // Appends the pieces of one line (no U+000A inside) to `res`, positions moved by `offset`.
    void parsingSegments(std::u32string_view line, CsRes& res, int offset = 0) const;

    const std::vector<ArCharSet>& mCharSet() const { return mCharSet_; }
    // Rows whose key starts with `c`, as indices into mCharSet() in table order.
    std::span<const uint16_t> RowsStartingWith(char32_t c) const {
        if (c > 0xFFFF || pageSlot_[c >> 8] < 0) return {};
        const Bucket& bucket = pages_[static_cast<size_t>(pageSlot_[c >> 8])].buckets[c & 0xFF];
        return {rowsByFirstChar_.data() + bucket.begin,
                static_cast<size_t>(bucket.end - bucket.begin)};
    }
    size_t CachedCount() const { return arabicTable_.size(); }

  private:
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Bucket {
        uint16_t begin = 0, end = 0;
    };
    struct Page {
        char32_t page;  // code point >> 8
        Bucket buckets[256];
    };

    void ADD_CHAR(std::u32string schar, CharLinkAndDirection direction);
    void AddNewChar(std::u32string schar, char32_t nchar, char32_t rchar, char32_t lchar,
                    char32_t rlchar, CharLinkAndDirection direction);
    void BuildTable();
    void BuildIndex();
    void AppendPieces(std::u32string_view line, int offset, const PieceList& pieces,
                      CsRes& res) const;

    std::vector<ArCharSet> mCharSet_;
    char32_t uniindex = 0;  // next presentation form handed out while the table is built
    std::vector<Page> pages_;
    std::array<int8_t, 256> pageSlot_;  // page of a BMP code point -> index in pages_, or -1
    std::vector<uint16_t> rowsByFirstChar_;
    std::unordered_map<std::string, CsRes, StringHash, std::equal_to<>> arabicTable_;
};

}  // namespace VelkStandardArabic
