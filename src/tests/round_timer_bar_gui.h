// A round progress bar: a hand that turns with the remaining time and a radially filled ring.
#pragma once

#include "platform/behaviour.h"
#include "platform/image.h"
#include "platform/layout_rect.h"

class RoundTimerBarGUI : public platform::Behaviour {
    MIRELUNE_COMPONENT(RoundTimerBarGUI)
  public:
    platform::Ref<platform::LayoutRect> tickAnchor;
    platform::Ref<platform::Image> progressImage;

    // The hand turns to value × −360 degrees on screen, whatever its parents' turn; the ring
    // fills by value.
    void SetValue(float value);
};
