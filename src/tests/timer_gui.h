// A plain countdown of the application: two labels and OnTimeFinished, raised once at the
// end. It restarts each time it becomes active.
#pragma once

#include <string>

#include "platform/behaviour.h"
#include "platform/bound_event.h"
#include "platform/geometry.h"
#include "platform/text.h"

class TimerGUI : public platform::Behaviour {
    MIRELUNE_COMPONENT(TimerGUI)
  public:
    float time = 0;
    float duration = 30;
    platform::Ref<platform::Text> minutesLabel;
    platform::Ref<platform::Text> secondsLabel;
    platform::Color startColor = platform::Color::White();
    platform::Color endColor = platform::Color::Red();
    bool timerEnabled = false;
    platform::BoundEvent<> OnTimeFinished;
    std::string minuteString;
    std::string secondString;
    std::string durationStringFormat;

    void UpdateDurationLabel(platform::Color) {}

  protected:
    void OnEnable() override;
    void Update() override;
};
