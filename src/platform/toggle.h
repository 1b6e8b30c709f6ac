// An on/off switch: a click flips isOn; its graphic (the check mark) shows while on.
#pragma once

#include "platform/bound_event.h"
#include "platform/selectable.h"

namespace platform {

class Toggle : public Selectable {
    MIRELUNE_COMPONENT(Toggle)
  public:
    bool isOn = false;
    Ref<Graphic> checkmark;
    BoundEvent<bool> onValueChanged;

    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    InputEvents Handles() const override;
    void OnPointerClick(const PointerEventData&) override;
    void OnSubmit() override;

  protected:
    void LateUpdate() override;
};

}  // namespace platform
