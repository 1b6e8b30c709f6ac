/*
 * Runs the countdown and repaints its displays every frame: the two time labels, the progress bar,
 * the hint image and the duration label. StartTimer zeroes the count and is also what activation
 * calls; StopTimer freezes it where it stands. The displays are refreshed before the end is
 * tested, so the last frame shows 00:00 before the listeners hear of it. The bar, the image and
 * the labels may each be unset.
 */
#include "tests/timer_hud.h"

#include <cmath>

#include "lib/hud/countdown.h"
#include "lib/utils/color_utiles.h"
#include "lib/utils/utiles_text.h"
#include "platform/time.h"

using namespace VelkStandardExt::HUD;

TimerHUD* TimerHUD::instance = nullptr;

MIRELUNE_REGISTER(
    TimerHUD, "TimerHUD", platform::Behaviour, t.Field("time", &TimerHUD::time);
    t.Field("duration", &TimerHUD::duration); t.Field("minutesLabel", &TimerHUD::minutesLabel);
    t.Field("secondsLabel", &TimerHUD::secondsLabel); t.Field("startColor", &TimerHUD::startColor);
    t.Field("endColor", &TimerHUD::endColor); t.Field("timerEnabled", &TimerHUD::timerEnabled);
    t.Field("durationLabel", &TimerHUD::durationLabel);
    t.Field("timeHintImage", &TimerHUD::timeHintImage); t.Field("slider", &TimerHUD::slider);
    t.Field("OnTimeFinished", &TimerHUD::OnTimeFinished);
    t.Field("minuteString", &TimerHUD::minuteString);
    t.Field("secondString", &TimerHUD::secondString);
    t.Field("durationStringFormat", &TimerHUD::durationStringFormat);
    t.Operation("StartTimer", &TimerHUD::StartTimer);
    t.Operation("StopTimer", &TimerHUD::StopTimer);)

void TimerHUD::Awake() { instance = this; }

// Clears the shared pointer if it still names this object, so a later timer that has taken the
// place stays registered.
void TimerHUD::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void TimerHUD::OnEnable() { StartTimer(); }

void TimerHUD::StartTimer() {
    time = 0;
    timerEnabled = true;
    UpdateDurationLabel(platform::Color::White());
}

void TimerHUD::StopTimer() { timerEnabled = false; }

void TimerHUD::UpdateDurationLabel(platform::Color clr) {
    platform::Text* label = durationLabel.get();
    if (!label) return;
    // The template must be saved before the first SetText, which overwrites the placeholders in
    // the label. Later refreshes fill in the saved copy.
    if (durationStringFormat.empty()) durationStringFormat = label->text;
    // Below a minute the text carries the number, so 45 with the word "sec" gives "sec 45"; from
    // 60 on it is minuteString alone, without a number.
    const std::string length =
        duration < 60 ? secondString + " " + TwoDigits(duration) : minuteString;
    const std::string colour = VelkStandardExt::COLORUTILES::ToGUIHex(clr);
    label->SetText(VelkStandardExt::UTILES::Format(durationStringFormat, {length, colour}));
}

void TimerHUD::Update() {
    if (!timerEnabled) return;
    time += platform::Time::deltaTime();
    const auto c = CountdownAt(time, duration);
    const platform::Color colour = WarningColor(endColor, c.fraction);
    ShowCountdown(c, colour, minutesLabel.get(), secondsLabel.get());
    if (slider) slider->SetValue(c.fraction);
    // The blink quickens as the fraction falls; the sine is of radians.
    const platform::Color hint =
        c.warning ? LerpColor(endColor, platform::Color::White(),
                              static_cast<float>(std::fabs(std::sin(c.fraction * 50.0))))
                  : platform::Color::White();
    // Through the warning phase the sine's argument falls from 10 radians to 0, so the hint
    // touches endColor near the fractions 0.19, 0.13 and 0.06 and again at 0.
    if (timeHintImage) timeHintImage->color = hint;
    UpdateDurationLabel(hint);
    if (time < duration) return;
    OnTimeFinished.Invoke();
    timerEnabled = false;
}
