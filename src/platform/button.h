// A selectable that runs onClick when it is clicked (pressed and released over it) or
// submitted with Return while it has the focus.
#pragma once

#include "platform/bound_event.h"
#include "platform/selectable.h"

namespace platform {

class Button : public Selectable {
    MIRELUNE_COMPONENT(Button)
  public:
    BoundEvent<> onClick;

    // Runs onClick as a click would, when the button is active and interactable.
    void Press();

    InputEvents Handles() const override;
    void OnPointerClick(const PointerEventData&) override;
    void OnSubmit() override;
};

}  // namespace platform
