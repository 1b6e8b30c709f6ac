// The blinking bar of a focused input field, drawn over its text at the caret position.
// The field creates it (an object named "Caret" under its text) when it is first focused.
#pragma once

#include "platform/graphic.h"
#include "platform/text_generator.h"

namespace platform {

class InputField;

class InputCaret : public Graphic {
    MIRELUNE_COMPONENT(InputCaret)
  public:
    Ref<InputField> field;
    float width = 2;
    float blinkPeriod = 1;  // seconds of real time: visible for the first half
    // Restarts the blink so that the caret shows while the user types.
    void Restart();

  protected:
    void PopulateMesh(std::vector<Vertex>& mesh) override;
    void LateUpdate() override;

  private:
    double shownSince_ = 0;
    TextGenerator emptyLine_;  // measures where the caret of an empty text sits
};

}  // namespace platform
