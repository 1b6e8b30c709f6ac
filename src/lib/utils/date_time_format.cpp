/*
 * Turns date values into text by a letter pattern and text back into values. Formatting walks the
 * pattern once and hands each run of a pattern letter to Field, which reads the value and the
 * culture's names. Parsing moves a Reader over the text: the ISO form is tried first, then the
 * culture's short date, and both end in Combine, where DateTime::FromParts checks the ranges. A
 * failure at any step gives nothing rather than a partial date.
 */
#include "lib/utils/date_time_format.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace VelkStandardExt {
namespace {

std::string Padded(int64_t value, int width) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*lld", width, static_cast<long long>(value));
    return buffer;
}

size_t RunLength(std::string_view pattern, size_t i) {
    size_t n = 1;
    while (i + n < pattern.size() && pattern[i + n] == pattern[i]) ++n;
    return n;
}

int Hour12(int hour) { return hour % 12 == 0 ? 12 : hour % 12; }

std::string Field(const DateTime& v, char letter, size_t n, const Culture& c) {
    const int w = static_cast<int>(n >= 2 ? 2 : 1);
    switch (letter) {
        case 'd':
            if (n == 3) return c.abbreviatedDayNames[v.DayOfWeek()];
            if (n >= 4) return c.dayNames[v.DayOfWeek()];
            return Padded(v.Day(), w);
        case 'M':
            return Padded(v.Month(), w);
        case 'y':
            // The remainder is needed because padding never shortens a number: 2005 is "05" for
            // yy, "5" for y and "2005" for yyy.
            return n <= 2 ? Padded(v.Year() % 100, static_cast<int>(n))
                          : Padded(v.Year(), static_cast<int>(n));
        case 'h':
            return Padded(Hour12(v.Hour()), w);
        case 'H':
            return Padded(v.Hour(), w);
        case 'm':
            return Padded(v.Minute(), w);
        case 's':
            return Padded(v.Second(), w);
        case 'f': {
            // Cut, not rounded: 123 ms are 1230000 ticks, so fff gives "123". The padding to seven
            // digits keeps leading zeros, without which 5 ms would read as .5.
            const std::string fraction = Padded(v.Ticks() % DateTime::TicksPerSecond, 7);
            return fraction.substr(0, std::min<size_t>(n, 7));
        }
        case 't': {
            const std::string& designator = v.Hour() < 12 ? c.amDesignator : c.pmDesignator;
            // One letter means the designator's first character; Arabic designators are one letter
            // anyway.
            return n == 1 ? designator.substr(0, 1) : designator;
        }
    }
    return std::string(n, letter);
}

// Must list the same letters as the switch in Field, which returns a run of any other letter
// unchanged.
bool IsPatternLetter(char ch) {
    return std::string_view("dMyhHmsft").find(ch) != std::string_view::npos;
}

// A cursor over the text being parsed.
struct Reader {
    std::string_view text;
    size_t pos = 0;

    bool AtEnd() const { return pos >= text.size(); }
    bool Take(char ch) {
        if (AtEnd() || text[pos] != ch) return false;
        ++pos;
        return true;
    }
    bool TakeText(std::string_view word) {
        // An empty word would match everywhere; with an empty PM designator, any time would count
        // as afternoon.
        if (word.empty() || text.substr(pos, word.size()) != word) return false;
        pos += word.size();
        return true;
    }
    void SkipBlanks() {
        while (!AtEnd() && text[pos] == ' ') ++pos;
    }
    // Reads up to maxDigits digits and moves pos only on success. The callers ask for four at
    // most, so the value cannot overflow int.
    std::optional<int> Number(size_t minDigits, size_t maxDigits) {
        size_t n = 0;
        int value = 0;
        while (n < maxDigits && pos + n < text.size() &&
               std::isdigit(static_cast<unsigned char>(text[pos + n]))) {
            value = value * 10 + (text[pos + n] - '0');
            ++n;
        }
        if (n < minDigits) return std::nullopt;
        pos += n;
        return value;
    }
};

struct TimeOfDay {
    int hour = 0, minute = 0, second = 0;
    int64_t fractionTicks = 0;
};

// Scales the digits to ticks: "5" becomes 5000000. Digits after the seventh are consumed but
// dropped, so that they do not stop the parse.
std::optional<int64_t> Fraction(Reader& r) {
    int64_t ticks = 0;
    int digits = 0;
    while (!r.AtEnd() && std::isdigit(static_cast<unsigned char>(r.text[r.pos]))) {
        if (digits < 7) {
            ticks = ticks * 10 + (r.text[r.pos] - '0');
            ++digits;
        }
        ++r.pos;
    }
    if (digits == 0) return std::nullopt;
    for (; digits < 7; ++digits) ticks *= 10;
    return ticks;
}

