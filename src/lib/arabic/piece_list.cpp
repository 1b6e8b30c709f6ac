#include "lib/arabic/piece_list.h"

#include <algorithm>

namespace VelkStandardArabic {

void PieceList::Insert(size_t index, const Piece& piece) {
    index = std::min(index, size());
    if (!recording_ && index > kDirectLimit) StartRecording();
    if (recording_) {
        ops_.push_back({piece, static_cast<uint32_t>(index)});
    } else {
        reversed_.insert(reversed_.end() - static_cast<std::ptrdiff_t>(index), piece);
    }
}

void PieceList::StartRecording() {
    // The list so far is the same as appending its pieces one by one in order.
    ops_.clear();
    ops_.reserve(reversed_.size() * 2);
    uint32_t position = 0;
    for (auto it = reversed_.rbegin(); it != reversed_.rend(); ++it)
        ops_.push_back({*it, position++});
    reversed_.clear();
    recording_ = true;
}

// Walking the inserts from the last one back, each insert at index k lands in the (k+1)-th
// slot not yet taken by a later insert; a Fenwick tree over the free slots finds it.
std::vector<Piece> PieceList::PlaceRecorded() const {
    const size_t n = ops_.size();
    std::vector<uint32_t> tree(n + 1);
    for (size_t i = 1; i <= n; ++i) tree[i] = static_cast<uint32_t>(i & (~i + 1));
    size_t top = 1;
    while (top * 2 <= n) top *= 2;

    std::vector<Piece> out(n);
    for (size_t i = n; i-- > 0;) {
        uint32_t rank = ops_[i].index + 1;
        size_t slot = 0;
        for (size_t step = top; step > 0; step /= 2) {
            if (slot + step <= n && tree[slot + step] < rank) {
                slot += step;
                rank -= tree[slot];
            }
        }
        // slot + 1 is the free slot of that rank (1-based); take it.
        for (size_t j = slot + 1; j <= n; j += j & (~j + 1)) --tree[j];
        out[slot] = ops_[i].piece;
    }
    return out;
}

}  // namespace VelkStandardArabic
