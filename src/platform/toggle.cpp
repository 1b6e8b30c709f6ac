/*
 * Flips a switch on click or submit and keeps its check mark enabled exactly while it is on.
 */
#include "platform/toggle.h"

#include "platform/graphic.h"

namespace platform {

MIRELUNE_REGISTER(Toggle, "Toggle", Selectable, t.Field("isOn", &Toggle::isOn);
                  t.Field("checkmark", &Toggle::checkmark);
                  t.Field("onValueChanged", &Toggle::onValueChanged);
                  t.Operation("SetIsOn", &Toggle::SetIsOn);)

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    if (Graphic* g = checkmark.get()) g->SetEnabled(isOn);
}

void Toggle::SetIsOn(bool on) {
    // Listeners run after isOn is stored, so a listener that sets the same value again stops here
    // instead of recursing.
    if (on == isOn) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(isOn);
}

InputEvents Toggle::Handles() const {
    return Selectable::Handles() | InputEvents::PointerClick | InputEvents::Submit;
}

void Toggle::OnPointerClick(const PointerEventData&) { OnSubmit(); }

void Toggle::OnSubmit() {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn);
}

void Toggle::LateUpdate() {
    Selectable::LateUpdate();
    // Picks up direct writes to the public isOn field, without raising the event.
    if (Graphic* g = checkmark.get()) g->SetEnabled(isOn);
}

}  // namespace platform