// Reads the shape only: "9:05" passes and "9:5" does not, while an hour of 99 is left for
// FromParts to reject.
std::optional<TimeOfDay> Time(Reader& r) {
    TimeOfDay t;
    auto hour = r.Number(1, 2);
    if (!hour || !r.Take(':')) return std::nullopt;
    auto minute = r.Number(2, 2);
    if (!minute) return std::nullopt;
    t.hour = *hour;
    t.minute = *minute;
    if (r.Take(':')) {
        auto second = r.Number(2, 2);
        if (!second) return std::nullopt;
        t.second = *second;
        if (r.Take('.')) {
            auto fraction = Fraction(r);
            if (!fraction) return std::nullopt;
            t.fractionTicks = *fraction;
        }
    }
    return t;
}

std::optional<DateTime> Combine(int year, int month, int day, const TimeOfDay& t,
                                DateTimeKind kind) {
    auto date = DateTime::FromParts(year, month, day, t.hour, t.minute, t.second, 0, kind);
    if (!date) return std::nullopt;
    // FromParts takes whole milliseconds, so the finer fraction is added afterwards; it is under a
    // second and cannot change the day.
    return date->AddTicks(t.fractionTicks);
}

std::optional<DateTime> Iso(Reader r) {
    auto year = r.Number(4, 4);
    if (!year || !r.Take('-')) return std::nullopt;
    auto month = r.Number(1, 2);
    if (!month || !r.Take('-')) return std::nullopt;
    auto day = r.Number(1, 2);
    if (!day) return std::nullopt;
    TimeOfDay t;
    if (r.Take('T') || r.Take(' ')) {
        r.SkipBlanks();
        auto time = Time(r);
        if (!time) return std::nullopt;
        t = *time;
    }
    const bool utc = r.Take('Z');
    r.SkipBlanks();
    if (!r.AtEnd()) return std::nullopt;
    auto value =
        Combine(*year, *month, *day, t, utc ? DateTimeKind::Utc : DateTimeKind::Unspecified);
    if (value && utc) return value->ToLocalTime();
    return value;
}

std::optional<DateTime> ShortDate(Reader r, const Culture& c) {
    auto first = r.Number(1, 2);
    if (!first || !r.Take('/')) return std::nullopt;
    auto second = r.Number(1, 2);
    if (!second || !r.Take('/')) return std::nullopt;
    auto year = r.Number(4, 4);
    if (!year) return std::nullopt;
    const bool monthFirst = c.shortDateOrder == ShortDateOrder::MonthDayYear;
    TimeOfDay t;
    r.SkipBlanks();
    if (!r.AtEnd()) {
        auto time = Time(r);
        if (!time) return std::nullopt;
        t = *time;
        r.SkipBlanks();
        const bool pm = r.TakeText(c.pmDesignator);
        const bool am = !pm && r.TakeText(c.amDesignator);
        if (am || pm) {
            if (t.hour < 1 || t.hour > 12) return std::nullopt;
            // The remainder turns 12 into 0 first: 12 AM becomes 0, 12 PM 12 and 3 PM 15. Without
            // a designator the hour stays on the 24-hour clock.
            t.hour = t.hour % 12 + (pm ? 12 : 0);
        }
        r.SkipBlanks();
        if (!r.AtEnd()) return std::nullopt;
    }
    // 31/12/2024 is 31 December for a day-first culture; month-first it has month 31, and
    // FromParts refuses it.
    return Combine(*year, monthFirst ? *first : *second, monthFirst ? *second : *first, t,
                   DateTimeKind::Unspecified);
}

}  // namespace

std::string FormatDateTime(const DateTime& value, std::string_view pattern,
                           const Culture& culture) {
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        const char ch = pattern[i];
        if (ch == '\'' || ch == '"') {
            const size_t end = pattern.find(ch, i + 1);
            // Without a closing quote the rest of the pattern is literal, and i then steps past
            // the end, which ends the loop.
            const size_t stop = end == std::string_view::npos ? pattern.size() : end;
            out.append(pattern.substr(i + 1, stop - i - 1));
            i = stop + 1;
        } else if (ch == '\\' && i + 1 < pattern.size()) {
            out.push_back(pattern[i + 1]);
            i += 2;
        } else if (IsPatternLetter(ch)) {
            const size_t n = RunLength(pattern, i);
            out += Field(value, ch, n, culture);
            i += n;
        } else {
            out.push_back(ch);
            ++i;
        }
    }
    return out;
}

std::optional<DateTime> ParseDateTime(std::string_view text, const Culture& culture) {
    Reader r{text};
    r.SkipBlanks();
    // Iso gets a copy of the Reader, so ShortDate starts from the same position after it fails.
    if (auto iso = Iso(r)) return iso;
    return ShortDate(r, culture);
}

}  // namespace VelkStandardExt
