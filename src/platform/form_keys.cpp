/*
 * Routes Return and Escape within a form. Return collects the form's fields in visiting order and
 * selects the one after the current field, or presses the submit button after the last. Escape
 * goes to the form around the focused control, else to the last visited form whose back button can
 * be pressed.
 */
#include "platform/form_keys.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/button.h"
#include "platform/engine.h"
#include "platform/input_field.h"
#include "platform/scene_object.h"

namespace platform {

MIRELUNE_REGISTER(FormKeys, "FormKeys", Behaviour, t.Field("submitButton", &FormKeys::submitButton);
                  t.Field("backButton", &FormKeys::backButton);)

namespace {

bool Usable(const Button* button) {
    return button && button->isActiveAndEnabled() && button->IsInteractable();
}

}  // namespace

FormKeys* FormKeys::Around(const SceneObject* object) {
    for (const SceneObject* o = object; o; o = o->parent())
        if (auto* form = o->GetComponent<FormKeys>(); form && form->isActiveAndEnabled())
            return form;
    return nullptr;
}

void FormKeys::ReturnInField(InputField& field) {
    std::vector<InputField*> fields;
    gameObject().VisitSubtree(false, [&](const SceneObject& o) {
        // The current field is listed even if disabled or left out of navigation, so that its
        // place in the order can be found.
        for (InputField* f : o.GetComponents<InputField>())
            if (f == &field || (f->isActiveAndEnabled() && f->IsInteractable() &&
                                f->navigation != NavigationMode::None))
                fields.push_back(f);
        return true;
    });
    auto at = std::find(fields.begin(), fields.end(), &field);
    if (at != fields.end() && std::next(at) != fields.end()) {
        (*std::next(at))->Select();
    } else if (Button* submit = submitButton.get()) {
        submit->Press();
    }
}

bool FormKeys::PressBack() {
    Button* back = backButton.get();
    if (!Usable(back)) return false;
    back->Press();
    return true;
}

// A form around the focus decides alone: if its back button cannot be pressed, the result is false
// and no other form is tried.
bool FormKeys::Escape(const SceneObject* focused) {
    if (FormKeys* form = Around(focused)) return form->PressBack();
    // Later in scene order draws on top.
    FormKeys* top = nullptr;
    if (Engine* engine = Engine::Current())
        engine->VisitAll(false, [&](const SceneObject& o) {
            // The button is checked during the walk, so a form without a usable one cannot hide
            // another beneath it.
            if (auto* form = o.GetComponent<FormKeys>();
                form && form->isActiveAndEnabled() && Usable(form->backButton.get()))
                top = form;
            return true;
        });
    return top && top->PressBack();
}

}  // namespace platform
