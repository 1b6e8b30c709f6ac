// The pure parts of the administrator's report browser: the order of its lists, the day
// count it asks the server for, and how untrusted names and dates become row texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/report_replies.h"

namespace admin_browser {

// The server keeps from one day up to ten years.
inline constexpr int kMinDayCount = 1;
inline constexpr int kMaxDayCount = 3650;
inline constexpr int kDefaultDayCount = 10;
// Longer names are cut; a row has room for about this many characters.
inline constexpr std::size_t kMaxShownChars = 60;

// Each user's answers newest first (stable); a missing or empty lastActiveTime becomes the
// newest report's CreatedAt; then the users by lastActiveTime, newest first (stable). Dates
// compare as numbers.
void OrderForOverview(std::vector<UserReport>& reports);

// The typed day count: a whole number (in Latin or Arabic digits) brought into the server's
// range; nothing when the text holds no whole number.
std::optional<int> ParseDayCount(std::string_view text);
int ClampDayCount(std::int64_t days);

// A name as a row shows it: control characters dropped, at most `maxChars` characters (the
// cut marked with "…"). Rows draw it with rich text off, so markup shows as typed.
std::string ShownText(std::string_view text, std::size_t maxChars = kMaxShownChars);

// Epoch milliseconds in the device's local time, in the current language's date and time
// pattern and digits (the localization table's rows "M/d/yyyy h:mm:ss tt", "AM", "PM" and
// "0123456789"); a text that is not a number is shown as it is (through ShownText).
std::string LocalDateText(std::string_view epochMillis);

// The digits 0 to 9 of a text in the current language's digits; everything else as it is.
std::string LanguageDigits(std::string_view text);
inline std::string LanguageNumber(long long number) {
    return LanguageDigits(std::to_string(number));
}

}  // namespace admin_browser
