// Tab and Shift+Tab within a form: the focus moves from the focused control to the one below
// it on screen (above it with Shift), and to the first control on screen when there is none
// there. A text field that takes the focus starts editing at once, as a tap on it would.
// The navigator answers for the controls inside its own object; Tab elsewhere walks the
// controls in scene order as the event system does by itself.
#pragma once

#include "platform/behaviour.h"

namespace platform {
class EventSystem;
}

namespace VelkStandardExt::HUD {

class UITabNavigator : public platform::Behaviour {
    MIRELUNE_COMPONENT(UITabNavigator)
  public:
    platform::EventSystem* system = nullptr;  // taken when the component starts

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    platform::EventSystem* scopeOwner_ = nullptr;
};

}  // namespace VelkStandardExt::HUD
