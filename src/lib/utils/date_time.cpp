/*
 * Converts between ticks and calendar fields, and between UTC and local time. Fields go through a
 * day count from 1970-01-01, shifted by kEpochDays to the 0001-01-01 origin of the ticks, and are
 * recomputed from the ticks at each call. The current time starts from one replaceable clock
 * behind UtcNow, from which Now and Today derive theirs. Zone offsets come from the C library.
 */
#include "lib/utils/date_time.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <utility>

namespace VelkStandardExt {
namespace {

struct Civil {
    int year, month, day;
};

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so that the leap day falls at the end of a year and the month
    // lengths before it follow one formula. January and February thus belong to the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year, from 0. For 2024-02-29 the month index is 11, so (153 * 11 + 2)
    // / 5 = 337, and 28 more days give 365, the last day of a leap year.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

constexpr Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365, or the last days of an era would fall in a
    // year too many. For doe = 146096: (146096 - 100 + 4 - 1) / 365 = 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2)), static_cast<int>(m),
            static_cast<int>(d)};
}

constexpr int64_t kEpochDays = -DaysFromCivil(1, 1, 1);  // days from 0001-01-01 to 1970-01-01

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

int64_t DayNumber(int64_t ticks) { return ticks / DateTime::TicksPerDay; }

Civil CivilOf(int64_t ticks) { return CivilFromDays(DayNumber(ticks) - kEpochDays); }

std::function<int64_t()>& Clock() {
    static std::function<int64_t()> clock;
    return clock;
}

int64_t SystemUtcTicks() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return DateTime::UnixEpochTicks +
           std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

// Rounds down where C++ division rounds toward zero: one tick before 1970 must be second -1, not
// second 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Seconds east of UTC in effect at the given UTC instant, from the C library's time zone.
int64_t LocalOffsetSecondsAt(int64_t utcTicks) {
    const std::time_t t = static_cast<std::time_t>(
        FloorDiv(utcTicks - DateTime::UnixEpochTicks, DateTime::TicksPerSecond));
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) return 0;
    return tm.tm_gmtoff;
}

// Seconds east of UTC for a local wall-clock time (mktime resolves gaps and overlaps).
int64_t LocalOffsetSecondsForWall(const DateTime& wall) {
    std::tm tm{};
    tm.tm_year = wall.Year() - 1900;
    tm.tm_mon = wall.Month() - 1;
    tm.tm_mday = wall.Day();
    tm.tm_hour = wall.Hour();
    tm.tm_min = wall.Minute();
    tm.tm_sec = wall.Second();
    // A negative value makes mktime work out for itself whether daylight saving time applies.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return 0;
    return tm.tm_gmtoff;
}

}  // namespace

std::optional<DateTime> DateTime::FromTicks(int64_t ticks, DateTimeKind kind) {
    if (ticks < MinTicks || ticks > MaxTicks) return std::nullopt;
    return DateTime(ticks, kind);
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute,
                                            int second, int millisecond, DateTimeKind kind) {
    // The month is checked before DaysInMonth, which indexes its table with it.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999)
        return std::nullopt;
    const int64_t days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochDays;
    const int64_t ticks = days * TicksPerDay + hour * 3600 * TicksPerSecond +
                          minute * TicksPerMinute + second * TicksPerSecond +
                          millisecond * TicksPerMillisecond;
    return DateTime(ticks, kind);
}

DateTime DateTime::UtcNow() {
    // An empty function tests false and leads back to the system clock. The constructor clamps
    // what a replacement clock returns.
    return DateTime(Clock() ? Clock()() : SystemUtcTicks(), DateTimeKind::Utc);
}
DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }
DateTime DateTime::Today() { return Now().Date(); }
void DateTime::SetUtcClock(std::function<int64_t()> utcTicks) { Clock() = std::move(utcTicks); }

int DateTime::Year() const { return CivilOf(ticks_).year; }
int DateTime::Month() const { return CivilOf(ticks_).month; }
int DateTime::Day() const { return CivilOf(ticks_).day; }
int DateTime::Hour() const {
    return static_cast<int>(ticks_ % TicksPerDay / (3600 * TicksPerSecond));
}
int DateTime::Minute() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }
int DateTime::DayOfWeek() const {
    return static_cast<int>((DayNumber(ticks_) + 1) % 7);
}  // 0001-01-01 was a Monday
DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TicksPerDay, kind_); }

DateTime DateTime::AddTicks(int64_t ticks) const {
    // Compares with the room left instead of adding first, since the sum could overflow int64_t.
    // ticks_ lies within MinTicks and MaxTicks, so these subtractions cannot.
    if (ticks > MaxTicks - ticks_) return DateTime(MaxTicks, kind_);
    if (ticks < MinTicks - ticks_) return DateTime(MinTicks, kind_);
    return DateTime(ticks_ + ticks, kind_);
}

DateTime DateTime::AddDays(int days) const {
    return AddTicks(static_cast<int64_t>(days) * TicksPerDay);
}

DateTime DateTime::AddMonths(int months) const {
    const Civil c = CivilOf(ticks_);
    // Months counted from year 0: 2024-01-31 plus one month is 2024 * 12 + 0 + 1 = 24289, which
    // splits into year 2024 and month 2, and the day is clipped from 31 to 29.
    const int64_t index = static_cast<int64_t>(c.year) * 12 + (c.month - 1) + months;
    const int64_t year = FloorDiv(index, 12);
    if (year < 1) return DateTime(MinTicks, kind_);
    if (year > 9999) return DateTime(MaxTicks, kind_);
    const int month = static_cast<int>(index - year * 12) + 1;
    const int day = std::min(c.day, DaysInMonth(static_cast<int>(year), month));
    const DateTime date = *FromParts(static_cast<int>(year), month, day, 0, 0, 0, 0, kind_);
    return DateTime(date.ticks_ + ticks_ % TicksPerDay, kind_);
}

DateTime DateTime::AddYears(int years) const {
    // Ten thousand years either way already leave the calendar, so the clamp changes no result; it
    // keeps the product with 12 from overflowing int.
    return AddMonths(std::clamp(years, -10000, 10000) * 12);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    // AddTicks keeps the old kind, so the ticks are wrapped again with kind Local.
    return DateTime(AddTicks(LocalOffsetSecondsAt(ticks_) * TicksPerSecond).ticks_,
                    DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    return DateTime(AddTicks(-LocalOffsetSecondsForWall(*this) * TicksPerSecond).ticks_,
                    DateTimeKind::Utc);
}

}  // namespace VelkStandardExt
