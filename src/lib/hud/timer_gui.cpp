/*
 * Counts frame time up from zero to a duration and shows it as a countdown on two labels and an
 * optional fill image. Activation starts the count, each update advances and redraws it, and the
 * update that reaches the duration raises the event. The timerEnabled flag gates all of this.
 */
#include "lib/hud/timer_gui.h"

#include "lib/hud/countdown.h"
#include "platform/time.h"

namespace VelkStandardExt::HUD {

MIRELUNE_REGISTER(
    TimerGUI, "VelkStandardExt.HUD.TimerGUI", platform::Behaviour, t.Field("time", &TimerGUI::time);
    t.Field("duration", &TimerGUI::duration); t.Field("minutesLabel", &TimerGUI::minutesLabel);
    t.Field("secondsLabel", &TimerGUI::secondsLabel); t.Field("startColor", &TimerGUI::startColor);
    t.Field("endColor", &TimerGUI::endColor); t.Field("timerEnabled", &TimerGUI::timerEnabled);
    t.Field("progressImage", &TimerGUI::progressImage);
    t.Field("OnTimeFinished", &TimerGUI::OnTimeFinished);
    t.Field("minuteString", &TimerGUI::minuteString);
    t.Field("secondString", &TimerGUI::secondString);
    t.Field("durationStringFormat", &TimerGUI::durationStringFormat);
    t.Operation("ResumeTimer", &TimerGUI::ResumeTimer);)

void TimerGUI::OnEnable() {
    // A count already running on activation, such as one set by ResumeTimer, keeps its time.
    if (timerEnabled) return;
    time = 0;
    timerEnabled = true;
}

void TimerGUI::OnDisable() { timerEnabled = false; }

void TimerGUI::ResumeTimer(double t) {
    time = t;
    timerEnabled = true;
}

void TimerGUI::Update() {
    if (!timerEnabled) return;
    time += platform::Time::deltaTime();
    const auto c = CountdownAt(time, duration);
    if (platform::Image* fill = progressImage.get()) {
        fill->fillAmount = c.fraction;
        // During the warning the blend weight is five times the fraction, so a fraction of 0.1
        // mixes both colours equally and 0 gives endColor.
        fill->color = c.warning ? LerpColor(endColor, startColor, c.fraction * 5) : startColor;
    }
    const platform::Color colour = WarningColor(endColor, c.fraction);
    ShowCountdown(c, colour, minutesLabel.get(), secondsLabel.get());
    if (time < duration) return;
    // Cleared before the event is raised, so a listener that calls ResumeTimer starts a new count
    // that stays enabled.
    timerEnabled = false;
    OnTimeFinished.Invoke();
}

}  // namespace VelkStandardExt::HUD
