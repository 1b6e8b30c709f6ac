// The answer timer of the test player: counts down `duration` seconds, shows the remaining
// share on a scroll bar and, at the end, sends the message `functionName` to `eventReceiver`
// once. Without a receiver or a message name it runs on at 00:00 and announces nothing.
// Writing `time` (the test player sets it to 0 when a clip ends) restarts a running count.
#pragma once

#include <string>

#include "platform/behaviour.h"
#include "platform/geometry.h"
#include "platform/scene_object.h"
#include "platform/scrollbar.h"
#include "platform/text.h"

class TimerNewGUI : public platform::Behaviour {
    MIRELUNE_COMPONENT(TimerNewGUI)
  public:
    float time = 0;
    float duration = 30;
    platform::Ref<platform::Text> minutesLabel;
    platform::Ref<platform::Text> secondsLabel;
    platform::Color startColor = platform::Color::White();
    platform::Color endColor = platform::Color::Red();
    bool timerEnabled = false;
    platform::Ref<platform::Scrollbar> slider;
    platform::Ref<platform::SceneObject> eventReceiver;
    std::string functionName = "OnTimeFinished";

  protected:
    void OnEnable() override;
    void Update() override;
};
