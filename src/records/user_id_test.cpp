/*
 * Checks the id rules on real scripts and on broken bytes: which spellings count as one user, what
 * folding does to bytes that are not UTF-8, and which ids contain invisible controls.
 */
#include "records/user_id.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

TEST(UserId, IdsAreTheSameUnderSimpleCaseFolding) {
    // Of the pairs that differ, "ß" and "İ" are the telling ones: their foldings to lower-case
    // letters take two code points, which simple folding leaves out.
    for (auto [a, b, same] : {
             std::tuple{"Admin", "aDMIN", true},
             std::tuple{"Ärzt", "ärzt", true},
             std::tuple{"ΣΊΣΥΦΟΣ", "σίσυφος", true},  // both sigmas fold to σ
             std::tuple{"σίσυφος", "σίσυφος", true},
             std::tuple{"ПОЛИЦИЯ", "полиция", true},
             std::tuple{"ǅemal", "ǆemal", true},  // title-case digraph
             std::tuple{"K", "k", true},          // Kelvin sign
             std::tuple{"𐐀x", "𐐨X", true},        // outside the basic plane
             std::tuple{"شرطة", "شرطة", true},
             std::tuple{"Straße", "strasse", false},  // full folding only; ids stay as typed
             std::tuple{"İstanbul", "istanbul", false},
             std::tuple{"a", "b", false},
             std::tuple{"ab", "a", false},
         })
        EXPECT_EQ(records::SameUserId(a, b), same) << a << " / " << b;
}

TEST(UserId, FoldingKeepsBytesThatAreNotUtf8) {
    // FF can never start a sequence, and C3 needs a second byte that is not there. Both stay,
    // while the "A" before them is still folded.
    EXPECT_EQ(records::FoldCase("A\xff\xc3"), "a\xff\xc3");
    EXPECT_EQ(records::FoldCase("\xc0\xaf"), "\xc0\xaf") << "overlong form kept, not decoded";
}

TEST(UserId, ZeroWidthAndDirectionControlsAreFound) {
    for (const char* id : {"ad\u200Bmin", "\u200Dadmin", "admin\u202E", "\u2066x\u2069", "a\uFEFF",
                           "\u061Cشرطة", "a\u2060b", "a\u200Eb"})
        EXPECT_TRUE(records::HasInvisibleControls(id)) << id;
    // The lone FF does not decode, so it must be skipped and not reported.
    for (const char* id : {"admin", "شرطة", "Ärzt", "a b", "\xff"})
        EXPECT_FALSE(records::HasInvisibleControls(id)) << id;
}

}  // namespace
