// The cultures that dates are formatted and parsed with: day names, AM/PM designators and the
// order of day and month in short dates. The current culture follows the device's locale
// (LC_ALL, LC_TIME, LANG) until the application sets one.
#pragma once

#include <array>
#include <string>

namespace VelkStandardExt {

enum class ShortDateOrder { MonthDayYear, DayMonthYear };

struct Culture {
    std::string name;
    std::array<std::string, 7> dayNames;  // Sunday first
    std::array<std::string, 7> abbreviatedDayNames;
    std::string amDesignator;
    std::string pmDesignator;
    ShortDateOrder shortDateOrder = ShortDateOrder::MonthDayYear;
};

const Culture& EnglishCulture();
// Gregorian calendar, Latin digits: the form the application shows Arabic dates in.
const Culture& ArabicCulture();

const Culture& CurrentCulture();
// The culture must outlive its use as the current one (the built-in cultures do).
void SetCurrentCulture(const Culture& culture);

}  // namespace VelkStandardExt
