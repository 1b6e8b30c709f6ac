/*
 * Checks the collection, number, text, Base64, colour and sheet address helpers, chiefly at their
 * edges: empty lists, indexes out of range, unreadable text and damaged bytes. Helpers that meet a
 * fault answer with nullopt, a fallback or partial data and may log, so several tests compare
 * CapturedLog's lines as well as the results. The random index source and SheetUrl are shared by
 * the whole process, so a test that replaces one sets it back before it ends.
 */
#include "lib/utils/utiles.h"

#include <gtest/gtest.h>

#include <random>

#include "lib/utils/test_support.h"
#include "lib/utils/web_utiles.h"

namespace VelkStandardExt {
namespace {

using namespace UTILES;
using testing::CapturedLog;

TEST(UtilesCollectionsTest, ShuffleKeepsTheItems) {
    std::mt19937 random(7);
    std::vector<int> empty, one{5}, many{1, 2, 3, 4, 5, 6};
    Shuffle(empty, random);
    Shuffle(one, random);
    Shuffle(many, random);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{5});
    // The order after a shuffle is left open; sorting first makes the check about lost or doubled
    // items only.
    std::sort(many.begin(), many.end());
    EXPECT_EQ(many, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(UtilesCollectionsTest, GetRandomRemovesOneOccurrencePerExclusion) {
    // With index 0 as the source, GetRandom takes the first remaining candidate, which makes the
    // results exact. Excluding {3, 3} from {3, 3, 3, 4} leaves {3, 4} and gives 3; a third 3
    // leaves only 4.
    SetRandomIndexSource([](size_t) { return 0; });
    const std::vector<int> list{3, 3, 3, 4};
    EXPECT_EQ(GetRandom(list, std::vector<int>{3, 3}), 3);  // one 3 is left first
    EXPECT_EQ(GetRandom(list, std::vector<int>{3, 3, 3}), 4);
    EXPECT_EQ(GetRandom(list, std::vector<int>{3, 3, 3, 4}), std::nullopt);
    EXPECT_EQ(GetRandom(std::vector<int>{}), std::nullopt);
    EXPECT_EQ(list, (std::vector<int>{3, 3, 3, 4}));
    SetRandomIndexSource({});
    EXPECT_EQ(GetRandom(std::vector<int>{8}), 8);
}

TEST(UtilesCollectionsTest, PopupAndFriendsLogFaults) {
    CapturedLog log;
    std::vector<int> list{1, 2, 3};
    // Index 3 equals the size, so it is already one past the last item. Both refused calls must
    // leave the list whole for the steps below.
    EXPECT_EQ(Popup(list, 3), std::nullopt);
    EXPECT_EQ(Popup(list, -1), std::nullopt);
    EXPECT_EQ(Popup(list, 1), 2);
    EXPECT_EQ(PopupFirst(list), 1);
    EXPECT_EQ(LastItem(list), 3);
    // Popup took 2 and PopupFirst took 1, so this takes the last item. The three calls after it
    // meet an empty list, and each adds one "list is empty" line.
    EXPECT_EQ(PopupLast(list), 3);
    EXPECT_EQ(PopupLast(list), std::nullopt);
    EXPECT_EQ(PopupFirst(list), std::nullopt);
    EXPECT_EQ(FirstItem(list), std::nullopt);
    std::vector<int> other{1, 2};
    // 9 is not in the list, so nothing changes and the index logged is -1, the sixth line expected
    // below.
    Replace(other, 9, 5);
    Replace(other, 2, 7);
    EXPECT_EQ(other, (std::vector<int>{1, 7}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "index out of the range3", "index out of the range-1", "list is empty",
                             "list is empty", "list is empty", "index out of the range-1"}));
}

TEST(UtilesCollectionsTest, LookupsAndPopulate) {
    const std::vector<std::string> names{"a", "b", "a"};
    EXPECT_EQ(IndexOf(names, std::string("a")), 0);
    EXPECT_EQ(IndexOf(names, std::string("z")), -1);
    EXPECT_TRUE(Find(names, std::string("b")));
    EXPECT_TRUE(ValidIndex(names, 2));
    EXPECT_FALSE(ValidIndex(names, 3));
    EXPECT_FALSE(ValidIndex(names, -1));
    int next = 0;
    std::vector<int> slots(3);
    EXPECT_EQ(Populate(slots, [&] { return ++next; }), (std::vector<int>{1, 2, 3}));
    std::vector<int> swapped{1, 2};
    Swap(swapped, 0, 1);
    EXPECT_EQ(swapped, (std::vector<int>{2, 1}));
}

TEST(UtilesNumbersTest, Conversions) {
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    EXPECT_EQ(ToInt(2.5f), 2);
    EXPECT_EQ(ToInt(3.5f), 4);
    EXPECT_EQ(ToInt(-2.5), -2);
    EXPECT_EQ(ToInt(true), 1);
    // A value beyond the int range stops at the limit.
    EXPECT_EQ(ToInt(1e20f), INT32_MAX);
    // The fallback passed below is 7, so a 7 here means the text was refused. Outer spaces and one
    // sign are accepted; trailing letters, a double sign, an inner space, overflow and empty text
    // are not.
    const struct {
        const char* text;
        int value;
    } texts[] = {{"12a", 7}, {" -42 ", -42},     {"+5", 5}, {"", 7},
                 {"+-5", 7}, {"99999999999", 7}, {"1 2", 7}};
    for (const auto& c : texts) EXPECT_EQ(ToInt(c.text, 7), c.value) << c.text;
    EXPECT_EQ(ToLong("1704067200000", 0), 1704067200000);
    // The fraction keeps the sign of its input.
    EXPECT_FLOAT_EQ(Frec(-1.25f), -0.25f);
    EXPECT_FLOAT_EQ(Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Clamp(Vector2{-1, 2}, 0, 1), (Vector2{0, 1}));
    EXPECT_EQ(Clamp(Vector3{-1, 2, 5}, Vector3{0, 0, 0}, Vector3{1, 3, 4}), (Vector3{0, 2, 4}));
    EXPECT_TRUE(Between(Vector3{0, 1, 0.5f}, 0, 1));
    EXPECT_FALSE(Between(Vector2{0, 1.5f}, 0, 1));
}

TEST(UtilesTextTest, FormattingAndJoining) {
    EXPECT_EQ(Format("{1} of {0} {{x}}", 20, "five"), "five of 20 {x}");
    CapturedLog log;
    // One argument means only index 0 exists, so the placeholder stays in the text and one line is
    // logged.
    EXPECT_EQ(Format("{2}", 1), "{2}");
    EXPECT_EQ(log.lines.size(), 1u);
    const std::vector<int> items{1, 2, 3};
    EXPECT_EQ(toString(items, ", "), "1, 2, 3");
    EXPECT_EQ(toDebugString(items, ";"), " [0]   1; [1]   2; [2]   3");
    EXPECT_EQ(ToText(items), "1\n2\n3");
    EXPECT_TRUE(IsNullOrEmpty(std::optional<std::string>{}));
    // The cast selects the const char* overload, the one that can take a null pointer.
    EXPECT_TRUE(IsNullOrEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(NotNullOrEmpty(std::string("x")));
}

TEST(UtilesBase64Test, RoundTripsUtf8AndRejectsDamage) {
    EXPECT_EQ(Encode(""), "");
    // Eight bytes are two groups of three and a rest of two, so the text has 12 characters and
    // ends in one '='.
    EXPECT_EQ(Encode("Mirelune"), "TWlyZWx1bmU=");
    for (const char* text : {"", "a", "ab", "abc", "مرحبا بالعالم", "line\nbreak"}) {
        EXPECT_EQ(Decode(Encode(text)), text) << text;
    }
    EXPECT_EQ(Decode("TWly\nZWx1bmU="), "Mirelune");
    EXPECT_EQ(Decode(" TWly ZWx1\tbmU=\r\n"), "Mirelune");
    // Refused are lengths that are not a multiple of four, padding that is misplaced or too long,
    // and foreign characters. Whitespace does not count towards the length: the last text still
    // has only 11 characters.
    for (const char* bad : {"TWlyZWx1bmU", "TW=yZWx1", "TWly*Wx1",
                            "====", "TQ===", "QQ==QQ==", "TQ=A", "T===", "TWly ZWx1bmU"}) {
        EXPECT_EQ(Decode(bad), std::nullopt) << bad;
    }
    // A reused buffer holds exactly the decoded bytes, whatever it held before.
    std::string buffer(64, '#');
    EXPECT_TRUE(DecodeTo("TWlyZWx1bmU=", buffer));
    EXPECT_EQ(buffer, "Mirelune");
    EXPECT_TRUE(DecodeTo("YWI=", buffer));
    EXPECT_EQ(buffer, "ab");
    EXPECT_FALSE(DecodeTo("YW=I", buffer));
}

TEST(UtilesColorDataTest, SerialisesLittleEndian) {
    const std::vector<platform::Color> colors{{1, 0, 0, 1}, {0, 0.5f, 0, 1}, {0.25f, 0.75f, 1, 0}};
    const std::vector<uint8_t> bytes = Serialize(colors);
    // Two bytes of count, then three colours of four 4-byte floats: 2 + 3 * 16 = 50.
    ASSERT_EQ(bytes.size(), 50u);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 2, bytes.begin() + 6)),
              (std::vector<uint8_t>{0, 0, 0x80, 0x3F}));
    EXPECT_EQ(DeserializeColor(bytes), colors);
}

