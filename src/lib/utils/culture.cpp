/*
 * Chooses which of two built-in cultures dates use. The current one is a single pointer, filled
 * from the environment on its first access and from then on changed through SetCurrentCulture
 * alone, so later changes to the environment have no effect.
 */
#include "lib/utils/culture.h"

#include <cstdlib>
#include <string_view>

namespace VelkStandardExt {
namespace {

const Culture* DeviceCulture() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        // The first variable that is set and not empty decides: "ar_AE.UTF-8" gives Arabic, and
        // "fr_FR" gives English without a look at the rest.
        return std::string_view(value).starts_with("ar") ? &ArabicCulture() : &EnglishCulture();
    }
    return &EnglishCulture();
}

const Culture*& Current() {
    static const Culture* current = DeviceCulture();
    return current;
}

}  // namespace

const Culture& EnglishCulture() {
    static const Culture culture{
        "en-US",
        {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
        {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
        "AM",
        "PM",
        ShortDateOrder::MonthDayYear};
    return culture;
}

const Culture& ArabicCulture() {
    static const Culture culture{
        "ar-AE",
        {"الأحد", "الإثنين", "الثلاثاء", "الأربعاء", "الخميس", "الجمعة", "السبت"},
        {"الأحد", "الإثنين", "الثلاثاء", "الأربعاء", "الخميس", "الجمعة", "السبت"},
        "ص",
        "م",
        ShortDateOrder::DayMonthYear};
    return culture;
}

const Culture& CurrentCulture() { return *Current(); }
void SetCurrentCulture(const Culture& culture) { Current() = &culture; }

}  // namespace VelkStandardExt
