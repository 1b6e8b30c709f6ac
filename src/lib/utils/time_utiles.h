// TIMEUTILES: dates to and from the numbers that user records, report files and server
// records store (epoch milliseconds and epoch minutes), and duration texts for the screens.
// The encodings are persistent: they must not change by a millisecond or a minute.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/utils/date_time.h"

namespace VelkStandardExt::TIMEUTILES {

// (ticks - epoch ticks) / 10000 as a double, rounded half to even; the kind is ignored, so a
// local value gives its wall-clock milliseconds.
int64_t DateTimeToLong(const DateTime& value);
// The text parsed with the current culture (see ParseDateTime), then as above; nothing (and
// a log line) when the text is not a date.
std::optional<int64_t> DateTimeToLong(std::string_view text);
// The epoch plus that many milliseconds, kind UTC; clamped (and logged) outside the calendar.
DateTime LongToDateTime(int64_t millis);
// Epoch minutes, rounded half to even; kind ignored. Saturates (and logs) past 32 bits.
int32_t DateTimeToInt(const DateTime& value);
DateTime IntToDateTime(int32_t minutes);

int64_t GetNow();       // DateTimeToLong of the current UTC time
int64_t UnixTimeNow();  // epoch milliseconds of the current UTC instant, truncated
// Epoch milliseconds to local time; out of the calendar's range it logs an error and returns
// the epoch itself (kind UTC).
DateTime UnixTimeStampToDateTime(int64_t millis);
// Milliseconds since 0001-01-01 (not since the epoch) of the local current time.
int64_t NowMillSecs();
int64_t GetMillSecs(const DateTime& value);
DateTime MillSecsDateTime(int64_t millis);  // kind Unspecified; inverse of GetMillSecs

// "dd/MM/yyyy, hh:mm tt" when the value is more than seven days older than now, otherwise
// (also for future values) "ddd, hh:mm tt"; current culture, no time-zone conversion.
std::string DateTimeFormat(const DateTime& value);
std::string DateTimeFormat(const DateTime& value, const DateTime& utcNow);

std::string TimeToStr(float seconds);         // 07, 02:05, 01:02:05 (rounded half to even)
std::string FormatTimeMinSec(float seconds);  // mm:ss, minutes not folded into hours
std::string Format_mm_ss(float seconds);      // mm:ss, or hh:mm:ss from one hour on (truncated)

std::string AgeName(int ageGroup);
void GetAge(const DateTime& sessionDate, const DateTime& birthday, int& years, int& months,
            int& days);

}  // namespace VelkStandardExt::TIMEUTILES
