#include "reports/browser_lists.h"

#include <gtest/gtest.h>

namespace {

using namespace admin_browser;

Answers Made(const std::string& createdAt) {
    Answers a;
    a.data.CreatedAt = createdAt;
    return a;
}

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
    OrderForOverview(users);
    std::vector<std::string> ids;
    for (auto& u : users) ids.push_back(*u.userID);
    EXPECT_EQ(ids, (std::vector<std::string>{"newer", "stated", "older", "short", "none"}));
    EXPECT_EQ(users[2].lastActiveTime, "1700000000500") << "the newest report's date";
    EXPECT_EQ(users[2].answers[0].data.CreatedAt, "1700000000500");
    EXPECT_EQ(users[2].answers[1].data.CreatedAt, "1700000000000");
    EXPECT_FALSE(users[4].lastActiveTime);
}

TEST(BrowserOrder, EqualDatesKeepTheirOrder) {
    std::vector<UserReport> users{User("a", {"5", "5"}), User("b", {"5"})};
    users[0].answers[0].id = 1;
    users[0].answers[1].id = 2;
    OrderForOverview(users);
    EXPECT_EQ(*users[0].userID, "a");
    EXPECT_EQ(users[0].answers[0].id, 1);
}

TEST(BrowserDayCount, TypedTextsBecomeADayCountInTheServersRange) {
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
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDayCount(c.typed), c.days) << '"' << c.typed << '"';
}

TEST(BrowserText, NamesAreShownAsTypedAndCut) {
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
    EXPECT_NE(LocalDateText("1700000000000").find("2023"), std::string::npos);
}

}  // namespace
