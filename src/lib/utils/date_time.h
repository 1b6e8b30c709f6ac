// DateTime: the calendar value every stored date is derived from. A signed count of 100 ns
// ticks since 0001-01-01 00:00:00 (proleptic Gregorian) with a kind (UTC, local or
// unspecified). Arithmetic and comparison work on the ticks alone and ignore the kind, which
// is what the epoch conversions of TIMEUTILES rely on.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>

namespace VelkStandardExt {

enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
  public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 600'000'000;
    static constexpr int64_t TicksPerDay = 864'000'000'000;
    static constexpr int64_t MinTicks = 0;
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    // Ticks outside 0001-01-01 .. 9999-12-31 are clamped; use FromTicks to detect them.
    constexpr explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : ticks_(ticks < MinTicks   ? MinTicks
                 : ticks > MaxTicks ? MaxTicks
                                    : ticks),
          kind_(kind) {}

    static std::optional<DateTime> FromTicks(int64_t ticks,
                                             DateTimeKind kind = DateTimeKind::Unspecified);
    // Nothing when a field is out of range (month 13, 31 April, hour 24...).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0,
                                             int minute = 0, int second = 0, int millisecond = 0,
                                             DateTimeKind kind = DateTimeKind::Unspecified);
    static constexpr DateTime Epoch() { return DateTime(UnixEpochTicks, DateTimeKind::Utc); }

    static DateTime UtcNow();
    static DateTime Now();    // local wall clock, kind Local
    static DateTime Today();  // local midnight of today, kind Local
    // Replaces the system clock with a function returning UTC ticks (a manual clock for tests
    // and headless runs); an empty function restores the system clock.
    static void SetUtcClock(std::function<int64_t()> utcTicks);

    constexpr int64_t Ticks() const { return ticks_; }
    constexpr DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int DayOfWeek() const;  // 0 = Sunday .. 6 = Saturday
    DateTime Date() const;  // midnight of the same day, same kind

    // Results outside the calendar's range are clamped to its ends.
    DateTime AddTicks(int64_t ticks) const;
    DateTime AddDays(int days) const;
    // Adding months or years keeps the time of day and clips the day to the target month's length.
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    // Unspecified values count as UTC for ToLocalTime and as local for ToUniversalTime.
    DateTime ToLocalTime() const;
    DateTime ToUniversalTime() const;

    friend constexpr bool operator==(const DateTime& a, const DateTime& b) {
        return a.ticks_ == b.ticks_;
    }
    friend constexpr std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
        return a.ticks_ <=> b.ticks_;
    }
    // The tick difference; kinds are ignored.
    friend constexpr int64_t operator-(const DateTime& a, const DateTime& b) {
        return a.ticks_ - b.ticks_;
    }

  private:
    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace VelkStandardExt
