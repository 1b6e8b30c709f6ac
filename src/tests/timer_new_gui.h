// The answer timer of the test player: counts down `duration` seconds, shows the remaining
// share on a scroll bar and, at the end, sends the message `functionName` to `eventReceiver`
// once. Without a receiver or a message name it runs on at 00:00 and announces nothing.
// Writing `time` restarts a running count. While the test player shows a sign the count is
// held at the full duration (Hold), so the time to answer never runs out mid-clip; Release,
// when the clip has ended, starts it afresh.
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

    // Stops the count at the full duration until Release; the end is not announced meanwhile.
    void Hold();
    // Restarts the count from the full duration (time = 0) and lets it run.
    void Release();
    bool held() const { return held_; }

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    void Show();
    bool held_ = false;
};
