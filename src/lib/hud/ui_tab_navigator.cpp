/*
 * Moves the focus on Tab for the form under its own object. OnEnable registers that object as a
 * tab scope, so the event system leaves the key to Update, and OnDisable takes the scope back.
 */
#include "lib/hud/ui_tab_navigator.h"

#include "platform/event_system.h"
#include "platform/input_field.h"
#include "platform/key_state.h"
#include "platform/scene_object.h"
#include "platform/selectable.h"

namespace VelkStandardExt::HUD {

MIRELUNE_REGISTER(UITabNavigator, "UITabNavigator", platform::Behaviour, )

namespace {

bool Inside(const platform::SceneObject* object, const platform::SceneObject& scope) {
    for (const platform::SceneObject* o = object; o; o = o->parent())
        if (o == &scope) return true;
    return false;
}

}  // namespace

void UITabNavigator::Start() { system = platform::EventSystem::current(); }

void UITabNavigator::OnEnable() {
    // Remembered apart from `system`, so that OnDisable addresses the event system that holds the
    // scope.
    scopeOwner_ = platform::EventSystem::current();
    if (scopeOwner_) scopeOwner_->AddTabScope(&gameObject());
}

void UITabNavigator::OnDisable() {
    // The pointer is compared before use: a system that is no longer current is not called.
    if (scopeOwner_ && scopeOwner_ == platform::EventSystem::current())
        scopeOwner_->RemoveTabScope(&gameObject());
    scopeOwner_ = nullptr;
}

void UITabNavigator::Update() {
    if (!system || !platform::KeyState::GetKeyDown(platform::Key::Tab)) return;
    // The event system leaves a Tab in a navigator's form to it, and has moved no focus then.
    platform::SceneObject* focused = system->tabLeftFrom();
    // A focus that has changed since the Tab was noted is left alone, as is one outside this form.
    if (!focused || focused != system->currentSelectedGameObject() ||
        !Inside(focused, gameObject()))
        return;
    auto* current = focused->GetComponent<platform::Selectable>();
    if (!current) return;
    platform::Selectable* next =
        platform::EventSystem::FindSelectableVertically(*current, platform::KeyState::ShiftHeld());
    if (!next) next = platform::EventSystem::FirstSelectable();
    // With a single control the first one is the current one, and nothing moves.
    if (!next || next == current) return;
    system->SetSelectedGameObject(&next->gameObject());
    if (auto* field = next->GetComponent<platform::InputField>(); field && !field->isFocused())
        field->ActivateInputField();
}

}  // namespace VelkStandardExt::HUD
