/*
 * Draws the caret of a focused field as one quad, shown or hidden by the time since the last
 * Restart. LateUpdate keeps the caret's rectangle and pivot matched to the text's, which lets
 * PopulateMesh use a position reported by the text without converting it.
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
    if (blinkPeriod > 0) {
        const double phase = std::fmod(Time::unscaledTime() - shownSince_, blinkPeriod);
        const double half = blinkPeriod / 2.0;
        // Asks for a frame at the next switch: with a period of 1, phase 0.3 asks for one 0.2
        // seconds ahead, phase 0.7 for one 0.3 ahead. This must precede the return below, or the
        // hidden half would not request the frame that shows the bar again.
        if (Engine* engine = Engine::Current())
            engine->RequestFrameAt(Time::unscaledTime() + (phase < half ? half : blinkPeriod) -
                                   phase);
        if (phase >= half) return;
    }
    Text::CaretSpot spot;
    if (!text->CaretAt(f->caretPosition(), spot)) {
        // An empty text: where the first character would start.
        LayoutRect* r = text->rectTransform();
        Rect local = r ? r->rect() : Rect{};
        emptyLine_.Populate(" ", text->GetGenerationSettings({local.width, local.height}));
        if (!Text::SpotInLayout(emptyLine_, 0, spot)) return;
    }
    AddQuad(mesh, {spot.x, spot.top - spot.height, width, spot.height}, color);
}

}  // namespace platform
