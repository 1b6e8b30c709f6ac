/*
 * Counts time upwards from 0, shows what is left of the duration and sends one message when it is
 * used up. Update does the counting; Hold and Release freeze and restart it through held_, which
 * is separate from timerEnabled, so activating the timer again does not lift a hold.
 */
#include "tests/timer_new_gui.h"

#include "lib/hud/countdown.h"
#include "platform/log.h"
#include "platform/time.h"

using VelkStandardExt::HUD::CountdownAt;
using VelkStandardExt::HUD::ShowCountdown;
using VelkStandardExt::HUD::WarningColor;

MIRELUNE_REGISTER(TimerNewGUI, "TimerNewGUI", platform::Behaviour,
                  t.Field("time", &TimerNewGUI::time);
                  t.Field("duration", &TimerNewGUI::duration);
                  t.Field("minutesLabel", &TimerNewGUI::minutesLabel);
                  t.Field("secondsLabel", &TimerNewGUI::secondsLabel);
                  t.Field("startColor", &TimerNewGUI::startColor);
                  t.Field("endColor", &TimerNewGUI::endColor);
                  t.Field("timerEnabled", &TimerNewGUI::timerEnabled);
                  t.Field("slider", &TimerNewGUI::slider);
                  t.Field("eventReceiver", &TimerNewGUI::eventReceiver);
                  t.Field("functionName", &TimerNewGUI::functionName);)

void TimerNewGUI::OnEnable() {
    time = 0;
    timerEnabled = true;
}

void TimerNewGUI::Hold() {
    held_ = true;
    time = 0;
    // Drawn here because Update returns early while held and would leave the old remaining time on
    // screen.
    Show();
}

void TimerNewGUI::Release() {
    held_ = false;
    time = 0;
}

void TimerNewGUI::Show() {
    const auto c = CountdownAt(time, duration);
    const platform::Color colour = WarningColor(endColor, c.fraction);
    ShowCountdown(c, colour, minutesLabel.get(), secondsLabel.get());
    if (slider) slider->SetValue(c.fraction);
}

void TimerNewGUI::Update() {
    if (!timerEnabled || held_) return;
    time += platform::Time::deltaTime();
    Show();
    if (time < duration || !eventReceiver || functionName.empty()) return;
    if (auto sent = eventReceiver->SendMessage(functionName); !sent)
        platform::Log::Error("TimerNewGUI: " + sent.error());
    // Cleared after a failed send too, so the message is tried once per run.
    timerEnabled = false;
}
