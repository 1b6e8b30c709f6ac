// The shaping engine: turns a logical-order line holding Arabic, Persian or Urdu letters into
// the visual-order string that a plain left-to-right renderer shows correctly (presentation
// forms chosen by the neighbours, lam-alef and the word of God as ligatures, the line reversed
// while Latin runs and numbers keep their order, brackets mirrored in Arabic text). Each line
// of a text is converted by itself. Converted texts are cached, up to a limit past which the
// least recently used one is dropped; bulk work shapes through Shape, which keeps nothing.
//
// The table lookup is indexed by first character, so a conversion is linear in the line length.
// Not thread-safe: conversions run on the interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <list>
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
    // Converted text, right to left. The reference stays valid until the next cached
    // conversion.
    static const std::string& FixArabicSymbols(std::string_view text);

    static constexpr size_t kDefaultCacheLimit = 4096;
    // Cached conversion: the stored result, or a fresh one that is then stored. The reference
    // stays valid until the next cached conversion, which may drop it.
    const CsRes& IFixArabicSymbols(std::string_view text);
    const CsRes& iFixArabicSymbols(std::string_view text);
    // At most `entries` (at least 1) texts stay cached; the least recently used go first.
    void SetCacheLimit(size_t entries);
    size_t CacheLimit() const { return cacheLimit_; }
    // Conversion without the cache (single or multi-line).
    CsRes Convert(std::string_view text) const;
    // The converted text alone (Convert(text).convStr), written to `out`; nothing is cached
    // and the working storage is reused, so bulk callers stay flat in memory.
    void Shape(std::string_view text, std::string& out) const;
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
    // For shaping without the matcher: the row of an Arabic-page character that is the only
    // row starting with it, a letter or a mark; kNoPlainRow otherwise.
    static constexpr uint8_t kNoPlainRow = 0xFF;
    uint8_t PlainRow(char32_t c) const {
        return c >= 0x0600 && c <= 0x06FF ? plainRows_[c - 0x0600] : kNoPlainRow;
    }
    // The row a lam followed by `next` matches (a lam-alef, or the lam itself), and an alef's
    // row where the word of God does not start.
    uint8_t LamRow(char32_t next) const;
    uint8_t AlefRow() const { return alefRow_; }
    // The pieces of one line (no U+000A inside), appended to `pieces`; `rows` is working
    // storage.
    void ParseLine(std::u32string_view line, PieceList& pieces, std::vector<uint8_t>& rows) const;
    // A row's four forms as UTF-8, indexed by (joins the one before ? 1 : 0) | (joins the one
    // after ? 2 : 0), each with its length, 0 where the input shows unchanged.
    struct PlainGlyph {
        char forms[4][4];
        uint8_t lengths[4];
        bool mark;
        bool joinsBefore;  // RightLinked
        bool joinsAfter;   // LeftLinked
        uint8_t size;      // input characters
    };
    const PlainGlyph& Glyph(uint8_t row) const { return plainGlyphs_[row]; }

  private:
    // Most recently used first; the index keys view the entries' own text.
    struct CacheEntry {
        std::string text;
        CsRes res;
    };
    using CacheList = std::list<CacheEntry>;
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
    void BuildPlainRows();
    void AppendPieces(std::u32string_view line, int offset, const PieceList& pieces,
                      CsRes& res) const;

    std::vector<ArCharSet> mCharSet_;
    char32_t uniindex = 0;  // next presentation form handed out while the table is built
    std::vector<Page> pages_;
    std::array<int8_t, 256> pageSlot_;  // page of a BMP code point -> index in pages_, or -1
    std::vector<uint16_t> rowsByFirstChar_;
    std::array<uint8_t, 256> plainRows_;
    std::array<PlainGlyph, 256> plainGlyphs_{};
    uint8_t lamRow_ = kNoPlainRow, alefRow_ = kNoPlainRow;
    std::array<uint8_t, 4> lamAlefRows_;  // after U+0622, U+0623, U+0625, U+0627
    CacheList recent_;
    std::unordered_map<std::string_view, CacheList::iterator> arabicTable_;
    size_t cacheLimit_ = kDefaultCacheLimit;
};

}  // namespace VelkStandardArabic
