/*
 * Converts dates to and from stored numbers by shifting ticks to the Unix epoch and scaling them,
 * and turns seconds into clock-like texts. DateTimeToLong and DateTimeToInt divide as doubles and
 * round half to even, while UnixTimeNow and the counts since year 1 use integer division and drop
 * the remainder. Millisecond counts are checked or clamped before they are multiplied into ticks,
 * because a large count would overflow.
 */
#include "lib/utils/time_utiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "lib/utils/date_time_format.h"
#include "lib/utils/rounding.h"
#include "lib/utils/util_log.h"

namespace VelkStandardExt::TIMEUTILES {
namespace {

// Integer division cuts towards zero, so both limits fall inside the calendar.
constexpr int64_t kMinMillis =
    (DateTime::MinTicks - DateTime::UnixEpochTicks) / DateTime::TicksPerMillisecond;
constexpr int64_t kMaxMillis =
    (DateTime::MaxTicks - DateTime::UnixEpochTicks) / DateTime::TicksPerMillisecond;

bool MillisInRange(int64_t millis) { return millis >= kMinMillis && millis <= kMaxMillis; }

// Callers check MillisInRange first; otherwise the multiplication could overflow.
DateTime EpochPlusMillis(int64_t millis) {
    return DateTime(DateTime::UnixEpochTicks + millis * DateTime::TicksPerMillisecond,
                    DateTimeKind::Utc);
}

std::string TwoDigits(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

// A field as plain decimal with a "0" in front below ten.
std::string Lead(int value) {
    char buffer[16];
    // Unlike "%02d", this puts the zero before a negative value too: -5 gives "0-5".
    std::snprintf(buffer, sizeof buffer, value < 10 ? "0%d" : "%d", value);
    return buffer;
}

}  // namespace

int64_t DateTimeToLong(const DateTime& value) {
    // The fraction has to survive until the rounding: 15000 ticks are 1.5 and give 2, and 25000
    // are 2.5 and also give 2.
    const double millis = static_cast<double>(value.Ticks() - DateTime::UnixEpochTicks) /
                          DateTime::TicksPerMillisecond;
    return static_cast<int64_t>(RoundHalfEven(millis));
}

std::optional<int64_t> DateTimeToLong(std::string_view text) {
    auto value = ParseDateTime(text);
    if (!value) {
        UtilLog(UtilLogLevel::Error, "not a date: " + std::string(text));
        return std::nullopt;
    }
    return DateTimeToLong(*value);
}

DateTime LongToDateTime(int64_t millis) {
    if (!MillisInRange(millis)) {
        UtilLog(UtilLogLevel::Error, "epoch milliseconds out of range: " + std::to_string(millis));
        // The range includes 0, so the sign tells which end was passed.
        return DateTime(millis < 0 ? DateTime::MinTicks : DateTime::MaxTicks, DateTimeKind::Utc);
    }
    return EpochPlusMillis(millis);
}

int32_t DateTimeToInt(const DateTime& value) {
    const double minutes =
        static_cast<double>(value.Ticks() - DateTime::UnixEpochTicks) / DateTime::TicksPerMinute;
    const double rounded = RoundHalfEven(minutes);
    // The lower end needs no check: year 1 is about -1.04 billion minutes from the epoch, which
    // fits in 32 bits.
    if (rounded > std::numeric_limits<int32_t>::max()) {
        UtilLog(UtilLogLevel::Error, "epoch minutes beyond 32 bits");
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(rounded);
}

DateTime IntToDateTime(int32_t minutes) {
    return DateTime(
        DateTime::UnixEpochTicks + static_cast<int64_t>(minutes) * DateTime::TicksPerMinute,
        DateTimeKind::Utc);
}

int64_t GetNow() { return DateTimeToLong(DateTime::UtcNow()); }

int64_t UnixTimeNow() {
    return (DateTime::UtcNow().Ticks() - DateTime::UnixEpochTicks) / DateTime::TicksPerMillisecond;
}

DateTime UnixTimeStampToDateTime(int64_t millis) {
    if (!MillisInRange(millis)) {
        UtilLog(UtilLogLevel::Error, "epoch milliseconds out of range: " + std::to_string(millis));
        return DateTime::Epoch();
    }
    return EpochPlusMillis(millis).ToLocalTime();
}

int64_t NowMillSecs() { return DateTime::Now().Ticks() / DateTime::TicksPerMillisecond; }

int64_t GetMillSecs(const DateTime& value) { return value.Ticks() / DateTime::TicksPerMillisecond; }

DateTime MillSecsDateTime(int64_t millis) {
    // Clamping before the multiplication keeps the product within the calendar; a negative count
    // becomes tick 0.
    const int64_t clamped =
        std::clamp<int64_t>(millis, 0, DateTime::MaxTicks / DateTime::TicksPerMillisecond);
    return DateTime(clamped * DateTime::TicksPerMillisecond, DateTimeKind::Unspecified);
}

std::string DateTimeFormat(const DateTime& value) {
    return DateTimeFormat(value, DateTime::UtcNow());
}

std::string DateTimeFormat(const DateTime& value, const DateTime& utcNow) {
    // The fraction of a day counts, so one tick past seven days already switches the format.
    const double elapsedDays = static_cast<double>(utcNow - value) / DateTime::TicksPerDay;
    return FormatDateTime(value, elapsedDays > 7 ? "dd/MM/yyyy, hh:mm tt" : "ddd, hh:mm tt");
}

std::string TimeToStr(float seconds) {
    // Rounded once before the split, so 59.5 becomes 60 and shows as "01:00", not as "60".
    const int secs = static_cast<int>(RoundHalfEven(seconds));
    const int hours = secs / 3600;
    const int minutes = secs / 60 - hours * 60;
    const int rest = secs % 60;
    if (secs >= 3600) {
        const std::string h = secs < 36000 ? Lead(hours) : std::to_string(hours);
        return h + ":" + Lead(minutes) + ":" + Lead(rest);
    }
    if (minutes >= 1) return Lead(minutes) + ":" + Lead(rest);
    return Lead(rest);
}

std::string FormatTimeMinSec(float seconds) {
    // floor keeps the seconds within 0 to 59 for negative input as well: -1 gives minute -1 and
    // second 59.
    const int m = static_cast<int>(std::floor(seconds / 60.0f));
    const int s = static_cast<int>(std::floor(seconds - static_cast<float>(m) * 60.0f));
    return TwoDigits(m) + ":" + TwoDigits(s);
}

std::string Format_mm_ss(float seconds) {
    // The cast drops the fraction, so 3599.6 stays below the hour and shows as "59:59".
    const int secs = static_cast<int>(seconds);
    if (secs < 3600) return TwoDigits(secs / 60) + ":" + TwoDigits(secs % 60);
    const int hours = secs / 3600;
    return TwoDigits(hours) + ":" + TwoDigits(secs / 60 - hours * 60) + ":" + TwoDigits(secs % 60);
}

std::string AgeName(int ageGroup) {
    const char* group = ageGroup == 1   ? "13"
                        : ageGroup == 2 ? "14-15"
                        : ageGroup == 3 ? "16-19"
                                        : "Invalid";
    // The word is stored already shaped (presentation forms, visual order).
    return std::string("\uFE94\uFEE8\uFEB3 (") + group + ")";
}

void GetAge(const DateTime& sessionDate, const DateTime& birthday, int& years, int& months,
            int& days) {
    years = sessionDate.Year() - birthday.Year();
    // The difference of the year numbers is one too high until the birthday is reached: from 15
    // May 1990 to 10 March 2024 it is 34, corrected to 33.
    if (sessionDate < birthday.AddYears(years)) --years;
    DateTime d = birthday.AddYears(years);
    months = 0;
    // The loop looks one month ahead and stops on the first date not before the session, so d must
    // go back a month before days are stepped.
    for (d = d.AddMonths(1); d < sessionDate; d = d.AddMonths(1)) ++months;
    d = d.AddMonths(-1);
    days = 0;
    for (d = d.AddDays(1); d < sessionDate; d = d.AddDays(1)) ++days;
}

}  // namespace VelkStandardExt::TIMEUTILES
