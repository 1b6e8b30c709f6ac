/*
 * Places a thin quad at the caret position of a focused input field. LateUpdate keeps the caret's
 * rectangle matched to the text's, and PopulateMesh then reads character and line positions from
 * the text's own generator, hiding the bar in the second half of each blink period.
 */
#include "platform/input_caret.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/input_field.h"
#include "platform/layout_rect.h"
#include "platform/text.h"
#include "platform/time.h"

namespace platform {

MIRELUNE_REGISTER(InputCaret, "InputCaret", Graphic, t.Field("width", &InputCaret::width);
                  t.Field("blinkPeriod", &InputCaret::blinkPeriod);)

void InputCaret::Restart() { shownSince_ = Time::unscaledTime(); }

void InputCaret::LateUpdate() {
    // Shares the text's rectangle space, so the generator's positions apply as they are.
    LayoutRect* own = rectTransform();
    Text* text = field ? field->textComponent.get() : nullptr;
    if (own && text && text->rectTransform()) {
        own->Stretch();
        own->pivot = text->rectTransform()->pivot;
    }
}

void InputCaret::PopulateMesh(std::vector<Vertex>& mesh) {
    InputField* f = field.get();
    Text* text = f ? f->textComponent.get() : nullptr;
    if (!f || !text || !f->isFocused()) return;
    // A period of 0 or less keeps the caret shown without blinking.
    if (blinkPeriod > 0) {
        const double phase = std::fmod(Time::unscaledTime() - shownSince_, blinkPeriod);
        const double half = blinkPeriod / 2.0;
        // Asks for a frame at the next switch, also while hidden, or the bar would not return on
        // time. With a period of 1, phase 0.3 asks for 0.2 seconds ahead and phase 0.7 for 0.3.
        if (Engine* engine = Engine::Current())
            engine->RequestFrameAt(Time::unscaledTime() + (phase < half ? half : blinkPeriod) -
                                   phase);
        if (phase >= half) return;
    }
    TextGenerator* layout = &text->cachedTextGenerator();
    int index = f->caretPosition();
    // An empty text has no characters to measure, so a single space laid out with the same
    // settings gives the position and line height.
    if (layout->Characters().empty()) {
        LayoutRect* r = text->rectTransform();
        Rect local = r ? r->rect() : Rect{};
        emptyLine_.Populate(" ", text->GetGenerationSettings({local.width, local.height}));
        layout = &emptyLine_;
        index = 0;
    }
    const auto& chars = layout->Characters();
    if (chars.empty() || layout->Lines().empty()) return;
    // Behind the last character there is no entry to read, so the right edge of the last one is
    // used.
    bool atEnd = index >= static_cast<int>(chars.size());
    const CharInfo& c = chars[static_cast<size_t>(atEnd ? chars.size() - 1 : index)];
    float x = atEnd ? c.cursorPos.x + c.charWidth : c.cursorPos.x;
    float height = layout->Lines().front().height;
    // Ends with the height of the last line that starts at or before the caret's character.
    for (const LineInfo& line : layout->Lines())
        if (line.startCharIdx <= (atEnd ? static_cast<int>(chars.size()) - 1 : index))
            height = line.height;
    AddQuad(mesh, {x, c.cursorPos.y - height, width, height}, color);
}

}  // namespace platform