TEST(UtilesColorDataTest, DamagedDataKeepsWhatWasRead) {
    CapturedLog log;
    std::vector<uint8_t> bytes =
        Serialize(std::vector<platform::Color>{{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}});
    // The first colour ends at byte 2 + 16 = 18. The two bytes left cannot form a float, so the
    // second colour stays zero, yet the stored count still gives two entries.
    bytes.resize(20);
    EXPECT_EQ(DeserializeColor(bytes), (std::vector<platform::Color>{{1, 1, 1, 1}, {0, 0, 0, 0}}));
    // A single byte is too short even for the two-byte count.
    EXPECT_TRUE(DeserializeColor(std::vector<uint8_t>{3}).empty());
    const std::vector<platform::Color> tooMany(4096);
    EXPECT_EQ(Serialize(tooMany).size(), 2u);  // the 16-bit buffer size wraps
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST(WebUtilesTest, SheetCsvAddress) {
    const std::string saved = WebUTILES::SheetUrl;
    WebUTILES::SheetUrl = "http://sheets.test/spreadsheet/pub?key";
    EXPECT_EQ(WebUTILES::GetGoogleSheetCSVUrl("K1", "0"),
              "http://sheets.test/spreadsheet/pub?key=K1&output=csv&gid=0");
    // A failed EXPECT does not leave the test, so this line is reached even when the check above
    // fails.
    WebUTILES::SheetUrl = saved;
}

}  // namespace
}  // namespace VelkStandardExt
