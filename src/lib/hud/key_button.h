// A hot key for a button: when `key` goes down, the button on the same object is clicked,
// as a tap on it would (an inactive or non-interactable button stays as it is).
#pragma once

#include "platform/behaviour.h"
#include "platform/input_event.h"
#include "platform/ref.h"

namespace platform {
class Button;
}

namespace VelkStandardExt::HUD {

class KeyButton : public platform::Behaviour {
    MIRELUNE_COMPONENT(KeyButton)
  public:
    platform::Key key = platform::Key::None;
    platform::Ref<platform::Button> button;  // taken when the component is created

  protected:
    void Awake() override;
    void Update() override;
};

}  // namespace VelkStandardExt::HUD
