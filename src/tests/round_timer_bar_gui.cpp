/*
 * Shows a fraction as the turn of a hand and the fill of a ring, either of which may be absent.
 */
#include "tests/round_timer_bar_gui.h"

#include "platform/scene_object.h"

MIRELUNE_REGISTER(RoundTimerBarGUI, "RoundTimerBarGUI", platform::Behaviour,
                  t.Field("tickAnchor", &RoundTimerBarGUI::tickAnchor);
                  t.Field("progressImage", &RoundTimerBarGUI::progressImage);
                  t.Operation("SetValue", &RoundTimerBarGUI::SetValue);)

namespace {

float ParentsTurn(const platform::LayoutRect& rect) {
    float turn = 0;
    for (const platform::LayoutRect* p = rect.parentRect(); p; p = p->parentRect())
        turn += p->rotation;
    return turn;
}

}  // namespace

void RoundTimerBarGUI::SetValue(float value) {
    // The parents' turn is taken off because it adds to the hand's own: value 0.25 under parents
    // turned 30 gives -120, seen as -90.
    if (platform::LayoutRect* hand = tickAnchor.get())
        hand->rotation = value * -360.0f - ParentsTurn(*hand);
    if (platform::Image* ring = progressImage.get()) ring->fillAmount = value;
}
