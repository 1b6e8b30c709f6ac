/*
 * Matches a speed to one of the listed choices by rounded percentage and keeps the pick as a whole
 * number, so 0.75 is stored as 75. Reading and writing both go through the same lookup.
 */
#include "tests/playback_speed.h"

#include <cmath>

#include "platform/prefs.h"

namespace playback_speed {
namespace {

int Percent(double speed) { return static_cast<int>(std::lround(speed * 100)); }

}  // namespace

int IndexOf(double speed) {
    if (!(speed > 0 && speed <= 100)) return -1;  // NaN included; keeps lround in range
    for (size_t i = 0; i < kChoices.size(); ++i)
        if (Percent(kChoices[i]) == Percent(speed)) return static_cast<int>(i);
    return -1;
}

double Stored() {
    const int percent = platform::Prefs::GetInt(kPreference, 100);
    // A stored 60 gives 0.6, which matches no choice, so the speed falls back to 1.
    const int index = IndexOf(percent / 100.0);
    return index < 0 ? 1 : kChoices[static_cast<size_t>(index)];
}

bool Store(double speed) {
    if (IndexOf(speed) < 0) return false;
    platform::Prefs::SetInt(kPreference, Percent(speed));
    return true;
}

}  // namespace playback_speed
