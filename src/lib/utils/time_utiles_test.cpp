/*
 * Pins the calendar arithmetic, the stored encodings and the screen texts to exact values, largely
 * through tables whose rows are run in a loop. Tests that depend on the clock or the time zone fix
 * them with FixedClock and FixedZone, which undo their change when the test ends. The current
 * culture is global and is not restored, so a test that reads it sets it first.
 */
#include "lib/utils/time_utiles.h"

#include <gtest/gtest.h>

#include "lib/utils/culture.h"
#include "lib/utils/date_time_format.h"
#include "lib/utils/test_support.h"

namespace VelkStandardExt {
namespace {

using namespace TIMEUTILES;
using testing::CapturedLog;
using testing::FixedClock;
using testing::FixedZone;

// Needs a date that exists, because the result of FromParts is dereferenced without a check.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0,
            DateTimeKind kind = DateTimeKind::Utc) {
    return *DateTime::FromParts(y, mo, d, h, mi, s, 0, kind);
}

// Takes ticks rather than milliseconds so that tests can place a value on or beside half a
// millisecond.
DateTime EpochPlusTicks(int64_t ticks) {
    return DateTime(DateTime::UnixEpochTicks + ticks, DateTimeKind::Utc);
}

TEST(DateTimeTest, CalendarFieldsAndMonthClipping) {
    const DateTime leap = At(2024, 2, 29, 13, 7, 9);
    EXPECT_EQ(DateTime::Epoch(), At(1970, 1, 1));
    EXPECT_EQ(leap.DayOfWeek(), 4);  // a Thursday
    // 2025 has no 29 February, so the day is clipped to 28 while the time of day is kept.
    EXPECT_EQ(leap.AddYears(1), At(2025, 2, 28, 13, 7, 9));
    EXPECT_EQ(At(2024, 1, 31).AddMonths(1).AddMonths(1),
              At(2024, 3, 29));  // a clipped day stays clipped
    // Thirteen months back from March 2024 is February 2023, which has 28 days.
    EXPECT_EQ(At(2024, 3, 31).AddMonths(-13), At(2023, 2, 28));
    // Impossible dates and ticks past the end give an empty result instead of a clipped one.
    EXPECT_FALSE(DateTime::FromParts(2023, 2, 29));
    EXPECT_FALSE(DateTime::FromTicks(DateTime::MaxTicks + 1));
}

TEST(TimeUtilesTest, EpochMillisecondsRoundHalfToEven) {
    // Halves go to the even neighbour on both sides of zero: 25000 ticks are 2.5 and give 2, one
    // tick more gives 3, and -15000 gives -2. The two long rows check that a half is still seen as
    // a half at the size of present-day dates.
    const struct {
        int64_t ticksAfterEpoch;
        int64_t millis;
    } cases[] = {
        {0, 0},
        {4999, 0},
        {5000, 0},  // exactly half: to the even 0
        {15000, 2},
        {25000, 2},
        {25001, 3},
        {-5000, 0},
        {-15000, -2},
        {17040672000005000, 1704067200000},  // half a millisecond after 2024-01-01: stays even
        {17040672000015000, 1704067200002},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeToLong(EpochPlusTicks(c.ticksAfterEpoch)), c.millis) << c.ticksAfterEpoch;
    }
}

TEST(TimeUtilesTest, EpochMillisecondsRoundTripAndKind) {
    // The last two values are the final and the first millisecond of the calendar, so both limits
    // must be accepted.
    for (int64_t ms : {int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{1704067200000},
                       int64_t{253402300799999}, int64_t{-62135596800000}}) {
        const DateTime value = LongToDateTime(ms);
        EXPECT_EQ(value.Kind(), DateTimeKind::Utc);
        EXPECT_EQ(DateTimeToLong(value), ms);
    }
    EXPECT_EQ(LongToDateTime(0), DateTime::Epoch());
}

