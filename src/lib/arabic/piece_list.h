// The output pieces of one line while it is converted. Pieces are inserted at the front (which
// reverses the line) or at a small index from the front (a left-to-right group). Both must stay
// cheap on long lines: the pieces are kept back to front, so the front is the end of a vector,
// and the rare insert deep inside the list switches to recording the inserts and placing them
// all at the end, so no sequence of inserts costs more than n log n.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace VelkStandardArabic {

struct Piece {
    uint32_t strPos = 0;       // first input character, within the line
    uint32_t orginalSize = 0;  // input characters it stands for
    char32_t ch = 0;           // the character shown, or 0: the input range itself
    bool leftToRight = false;
};

class PieceList {
  public:
    void Reserve(size_t pieces) { reversed_.reserve(pieces); }
    // Empties the list, keeping its storage.
    void Clear() {
        reversed_.clear();
        ops_.clear();
        recording_ = false;
    }
    void PushFront(const Piece& piece) {
        if (recording_)
            ops_.push_back({piece, 0});
        else
            reversed_.push_back(piece);
    }
    // `index` counts from the front and must not exceed size().
    void Insert(size_t index, const Piece& piece);
    size_t size() const { return recording_ ? ops_.size() : reversed_.size(); }
    bool empty() const { return size() == 0; }
    // Calls `visit` with every piece in list order.
    template <class Visit>
    void ForEachInOrder(Visit&& visit) const {
        if (recording_) {
            for (const Piece& piece : PlaceRecorded()) visit(piece);
        } else {
            for (auto it = reversed_.rbegin(); it != reversed_.rend(); ++it) visit(*it);
        }
    }

  private:
    // Deeper inserts than this move too much of the vector; past it the inserts are recorded.
    static constexpr size_t kDirectLimit = 64;

    struct Op {
        Piece piece;
        uint32_t index;
    };

    void StartRecording();
    std::vector<Piece> PlaceRecorded() const;

    std::vector<Piece> reversed_;
    std::vector<Op> ops_;
    bool recording_ = false;
};

}  // namespace VelkStandardArabic
