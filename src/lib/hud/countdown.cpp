/*
 * Turns elapsed time into the remaining seconds, two label texts and a fraction, and writes the
 * labels in a given colour. CountdownAt fills a Countdown by way of SplitMinutesSeconds and
 * TwoDigits; ShowCountdown then takes it together with a colour, such as one from WarningColor.
 */
#include "lib/hud/countdown.h"

#include <algorithm>
#include <cmath>

#include "platform/text.h"

namespace VelkStandardExt::HUD {
namespace {

// Round to nearest, halves to even (the default floating-point rounding mode).
double RoundHalfEven(double v) { return std::nearbyint(v); }

}  // namespace

std::string TwoDigits(double value) {
    const auto whole = static_cast<long long>(RoundHalfEven(value));
    // Padding works on the absolute value, so the sign does not count as a digit: -5 becomes
    // "-05".
    std::string text = std::to_string(std::llabs(whole));
    if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
    return whole < 0 ? "-" + text : text;
}

void SplitMinutesSeconds(double seconds, std::string& minutes, std::string& secondsText) {
    // Rounding before the split keeps the seconds label from reading 60: 119.7 becomes 120, then 2
    // and 0.
    const double whole = std::max(0.0, RoundHalfEven(seconds));
    const double m = std::floor(whole / 60);
    minutes = TwoDigits(m);
    secondsText = TwoDigits(whole - 60 * m);
}

Countdown CountdownAt(double elapsed, double duration) {
    Countdown c;
    c.remaining = std::max(0.0, duration - elapsed);
    SplitMinutesSeconds(c.remaining, c.minutes, c.seconds);
    // A duration of zero or less counts as run out: fraction 0, with the warning on.
    const double f = duration > 0 ? 1 - elapsed / duration : 0;
    c.fraction = static_cast<float>(std::clamp(f, 0.0, 1.0));
    c.warning = c.fraction < kWarningFraction;
    return c;
}

platform::Color LerpColor(platform::Color a, platform::Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

platform::Color WarningColor(platform::Color endColor, float fraction) {
    if (fraction >= kWarningFraction) return platform::Color::White();
    // The 5 is 1 / kWarningFraction and must change with it. Fraction 0.1 gives 0.5, halfway
    // between endColor and white.
    return LerpColor(endColor, platform::Color::White(), fraction * 5);
}

void ShowCountdown(const Countdown& countdown, platform::Color colour, platform::Text* minutes,
                   platform::Text* seconds) {
    if (minutes) {
        minutes->color = colour;
        minutes->SetText(countdown.minutes);
    }
    if (seconds) {
        seconds->color = colour;
        seconds->SetText(countdown.seconds);
    }
}

}  // namespace VelkStandardExt::HUD
