/*
 * Counts a duration down on two labels and raises an event when the time is used up. Activation
 * starts a run from zero; the frame update then adds the frame time, has the shared countdown
 * helpers turn it into label texts and a warning colour, and closes the run once the elapsed time
 * reaches the duration.
 */
#include "tests/timer_gui.h"

#include "lib/hud/countdown.h"
#include "platform/time.h"

using namespace VelkStandardExt::HUD;

MIRELUNE_REGISTER(TimerGUI, "TimerGUI", platform::Behaviour, t.Field("time", &TimerGUI::time);
                  t.Field("duration", &TimerGUI::duration);
                  t.Field("minutesLabel", &TimerGUI::minutesLabel);
                  t.Field("secondsLabel", &TimerGUI::secondsLabel);
                  t.Field("startColor", &TimerGUI::startColor);
                  t.Field("endColor", &TimerGUI::endColor);
                  t.Field("timerEnabled", &TimerGUI::timerEnabled);
                  t.Field("OnTimeFinished", &TimerGUI::OnTimeFinished);
                  t.Field("minuteString", &TimerGUI::minuteString);
                  t.Field("secondString", &TimerGUI::secondString);
                  t.Field("durationStringFormat", &TimerGUI::durationStringFormat);)

void TimerGUI::OnEnable() {
    time = 0;
    timerEnabled = true;
}

void TimerGUI::Update() {
    if (!timerEnabled) return;
    time += platform::Time::deltaTime();
    const auto c = CountdownAt(time, duration);
    const platform::Color colour = WarningColor(endColor, c.fraction);
    ShowCountdown(c, colour, minutesLabel.get(), secondsLabel.get());
    if (time < duration) return;
    // The flag falls before the listeners run, so a listener finds the timer stopped and may set
    // it going again without this method undoing that.
    timerEnabled = false;
    OnTimeFinished.Invoke();
}
