// The test screen's countdown: a round progress bar, a hint image that blinks in the last
// fifth of the time, and a label with the total duration. Raises OnTimeFinished once at
// the end.
#pragma once

#include <string>

#include "platform/behaviour.h"
#include "platform/bound_event.h"
#include "platform/geometry.h"
#include "platform/image.h"
#include "platform/text.h"
#include "tests/round_timer_bar_gui.h"

class TimerHUD : public platform::Behaviour {
    MIRELUNE_COMPONENT(TimerHUD)
  public:
    static TimerHUD* instance;
    static TimerHUD* Instance() { return instance; }

    float time = 0;
    float duration = 30;
    platform::Ref<platform::Text> minutesLabel;
    platform::Ref<platform::Text> secondsLabel;
    platform::Color startColor = platform::Color::White();
    platform::Color endColor = platform::Color::Red();
    bool timerEnabled = false;
    platform::Ref<platform::Text> durationLabel;
    platform::Ref<platform::Image> timeHintImage;
    platform::Ref<RoundTimerBarGUI> slider;
    platform::BoundEvent<> OnTimeFinished;
    std::string minuteString;
    std::string secondString;
    // The label's own text the first time it is refreshed: "{0}" takes the duration, "{1}"
    // the hint colour as "#RRGGBBAA".
    std::string durationStringFormat;

    void StartTimer();
    void StopTimer();
    void UpdateDurationLabel(platform::Color clr);

  protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void Update() override;
};
