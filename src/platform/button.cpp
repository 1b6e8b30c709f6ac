/*
 * Sends clicks, submits and the "Press" operation through Press, the one place that checks that
 * the button is active, enabled and interactable before onClick runs.
 */
#include "platform/button.h"

namespace platform {

MIRELUNE_REGISTER(Button, "Button", Selectable, t.Field("onClick", &Button::onClick);
                  t.Operation("Press", &Button::Press);)

void Button::Press() {
    if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

InputEvents Button::Handles() const {
    return Selectable::Handles() | InputEvents::PointerClick | InputEvents::Submit;
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::OnSubmit() { Press(); }

}  // namespace platform
