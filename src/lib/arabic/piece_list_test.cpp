/*
 * Drives PieceList and a plain vector through the same random inserts, comparing sizes after each
 * insert and the full order after each round.
 */
#include "lib/arabic/piece_list.h"

#include <gtest/gtest.h>

#include <random>

namespace VelkStandardArabic {
namespace {

// Random front and indexed inserts, shallow and deep, against a plain vector.
TEST(PieceList, KeepsTheOrderOfPlainInserts) {
    std::mt19937 rng(99);
    for (int round = 0; round < 200; ++round) {
        PieceList list;
        std::vector<uint32_t> plain;
        const int ops = std::uniform_int_distribution<int>(0, 600)(rng);
        // Depth 8 stays under the 64 past which Insert starts recording, so even rounds use only
        // the reversed vector; depth 400 lets odd rounds cross it and reach PlaceRecorded.
        const size_t maxDepth = round % 2 == 0 ? 8 : 400;
        for (int i = 0; i < ops; ++i) {
            const size_t limit = std::min(plain.size(), maxDepth);
            const size_t index =
                rng() % 3 == 0 ? 0 : std::uniform_int_distribution<size_t>(0, limit)(rng);
            // The insert's number serves as the piece's identity, so a misplaced piece shows in
            // `strPos`.
            const Piece piece{static_cast<uint32_t>(i), 1, 0, false};
            if (index == 0 && rng() % 2 == 0) {
                list.PushFront(piece);
            } else {
                list.Insert(index, piece);
            }
            plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(index),
                         static_cast<uint32_t>(i));
            ASSERT_EQ(list.size(), plain.size());
        }
        std::vector<uint32_t> out;
        list.ForEachInOrder([&](const Piece& piece) { out.push_back(piece.strPos); });
        ASSERT_EQ(out, plain);
    }
}

}  // namespace
}  // namespace VelkStandardArabic
