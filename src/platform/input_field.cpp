/*
 * Edits one line of text. Typed characters and editing keys change a decoded copy, and Replace
 * writes it back as UTF-8, refreshes the label and tells the listeners. The caret counts code
 * points, not bytes, so the text is decoded wherever the caret indexes into it. Being selected and
 * being focused are separate states: selecting starts editing, but Return ends editing without
 * deselecting.
 */
#include "platform/input_field.h"

#include <algorithm>

#include "platform/form_keys.h"
#include "platform/graphic.h"
#include "platform/input_caret.h"
#include "platform/layout_rect.h"
#include "platform/text.h"
#include "platform/text_utf8.h"

namespace platform {

MIRELUNE_REGISTER(InputField, "InputField", Selectable, t.Field("text", &InputField::text);
                  t.Field("textComponent", &InputField::textComponent);
                  t.Field("placeholder", &InputField::placeholder);
                  t.Field("contentType", &InputField::contentType);
                  t.Field("characterLimit", &InputField::characterLimit);
                  t.Field("caretColor", &InputField::caretColor);
                  t.Field("readOnly", &InputField::readOnly);
                  t.Field("onValueChanged", &InputField::onValueChanged);
                  t.Field("onEndEdit", &InputField::onEndEdit);
                  t.Operation("SetText", &InputField::SetText);
                  t.Operation("ActivateInputField", &InputField::ActivateInputField);
                  t.Operation("DeactivateInputField", &InputField::DeactivateInputField);)

namespace {

// Works on code points, so the cut cannot split a UTF-8 sequence. A limit of zero or less leaves
// the text whole.
std::u32string Limit(std::u32string s, int limit) {
    if (limit > 0 && s.size() > static_cast<size_t>(limit)) s.resize(static_cast<size_t>(limit));
    return s;
}

// Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61), so one range covers both cases. Code points
// above 0x7F keep their higher bits and fall outside it.
bool IsAsciiAlnum(char32_t c) {
    return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

}  // namespace

void InputField::SetTextWithoutNotify(const std::string& value) {
    std::u32string s = Limit(DecodeUtf8(value), characterLimit);
    text = EncodeUtf8(s);
    // The caret stays where it was unless the new text is shorter: caret 5 with a text of 3
    // characters becomes 3.
    caret_ = std::min(caret_, static_cast<int>(s.size()));
    ShowText();
}

void InputField::SetText(const std::string& value) {
    std::string before = text;
    SetTextWithoutNotify(value);
    // Compares after the limit was applied: with a limit of 3, setting "abcd" over "abc" changes
    // nothing and notifies nobody.
    if (text != before) onValueChanged.Invoke(text);
}

std::string InputField::displayedText() const {
    if (contentType != ContentType::Password) return text;
    // Counts code points, so a caret index means the same place in the masked text as in the real
    // one.
    return std::string(DecodeUtf8(text).size(), '*');
}

void InputField::ActivateInputField() {
    if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
    // Set before Select(), because OnSelect calls this method too; the guard above then ends that
    // nested call.
    focused_ = true;
    caret_ = static_cast<int>(DecodeUtf8(text).size());
    Select();
    ShowCaret();
}

void InputField::ShowCaret() {
    Text* label = textComponent.get();
    if (!caretGraphic_ && label) {
        // A copy of a focused field brings its caret along; reuse it.
        if (SceneObject* existing = label->gameObject().Find("Caret"))
            caretGraphic_ = existing->GetComponent<InputCaret>();
    }
    if (!caretGraphic_ && label) {
        auto* o = SceneObject::Create("Caret", &label->gameObject());
        o->AddComponent<LayoutRect>()->Stretch();
        caretGraphic_ = o->AddComponent<InputCaret>();
        caretGraphic_->raycastTarget = false;
        caretGraphic_->field = this;
    }
    if (InputCaret* c = caretGraphic_.get()) {
        // Set for a reused caret as well, since one that came with a copy may still refer to
        // another field. A changed caretColor is also picked up here.
        c->field = this;
        c->color = caretColor;
        c->Restart();
    }
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that deactivates the field again does not trigger a
    // second onEndEdit.
    focused_ = false;
    onEndEdit.Invoke(text);
}

void InputField::SetCaretPosition(int position) {
    caret_ = std::clamp(position, 0, static_cast<int>(DecodeUtf8(text).size()));
}

InputEvents InputField::Handles() const {
    return Selectable::Handles() | InputEvents::Keyboard | InputEvents::Submit;
}

// Pressing a field that kept the focus after Return starts editing again.
void InputField::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (hasSelection()) ActivateInputField();
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

bool InputField::OnKey(const InputEvent& e) {
    if (!focused_) return false;
    ShowCaret();
    std::u32string s = DecodeUtf8(text);
    int n = static_cast<int>(s.size());
    switch (e.key) {
        case Key::Backspace:
            if (!readOnly && caret_ > 0) {
                s.erase(static_cast<size_t>(caret_ - 1), 1);
                Replace(s, caret_ - 1);
            }
            return true;
        case Key::Delete:
            if (!readOnly && caret_ < n) {
                s.erase(static_cast<size_t>(caret_), 1);
                Replace(s, caret_);
            }
            return true;
        // The arrows move the way the text is drawn: in right-to-left text Left goes on.
        case Key::Left:
        case Key::Right: {
            const bool rightToLeft = textComponent && textComponent->ReadsRightToLeft();
            // Right in left-to-right text gives true != false, so +1; in right-to-left text it
            // gives true != true, so -1, and Left gives +1.
            const int step = (e.key == Key::Right) != rightToLeft ? 1 : -1;
            caret_ = std::clamp(caret_ + step, 0, n);
            return true;
        }
        case Key::Home:
            caret_ = 0;
            return true;
        case Key::End:
            caret_ = n;
            return true;
        // Editing ends; a form then moves on to its next field or submits.
        case Key::Return:
            DeactivateInputField();
            // Return counts as used only if no FormKeys is found around the field. By then
            // onEndEdit has already run, so its listeners act before a form does.
            return FormKeys::Around(&gameObject()) == nullptr;
        // Editing ends; the event system then moves or clears the focus.
        case Key::Tab:
        case Key::Escape:
            DeactivateInputField();
            return false;
        default:
            return false;
    }
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!focused_ || readOnly) return;
    ShowCaret();
    std::u32string s = DecodeUtf8(text);
    int caret = caret_;
    for (char32_t c : DecodeUtf8(utf8)) {
        // Checked against the growing copy, so input that is too long still fills the room left:
        // with a limit of 5 and 3 characters present, the first two accepted ones go in. Refused
        // characters take no room.
        if (characterLimit > 0 && s.size() >= static_cast<size_t>(characterLimit)) break;
        if (!Accepts(s, caret, c)) continue;
        s.insert(s.begin() + caret, c);
        ++caret;
    }
    // One call for the whole input, so several characters arriving together raise onValueChanged
    // once, and none if all were refused.
    Replace(s, caret);
}

bool InputField::Accepts(const std::u32string& s, int at, char32_t c) const {
    if (c < 0x20 || c == 0x7F) return false;  // single line: no control characters
    switch (contentType) {
        case ContentType::Standard:
        case ContentType::Password:
            return true;
        case ContentType::IntegerNumber:
            // A digit is refused only in front of a leading minus: typing 3 at the start of "-5"
            // would give "3-5".
            if (c >= '0' && c <= '9') return !(at == 0 && !s.empty() && s[0] == '-');
            return c == '-' && at == 0 && (s.empty() || s[0] != '-');
        case ContentType::EmailAddress: {
            if (IsAsciiAlnum(c)) return true;
            if (c == '@') return at > 0 && s.find(U'@') == std::u32string::npos;
            if (c == '.') return at > 0 && s[static_cast<size_t>(at - 1)] != '.';
            return std::u32string_view(U"!#$%&'*+-/=?^_`{|}~").find(c) != std::u32string_view::npos;
        }
    }
    return false;
}

void InputField::Replace(std::u32string value, int caret) {
    std::string next = EncodeUtf8(value);
    // Updated before the listeners run, so onValueChanged sees a caret that fits the new text.
    caret_ = std::clamp(caret, 0, static_cast<int>(value.size()));
    if (next == text) return;
    text = std::move(next);
    ShowText();
    onValueChanged.Invoke(text);
}

void InputField::ShowText() {
    if (Text* t = textComponent.get()) t->text = displayedText();
    if (Graphic* p = placeholder.get()) p->SetEnabled(text.empty());
}

void InputField::OnDisable() {
    // Goes first, so a field disabled during editing still raises onEndEdit before the base class
    // handles the disabling.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    // Only the display catches up here; a direct write passes neither Limit nor onValueChanged.
    ShowText();  // text may have been written directly
}

}  // namespace platform
