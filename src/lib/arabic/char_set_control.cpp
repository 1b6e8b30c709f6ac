#include "lib/arabic/char_set_control.h"

#include "lib/arabic/utf8.h"

namespace VelkStandardArabic {

CharSetControl::CharSetControl() {
    BuildTable();
    BuildIndex();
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
    while (recent_.size() >= cacheLimit_) {
        arabicTable_.erase(recent_.back().text);
        recent_.pop_back();
    }
    recent_.push_front({std::string(text), Convert(text)});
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
