// The keyboard paths of a screen or a form, on the panel that holds it:
//   Return in one of its input fields moves to the next field, and in the last one presses
//   submitButton (a focused button presses itself, as everywhere);
//   Escape presses backButton, the screen's back or close button: that of the form around the
//   focused control, or with no such form, that of the topmost form on screen that has one.
#pragma once

#include "platform/behaviour.h"
#include "platform/ref.h"

namespace platform {

class Button;
class InputField;
class SceneObject;

class FormKeys : public Behaviour {
    MIRELUNE_COMPONENT(FormKeys)
  public:
    Ref<Button> submitButton;
    Ref<Button> backButton;

    // The nearest enabled form at or above `object`.
    static FormKeys* Around(const SceneObject* object);
    // Return in `field`, one of this form's fields.
    void ReturnInField(InputField& field);
    // Escape with `focused` (may be null) holding the focus; false when no back button applies.
    static bool Escape(const SceneObject* focused);

  private:
    bool PressBack();
};

}  // namespace platform
