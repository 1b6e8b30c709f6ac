// The shared library's countdown: two labels, an optional fill image and OnTimeFinished,
// raised once at the end. Unlike the application's timers it keeps a running count when it
// becomes active again, stops when it becomes inactive, and can resume at a given time.
#pragma once

#include <string>

#include "platform/behaviour.h"
#include "platform/bound_event.h"
#include "platform/geometry.h"
#include "platform/image.h"
#include "platform/text.h"

namespace VelkStandardExt::HUD {

class TimerGUI : public platform::Behaviour {
    MIRELUNE_COMPONENT(TimerGUI)
  public:
    double time = 0;
    double duration = 30;
    platform::Ref<platform::Text> minutesLabel;
    platform::Ref<platform::Text> secondsLabel;
    platform::Color startColor = platform::Color::White();
    platform::Color endColor = platform::Color::Red();
    bool timerEnabled = false;
    platform::Ref<platform::Image> progressImage;
    platform::BoundEvent<> OnTimeFinished;
    std::string minuteString;
    std::string secondString;
    std::string durationStringFormat;

    void ResumeTimer(double t);
    void UpdateDurationLabel(platform::Color) {}

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

}  // namespace VelkStandardExt::HUD
