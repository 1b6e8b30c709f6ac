/*
 * Ties a toggle to the stored reduce-motion choice: the listener added in Awake sends the user's
 * changes to the store, and OnEnable copies the stored choice back into the toggle.
 */
#include "lib/hud/reduce_motion_toggle.h"

#include "lib/hud/reduce_motion.h"
#include "platform/scene_object.h"

namespace VelkStandardExt::HUD {

MIRELUNE_REGISTER(ReduceMotionToggle, "ReduceMotionToggle", platform::Behaviour,
                  t.Field("toggle", &ReduceMotionToggle::toggle);
                  t.Operation("SetReduceMotion", &ReduceMotionToggle::SetReduceMotion);)

void ReduceMotionToggle::Awake() {
    if (!toggle) toggle.Reset(GetComponent<platform::Toggle>());
    if (!toggle) return;
    // The toggle may sit on another object and outlive this component, so the listener holds a Ref
    // and tests it.
    platform::Ref<ReduceMotionToggle> self(this);
    toggle->onValueChanged.AddListener([self](bool on) {
        if (self) self->SetReduceMotion(on);
    });
}

// Another switch (the login screen's or the menu's) may have changed it meanwhile.
void ReduceMotionToggle::OnEnable() {
    if (toggle) toggle->SetIsOnWithoutNotify(ReduceMotion::On());
}

void ReduceMotionToggle::SetReduceMotion(bool on) {
    if (on != ReduceMotion::On()) ReduceMotion::Set(on);
}

}  // namespace VelkStandardExt::HUD
