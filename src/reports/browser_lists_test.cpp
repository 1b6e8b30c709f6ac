/*
 * Pins down how the report browser orders users, parses day counts and writes names, dates and
 * numbers, mostly through tables of input and expected result. The order tests build users whose
 * answers carry little more than a creation date and pass them straight to the ordering function.
 * The last test also needs a fixed time zone and the shipped localization table, which two local
 * objects hold in place while its cases switch language one after another.
 */
#include "reports/browser_lists.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "lib/localize/localization.h"
#include "lib/localize/localization_table.h"
#include "lib/utils/test_support.h"
#include "reports/report_texts.h"

namespace {

using namespace admin_browser;

Answers Made(const std::string& createdAt) {
    Answers a;
    a.data.CreatedAt = createdAt;
    return a;
}

// A missing `lastActive` and an empty one are different inputs here, and the order test uses both.
UserReport User(const std::string& id, std::vector<std::string> created,
                std::optional<std::string> lastActive = std::nullopt) {
    UserReport u;
    u.userID = id;
    for (auto& c : created) u.answers.push_back(Made(c));
    u.lastActiveTime = lastActive;
    return u;
}

TEST(BrowserOrder, NewestUserFirstWithReportsNewestFirst) {
    std::vector<UserReport> users{
        User("older", {"1700000000000", "1700000000500"}),
        User("newer", {"1700000001000"}, ""),
        User("stated", {"1"}, "1700000000700"),  // the server's lastActiveTime is kept
        User("none", {}),
        // Fewer digits is older, though it sorts after as text.
        User("short", {"999999999999"}),
    };
    // The expected order follows from the filled-in dates: newer gets 1700000001000, stated keeps
    // 1700000000700 despite its report dated 1, and older gets 1700000000500. The twelve digits of
    // short make a smaller number than any of these, and none has no date at all, so it comes
    // last.
    OrderForOverview(users);
    std::vector<std::string> ids;
    for (auto& u : users) ids.push_back(*u.userID);
    EXPECT_EQ(ids, (std::vector<std::string>{"newer", "stated", "older", "short", "none"}));
    EXPECT_EQ(users[2].lastActiveTime, "1700000000500") << "the newest report's date";
    EXPECT_EQ(users[2].answers[0].data.CreatedAt, "1700000000500");
    EXPECT_EQ(users[2].answers[1].data.CreatedAt, "1700000000000");
    // With no answers there is no report date to fill in, so the field stays unset.
    EXPECT_FALSE(users[4].lastActiveTime);
}

TEST(BrowserOrder, EqualDatesKeepTheirOrder) {
    std::vector<UserReport> users{User("a", {"5", "5"}), User("b", {"5"})};
    // The ids are the only way to tell apart two answers with the same date.
    users[0].answers[0].id = 1;
    users[0].answers[1].id = 2;
    OrderForOverview(users);
    EXPECT_EQ(*users[0].userID, "a");
    EXPECT_EQ(users[0].answers[0].id, 1);
}

TEST(BrowserDayCount, TypedTextsBecomeADayCountInTheServersRange) {
    // Numbers outside the range are clamped, while a text that is not a whole number gives
    // nothing. The long row of nines does not fit a 32-bit int, so clamping has to come before
    // narrowing.
    struct Case {
        const char* typed;
        std::optional<int> days;
    } cases[] = {
        {"30", 30},
        {" 7 ", 7},
        {"0", 1},
        {"-5", 1},
        {"10000", 3650},
        {"3650", 3650},
        {"99999999999999", 3650},
        {"", std::nullopt},
        {"ten", std::nullopt},
        {"3.5", std::nullopt},
        {"-", std::nullopt},
        {"٣٠", 30},  // as Arabic and Urdu keyboards type them
        {"۱۲", 12},
        {"٣x", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDayCount(c.typed), c.days) << '"' << c.typed << '"';
}

TEST(BrowserText, NamesAreShownAsTypedAndCut) {
    // Each of these letters takes two bytes in UTF-8, so 60 shown characters are 120 bytes; a
    // limit counted in bytes would keep only 30 letters.
    std::string arabic;
    for (int i = 0; i < 100; ++i) arabic += "ب";
    struct Case {
        std::string name;
        std::string shown;
    } cases[] = {
        {"<color=red>Boss</color>", "<color=red>Boss</color>"},  // shown, not interpreted
        {"Line\none\ttab", "Line one tab"},
        {std::string("a\0b\x1b", 4), "ab"},
        {std::string(500, 'x'), std::string(kMaxShownChars, 'x') + "…"},
        {arabic, arabic.substr(0, 2 * kMaxShownChars) + "…"},  // cut between characters
        {std::string(kMaxShownChars, 'y'), std::string(kMaxShownChars, 'y')},
    };
    for (const auto& c : cases) EXPECT_EQ(ShownText(c.name), c.shown) << c.name.substr(0, 30);
}

TEST(BrowserText, DatesThatAreNotNumbersShowAsTheyCame) {
    EXPECT_EQ(LocalDateText("yesterday"), "yesterday");
    EXPECT_EQ(LocalDateText(""), "");
    EXPECT_NE(LocalDateText("1700000000000"), "1700000000000");
    // This moment lies in the middle of November, so the year is 2023 in every time zone the test
    // may run in.
    EXPECT_NE(LocalDateText("1700000000000").find("2023"), std::string::npos);
}

// The shipped table as the current store, for as long as a test runs.
struct ShippedTexts {
    ShippedTexts() {
        std::ifstream in(MIRELUNE_SOURCE_DIR "/assets-src/localization.tsv", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        auto table = VelkStandardExt::Localize::ParseLocalizationTable(text.str());
        EXPECT_TRUE(table.problems.empty());
        VelkStandardExt::Localize::Localization::SetInstanceForTests(
            std::make_unique<VelkStandardExt::Localize::Localization>(table.languages,
                                                                      table.items));
    }
    // Clears the store again, so that later tests do not find this table.
    ~ShippedTexts() { VelkStandardExt::Localize::Localization::SetInstanceForTests(nullptr); }
};

TEST(BrowserText, DatesAndNumbersInTheLanguagesFormAndDigits) {
    using VelkStandardExt::Localize::LanguageCode;
    using VelkStandardExt::Localize::Localization;
    // POSIX zone texts count hours westward, which is why the minus sign means east.
    VelkStandardExt::testing::FixedZone zone("AST-3");  // three hours east of UTC
    ShippedTexts texts;
    // The first moment is 17:05 local time, which English writes as 5:05 PM. The second is nine
    // seconds past midnight: 12:00:09 AM on a 12-hour clock, 00:00:09 on a 24-hour one, and the
    // date moves into the next year.
    struct Case {
        LanguageCode language;
        const char* millis;
        const char* shown;
        const char* number;
    } cases[] = {
        // 14:05 UTC
        {LanguageCode::EN, "1703340300000", "12/23/2023 5:05:00 PM", "1907"},
        {LanguageCode::AR, "1703340300000", "٢٣/١٢/٢٠٢٣ ١٧:٠٥:٠٠", "١٩٠٧"},
        {LanguageCode::UR, "1703340300000", "۲۳/۱۲/۲۰۲۳ ۱۷:۰۵:۰۰", "۱۹۰۷"},
        {LanguageCode::HI, "1703340300000", "23/12/2023 17:05:00", "1907"},
        {LanguageCode::FIL, "1703340300000", "12/23/2023 5:05:00 PM", "1907"},
        // 21:00:09 UTC on new year's eve is past midnight here
        {LanguageCode::EN, "1704056409000", "1/1/2024 12:00:09 AM", "1907"},
        {LanguageCode::AR, "1704056409000", "٠١/٠١/٢٠٢٤ ٠٠:٠٠:٠٩", "١٩٠٧"},
    };
    for (const auto& c : cases) {
        // Both calls below read the current language, so it has to be set first for each case.
        Localization::Instance().SetCurrentLanguage(c.language);
        EXPECT_EQ(LocalDateText(c.millis), c.shown) << static_cast<int>(c.language);
        // A trainee's own reports show their dates the same way.
        EXPECT_EQ(report_texts::CreatedAtText(std::string(c.millis)), c.shown);
        EXPECT_EQ(LanguageNumber(1907), c.number) << static_cast<int>(c.language);
    }
    // Set again, so that the last checks do not depend on which case ended the loop.
    Localization::Instance().SetCurrentLanguage(LanguageCode::AR);
    EXPECT_EQ(LocalDateText("yesterday"), "yesterday") << "a text that is no date stays as it is";
    EXPECT_EQ(LanguageDigits("t201 - 7"), "t٢٠١ - ٧");
}

}  // namespace
