// The arithmetic every countdown timer shares: what is left of a duration, the two labels,
// the remaining fraction and the warning colour of the last fifth.
#pragma once

#include <string>

#include "platform/geometry.h"

namespace platform {
class Text;
}

namespace VelkStandardExt::HUD {

// The warning phase is the last fifth of the time.
inline constexpr float kWarningFraction = 0.2f;

struct Countdown {
    double remaining = 0;  // seconds, never below 0
    std::string minutes;   // "00"
    std::string seconds;   // "00"
    float fraction = 0;    // remaining share of the duration, 0..1
    bool warning = false;
};

Countdown CountdownAt(double elapsed, double duration);

// A whole number of seconds split into minutes and seconds, each at least two digits
// ("00:07", "01:15"). The value is rounded first (halves to even), so 59.6 reads 01:00.
void SplitMinutesSeconds(double seconds, std::string& minutes, std::string& secondsText);
// A number rounded to a whole (halves to even), at least two digits: the pattern "00".
std::string TwoDigits(double value);

// Channel by channel, t clamped to 0..1.
platform::Color LerpColor(platform::Color a, platform::Color b, float t);
// In the warning phase the blend from endColor (fraction 0) to white (the phase's start);
// white before it.
platform::Color WarningColor(platform::Color endColor, float fraction);
// Writes the two labels in the colour; either may be missing.
void ShowCountdown(const Countdown& countdown, platform::Color colour, platform::Text* minutes,
                   platform::Text* seconds);

}  // namespace VelkStandardExt::HUD
