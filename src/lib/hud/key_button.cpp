/*
 * Polls the key state in each Update and presses the button that Awake found on the same object;
 * without one, key presses do nothing.
 */
#include "lib/hud/key_button.h"

#include "platform/button.h"
#include "platform/key_state.h"
#include "platform/scene_object.h"

namespace VelkStandardExt::HUD {

MIRELUNE_REGISTER(KeyButton, "KeyButton", platform::Behaviour, t.Field("key", &KeyButton::key);)

void KeyButton::Awake() { button.Reset(GetComponent<platform::Button>()); }

void KeyButton::Update() {
    if (button && platform::KeyState::GetKeyDown(key)) button->Press();
}

}  // namespace VelkStandardExt::HUD
