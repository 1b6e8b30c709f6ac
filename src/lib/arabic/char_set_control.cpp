/*
 * Converts text to display order and keeps recent results in a cache. A cached call looks the text
 * up in arabicTable_ and on a miss goes through Convert, which decodes the UTF-8 and hands the
 * lines to parsingSegments. recent_ owns the entries and holds their order of use; arabicTable_
 * only points into it, so the two must change together. The constructor also derives small tables
 * that give a character's row without the matcher.
 */
#include "lib/arabic/char_set_control.h"

#include "lib/arabic/utf8.h"

namespace VelkStandardArabic {

CharSetControl::CharSetControl() {
    BuildTable();
    BuildIndex();
    // Reads both the table and the first-character index, so it has to run last.
    BuildPlainRows();
}

void CharSetControl::BuildPlainRows() {
    for (size_t row = 0; row < mCharSet_.size() && row < kNoPlainRow; ++row) {
        const ArCharSet& entry = mCharSet_[row];
        PlainGlyph& glyph = plainGlyphs_[row];
        // The order must match the index bits of PlainGlyph: 1 for joining before, 2 for joining
        // after. A letter joined on both sides gives 1 | 2 = 3, the medial form.
        const char32_t forms[4] = {entry.nChar, entry.rChar, entry.lChar, entry.rlChar};
        for (size_t i = 0; i < 4; ++i)
            if (forms[i] != 0 && !entry.IsMark())
                glyph.lengths[i] = static_cast<uint8_t>(EncodeUtf8Char(forms[i], glyph.forms[i]));
        glyph.mark = entry.IsMark();
        glyph.joinsBefore = Has(entry.Direction, CharLinkAndDirection::RightLinked);
        glyph.joinsAfter = Has(entry.Direction, CharLinkAndDirection::LeftLinked);
        glyph.size = static_cast<uint8_t>(entry.charSize);
    }
    plainRows_.fill(kNoPlainRow);
    for (char32_t c = 0x0600; c <= 0x06FF; ++c) {
        // With single-character keys only, the first row in table order always matches.
        const std::span<const uint16_t> rows = RowsStartingWith(c);
        if (rows.empty()) continue;
        // A character that also starts a longer key, such as lam with its lam-alef ligatures, gets
        // no plain row, because its row depends on what follows.
        bool single = true;
        for (uint16_t row : rows) single = single && mCharSet_[row].charSize == 1;
        if (single && !mCharSet_[rows[0]].IsNeutral())
            plainRows_[c - 0x0600] = static_cast<uint8_t>(rows[0]);
    }
    // Table order decides between rows of one first character: the first that matches wins.
    lamAlefRows_.fill(kNoPlainRow);
    for (uint16_t row : RowsStartingWith(0x0644)) {
        const ArCharSet& entry = mCharSet_[row];
        if (entry.charSize == 1 && lamRow_ == kNoPlainRow) lamRow_ = static_cast<uint8_t>(row);
        if (entry.charSize != 2) continue;
        const char32_t alefs[] = {0x0622, 0x0623, 0x0625, 0x0627};
        for (size_t i = 0; i < 4; ++i)
            if (entry.sChar[1] == alefs[i] && lamAlefRows_[i] == kNoPlainRow)
                lamAlefRows_[i] = static_cast<uint8_t>(row);
    }
    for (uint16_t row : RowsStartingWith(0x0627))
        if (mCharSet_[row].charSize == 1 && alefRow_ == kNoPlainRow)
            alefRow_ = static_cast<uint8_t>(row);
}

// The slots follow the order of `alefs` in BuildPlainRows. Before U+0627 a lam gives slot 3, whose
// row covers both characters.
uint8_t CharSetControl::LamRow(char32_t next) const {
    switch (next) {
        case 0x0622:
            return lamAlefRows_[0];
        case 0x0623:
            return lamAlefRows_[1];
        case 0x0625:
            return lamAlefRows_[2];
        case 0x0627:
            return lamAlefRows_[3];
        default:
            return lamRow_;
    }
}

CharSetControl& CharSetControl::GCharSetControl() {
    static CharSetControl engine;
    return engine;
}

const std::string& CharSetControl::FixArabicSymbols(std::string_view text) {
    return GCharSetControl().IFixArabicSymbols(text).convStr;
}

const CsRes& CharSetControl::IFixArabicSymbols(std::string_view text) {
    return iFixArabicSymbols(text);
}

const CsRes& CharSetControl::iFixArabicSymbols(std::string_view text) {
    if (auto found = arabicTable_.find(text); found != arabicTable_.end()) {
        if (found->second != recent_.begin())
            recent_.splice(recent_.begin(), recent_, found->second);
        return found->second->res;
    }
    // Makes room before the insert, so the count does not pass the limit. The limit is at least 1,
    // which keeps back() from being called on an empty list.
    while (recent_.size() >= cacheLimit_) {
        // The map key views this entry's text, so it must be erased before the entry is destroyed.
        arabicTable_.erase(recent_.back().text);
        recent_.pop_back();
    }
    recent_.push_front({std::string(text), Convert(text)});
    // The key views the stored copy, not the argument, whose characters may be gone after the
    // call.
    arabicTable_.emplace(recent_.front().text, recent_.begin());
    return recent_.front().res;
}

void CharSetControl::SetCacheLimit(size_t entries) {
    cacheLimit_ = entries == 0 ? 1 : entries;
    while (recent_.size() > cacheLimit_) {
        arabicTable_.erase(recent_.back().text);
        recent_.pop_back();
    }
}

CsRes CharSetControl::Convert(std::string_view text) const {
    const std::u32string decoded = DecodeUtf8(text);
    if (decoded.find(nlChar) != std::u32string::npos) {
        CsRes res = iFixArabicSymbolsML(decoded);
        // iFixArabicSymbolsML stores re-encoded text here, in which damaged bytes have become
        // U+FFFD; the caller's own bytes replace it.
        res.orginalStr = std::string(text);
        return res;
    }
    CsRes res;
    parsingSegments(decoded, res);
    res.orginalStr = std::string(text);
    return res;
}

CsRes CharSetControl::iFixArabicSymbolsML(std::u32string_view text) const {
    CsRes res;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(nlChar, start);
        // On the last line `end` is npos, and substr cuts the huge length to what is left. After a
        // final line break `start` equals the text size, which substr accepts as an empty line.
        parsingSegments(text.substr(start, end - start), res, static_cast<int>(start));
        if (end == std::u32string_view::npos) break;
        StrIndex separator;
        separator.str = "\n";
        separator.orginalSize = 1;
        separator.strSize = 1;
        separator.strPos = static_cast<int>(end);
        res.convStr += separator.str;
        res.strIndexs.push_back(std::move(separator));
        start = end + 1;
    }
    res.orginalStr = EncodeUtf8(text);
    return res;
}

void CharSetControl::AppendPieces(std::u32string_view line, int offset, const PieceList& pieces,
                                  CsRes& res) const {
    res.strIndexs.reserve(res.strIndexs.size() + pieces.size());
    res.convStr.reserve(res.convStr.size() + line.size() * 3);  // presentation forms: 3 bytes
    pieces.ForEachInOrder([&](const Piece& piece) {
        StrIndex& index = res.strIndexs.emplace_back();
        // A set `ch` is one output character whatever it replaces: a lam-alef gets strSize 1 and
        // orginalSize 2.
        if (piece.ch != 0) {
            char bytes[4];
            const size_t length = EncodeUtf8Char(piece.ch, bytes);
            index.str.assign(bytes, length);
            res.convStr.append(bytes, length);
            index.strSize = 1;
        } else {
            for (char32_t c : line.substr(piece.strPos, piece.orginalSize))
                AppendUtf8(index.str, c);
            res.convStr += index.str;
            index.strSize = static_cast<int>(piece.orginalSize);
        }
        index.leftToRight = piece.leftToRight;
        index.orginalSize = static_cast<int>(piece.orginalSize);
        index.strPos = static_cast<int>(piece.strPos) + offset;
    });
}

}  // namespace VelkStandardArabic
