// A single-line text entry. It takes the focus when pressed (or reached by Tab) and then
// receives text input and editing keys; the text it shows goes into its textComponent
// (masked with '*' for passwords), and its placeholder shows while the text is empty.
//
// Input is filtered by contentType and cut at characterLimit code points (0: no limit);
// text set from code is cut at the limit too. onValueChanged runs on every change while
// editing; onEndEdit when editing ends (Return, Escape, Tab, or the focus moving away).
#pragma once

#include <string>

#include "platform/bound_event.h"
#include "platform/selectable.h"

namespace platform {

class Graphic;
class InputCaret;
class Text;

enum class ContentType { Standard, Password, IntegerNumber, EmailAddress };

}  // namespace platform

MIRELUNE_ENUM_NAMES(platform::ContentType, "Standard", "Password", "IntegerNumber", "EmailAddress")

namespace platform {

class InputField : public Selectable {
    MIRELUNE_COMPONENT(InputField)
  public:
    std::string text;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    Color caretColor = Color::Black();
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;
    bool readOnly = false;
    BoundEvent<std::string> onValueChanged;
    BoundEvent<std::string> onEndEdit;

    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    // What the text component shows: the text, or one '*' per character for a password.
    std::string displayedText() const;

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    // In code points, 0 before the first character.
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int position);

    InputEvents Handles() const override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    // Return on a field that has the focus but is not editing starts editing again.
    void OnSubmit() override { ActivateInputField(); }
    bool OnKey(const InputEvent& e) override;
    void OnTextInput(const std::string& utf8) override;

  protected:
    void OnDisable() override;
    void LateUpdate() override;

  private:
    bool Accepts(const std::u32string& current, int at, char32_t c) const;
    void Replace(std::u32string value, int caret);
    void ShowText();

    void ShowCaret();

    bool focused_ = false;
    int caret_ = 0;
    Ref<InputCaret> caretGraphic_;
};

}  // namespace platform
