// Custom date patterns and date parsing by culture.
//
// Pattern letters (runs of the same letter): d (day), dd (two-digit day), ddd (abbreviated day
// name), dddd (day name), M, MM (month), yy, yyyy (year), h, hh (12-hour clock), H, HH
// (24-hour clock), m, mm (minute), s, ss (second), f.. (fraction, up to 7 digits), t (first
// letter of the designator), tt (AM/PM designator). Text in single or double quotes and a
// character after a backslash are copied; every other character is copied as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/utils/culture.h"
#include "lib/utils/date_time.h"

namespace VelkStandardExt {

// Formats the value as it is, without time-zone conversion.
std::string FormatDateTime(const DateTime& value, std::string_view pattern,
                           const Culture& culture = CurrentCulture());

// Reads "yyyy-MM-dd" with an optional time ("T" or a blank, then HH:mm[:ss[.fffffff]]) and an
// optional "Z" (the instant is then shown in local time, kind Local), or the culture's short
// date (M/d/yyyy or d/M/yyyy) with an optional h:mm[:ss] and AM/PM designator. Leading and
// trailing blanks are allowed. Nothing when the text is not a date.
std::optional<DateTime> ParseDateTime(std::string_view text,
                                      const Culture& culture = CurrentCulture());

}  // namespace VelkStandardExt