TEST(TimeUtilesTest, LocalValueGivesWallClockMilliseconds) {
    FixedZone zone("GST-4");
    const DateTime localMidnight = At(2024, 1, 1, 0, 0, 0, DateTimeKind::Local);
    // The kind is ignored, so local midnight gives the same number as UTC midnight. Converting to
    // UTC first takes off the four hours of the zone.
    EXPECT_EQ(DateTimeToLong(localMidnight), 1704067200000);
    EXPECT_EQ(DateTimeToLong(localMidnight.ToUniversalTime()), 1704067200000 - 4 * 3600 * 1000);
    EXPECT_EQ(UnixTimeStampToDateTime(0), At(1970, 1, 1, 4, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(UnixTimeStampToDateTime(0).Kind(), DateTimeKind::Local);
}

TEST(TimeUtilesTest, OutOfRangeMillisecondsAreLogged) {
    CapturedLog log;
    EXPECT_EQ(UnixTimeStampToDateTime(INT64_MAX), DateTime::Epoch());
    EXPECT_EQ(LongToDateTime(INT64_MIN).Ticks(), DateTime::MinTicks);
    // One line per rejected call. The two functions fall back differently: the first returns the
    // epoch, the second the nearest end of the calendar.
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(TimeUtilesTest, EpochMinutes) {
    EXPECT_EQ(DateTimeToInt(EpochPlusTicks(30 * DateTime::TicksPerSecond)),
              0);  // half a minute: even
    // 90 seconds are 1.5 minutes and round to the even 2, just as the half minute above rounds to
    // the even 0.
    EXPECT_EQ(DateTimeToInt(EpochPlusTicks(90 * DateTime::TicksPerSecond)), 2);
    EXPECT_EQ(DateTimeToInt(At(2024, 1, 1)), 28401120);
    EXPECT_EQ(IntToDateTime(28401120), At(2024, 1, 1));
    // Negative counts lie before the epoch, so -1 is its preceding minute.
    EXPECT_EQ(IntToDateTime(-1), At(1969, 12, 31, 23, 59));
}

TEST(TimeUtilesTest, ClockReadings) {
    FixedZone zone("GST-4");
    FixedClock clock(EpochPlusTicks(17040672000006000));  // 2024-01-01 00:00:00.0006 UTC
    EXPECT_EQ(GetNow(), 1704067200001);                   // rounded
    EXPECT_EQ(UnixTimeNow(), 1704067200000);              // truncated
    // Counted from year 1 in local time, hence 04:00 in this zone; the division drops the extra
    // 6000 ticks.
    EXPECT_EQ(NowMillSecs(), (At(2024, 1, 1, 4).Ticks() + 6000) / 10000);
    // The way back is exact because the value has no part below a millisecond.
    EXPECT_EQ(MillSecsDateTime(GetMillSecs(At(2024, 5, 6, 7, 8, 9))), At(2024, 5, 6, 7, 8, 9));
    EXPECT_EQ(MillSecsDateTime(5).Kind(), DateTimeKind::Unspecified);
}

TEST(TimeUtilesTest, DateTimeFormatSwitchesAfterSevenDays) {
    SetCurrentCulture(EnglishCulture());
    const DateTime value = At(2024, 3, 5, 0, 5);  // a Tuesday
    // An age of exactly seven days still shows the weekday; a single tick more brings the full
    // date. A future value has a negative age and so keeps the weekday.
    const int64_t week = 7 * DateTime::TicksPerDay;
    const struct {
        int64_t elapsedTicks;
        const char* text;
    } cases[] = {
        {week, "Tue, 12:05 AM"},
        {week + 1, "05/03/2024, 12:05 AM"},
        {-DateTime::TicksPerDay * 30, "Tue, 12:05 AM"},  // in the future
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeFormat(value, value.AddTicks(c.elapsedTicks)), c.text) << c.elapsedTicks;
    }
}

TEST(TimeUtilesTest, DateTimeFormatFollowsCulture) {
    const DateTime afternoon = At(2024, 3, 8, 13, 7);  // a Friday
    SetCurrentCulture(ArabicCulture());
    // The same value is passed as now, so the age is 0 and the weekday form is used. The day name
    // and the AM/PM mark come from the culture, while the digits stay the same.
    EXPECT_EQ(DateTimeFormat(afternoon, afternoon), "الجمعة, 01:07 م");
    SetCurrentCulture(EnglishCulture());
    EXPECT_EQ(DateTimeFormat(afternoon, afternoon), "Fri, 01:07 PM");
    EXPECT_EQ(FormatDateTime(afternoon, "yyyy-MM-dd'T'HH:mm:ss dddd"),
              "2024-03-08T13:07:00 Friday");
}

TEST(TimeUtilesTest, ParsesDatesByCulture) {
    // The same "1/2/2024" is 2 January in English and 1 February in Arabic, and "13/2/2024" fails
    // in English because there is no month 13. A fraction of .5 seconds is 5,000,000 ticks, and
    // 12:00 AM is hour 0.
    const struct {
        const char* text;
        const Culture* culture;
        std::optional<DateTime> value;
    } cases[] = {
        {"2024-01-01", &EnglishCulture(), At(2024, 1, 1)},
        {" 2024-01-02T03:04:05.5 ", &EnglishCulture(), At(2024, 1, 2, 3, 4, 5).AddTicks(5'000'000)},
        {"1/2/2024 3:04 PM", &EnglishCulture(), At(2024, 1, 2, 15, 4)},
        {"1/2/2024 12:00 AM", &EnglishCulture(), At(2024, 1, 2)},
        {"1/2/2024", &ArabicCulture(), At(2024, 2, 1)},
        {"13/2/2024", &EnglishCulture(), std::nullopt},
        {"2024-02-30", &EnglishCulture(), std::nullopt},
        {"yesterday", &EnglishCulture(), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDateTime(c.text, *c.culture), c.value) << c.text;
    }
    // The text overload of DateTimeToLong takes no culture argument and parses with the current
    // one.
    SetCurrentCulture(EnglishCulture());
    EXPECT_EQ(DateTimeToLong("2024-01-01"), 1704067200000);
}

TEST(TimeUtilesTest, DurationTexts) {
    // Each row sets the three formats side by side. 59.5 is rounded up by TimeToStr but cut by the
    // other two, and 3725 shows that FormatTimeMinSec keeps counting minutes past 59.
    const struct {
        float seconds;
        const char* timeToStr;
        const char* minSec;
        const char* mmss;
    } cases[] = {
        {0, "00", "00:00", "00:00"},
        {7, "07", "00:07", "00:07"},
        {59.5f, "01:00", "00:59", "00:59"},
        {125, "02:05", "02:05", "02:05"},
        {3599.6f, "01:00:00", "59:59", "59:59"},
        {3725, "01:02:05", "62:05", "01:02:05"},
        {40000, "11:06:40", "666:40", "11:06:40"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeToStr(c.seconds), c.timeToStr) << c.seconds;
        EXPECT_EQ(FormatTimeMinSec(c.seconds), c.minSec) << c.seconds;
        EXPECT_EQ(Format_mm_ss(c.seconds), c.mmss) << c.seconds;
    }
}

TEST(TimeUtilesTest, AgeNames) {
    EXPECT_EQ(AgeName(2), "\uFE94\uFEE8\uFEB3 (14-15)");
    EXPECT_EQ(AgeName(0), "\uFE94\uFEE8\uFEB3 (Invalid)");
    EXPECT_EQ(AgeName(4), "\uFE94\uFEE8\uFEB3 (Invalid)");
}

TEST(TimeUtilesTest, GetAgeSplitsYearsMonthsDays) {
    const struct {
        DateTime session, birthday;
        int years, months, days;
    } cases[] = {
        {At(2024, 3, 10), At(1990, 5, 15), 33, 9, 23},
        {At(2024, 5, 15), At(1990, 5, 15), 34, 0, 0},
        {At(2024, 2, 28), At(2000, 2, 29), 23, 11,
         30},  // the birthday clipped to 28 February stays clipped
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that GetAge sets all three results itself, even when they are 0.
        int years = -1, months = -1, days = -1;
        GetAge(c.session, c.birthday, years, months, days);
        EXPECT_EQ(years, c.years);
        EXPECT_EQ(months, c.months);
        EXPECT_EQ(days, c.days);
    }
}

}  // namespace
}  // namespace VelkStandardExt
