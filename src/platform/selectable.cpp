/*
 * Tracks pointer inside, pointer down and focus as three flags and turns them into one look for
 * the target graphic. Pointer and focus callbacks update the flags and call ApplyState, which asks
 * currentSelectionState for the winning state and pushes the matching tint or sprite. Select only
 * asks the event system for the focus; the flag itself is raised in OnSelect. ApplyState also runs
 * in LateUpdate, so changes that come without a callback still show.
 */
#include "platform/selectable.h"

#include "platform/engine.h"
#include "platform/event_system.h"
#include "platform/fade_group.h"
#include "platform/focus_ring.h"
#include "platform/graphic.h"
#include "platform/image.h"

namespace platform {

MIRELUNE_REGISTER(Selectable, "Selectable", Behaviour,
                  t.Field("interactable", &Selectable::interactable);
                  t.Field("transition", &Selectable::transition);
                  t.Field("targetGraphic", &Selectable::targetGraphic);
                  t.Field("normalColor", &Selectable::normalColor);
                  t.Field("highlightedColor", &Selectable::highlightedColor);
                  t.Field("pressedColor", &Selectable::pressedColor);
                  t.Field("selectedColor", &Selectable::selectedColor);
                  t.Field("disabledColor", &Selectable::disabledColor);
                  t.Field("colorMultiplier", &Selectable::colorMultiplier);
                  t.Field("highlightedSprite", &Selectable::highlightedSprite);
                  t.Field("pressedSprite", &Selectable::pressedSprite);
                  t.Field("selectedSprite", &Selectable::selectedSprite);
                  t.Field("disabledSprite", &Selectable::disabledSprite);
                  t.Field("navigation", &Selectable::navigation);
                  t.Operation("Select", &Selectable::Select);)

bool Selectable::IsInteractable() const {
    return interactable && FadeGroup::IsInteractable(gameObject());
}

SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    // Pressed has to outrank Selected because a press usually takes the focus too, which would
    // otherwise hide the pressed look.
    if (pointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Graphic* Selectable::graphic() const {
    // Looked up on each call, so a changed targetGraphic takes effect at once. The result can be
    // null, and callers check for it.
    return targetGraphic ? targetGraphic.get() : gameObject().GetComponent<Graphic>();
}

void Selectable::Select() {
    if (EventSystem* events = EventSystem::current();
        events && isActiveAndEnabled() && IsInteractable())
        events->SetSelectedGameObject(&gameObject());
}

std::vector<Selectable*> Selectable::AllSelectables() {
    std::vector<Selectable*> out;
    if (Engine* engine = Engine::Current())
        engine->VisitAll(false, [&](const SceneObject& o) {
            // The test is per component, since one object can hold both enabled and disabled
            // controls.
            for (Selectable* s : o.GetComponents<Selectable>())
                if (s->enabled()) out.push_back(s);
            return true;
        });
    return out;
}

InputEvents Selectable::Handles() const {
    return InputEvents::PointerEnter | InputEvents::PointerDown | InputEvents::PointerUp |
           InputEvents::Select;
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    pointerInside_ = true;
    ApplyState();
}

// pointerDown_ is left alone, so a press dragged off the control keeps its pressed look until the
// release.
void Selectable::OnPointerExit(const PointerEventData&) {
    pointerInside_ = false;
    ApplyState();
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    // With navigation None, a press still registers but leaves the focus where it was.
    if (navigation != NavigationMode::None) Select();
    pointerDown_ = true;
    ApplyState();
}

// There is no IsInteractable check here, so a control disabled in mid-press still drops its
// pressed flag on release.
void Selectable::OnPointerUp(const PointerEventData&) {
    pointerDown_ = false;
    ApplyState();
}

void Selectable::OnSelect() {
    hasSelection_ = true;
    FocusRing::Ensure(gameObject());
    ApplyState();
}

void Selectable::OnDeselect() {
    hasSelection_ = false;
    ApplyState();
}

void Selectable::OnEnable() { ApplyState(); }

void Selectable::OnDisable() {
    pointerInside_ = pointerDown_ = false;
    // Only the holder clears the selection; disabling any other control must not take the focus
    // from the current one.
    if (hasSelection_)
        if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(nullptr);
    hasSelection_ = false;
    // The neutral look is written last, because an OnDeselect set off by the call above would run
    // ApplyState and tint the graphic again.
    if (Graphic* g = graphic()) g->SetStateTint(Color::White());
    if (auto* image = dynamic_cast<Image*>(graphic())) image->SetOverrideSprite({});
}

void Selectable::LateUpdate() { ApplyState(); }

void Selectable::ApplyState() {
    Graphic* g = graphic();
    if (!g) return;
    SelectionState state = currentSelectionState();
    if (transition == Transition::ColorTint) {
        // Indexed by SelectionState, so this order and that of the sprites below must follow the
        // enum.
        const Color colors[] = {normalColor, highlightedColor, pressedColor, selectedColor,
                                disabledColor};
        Color c = colors[static_cast<int>(state)];
        g->SetStateTint({c.r * colorMultiplier, c.g * colorMultiplier, c.b * colorMultiplier,
                         c.a * colorMultiplier});
    } else {
        // Replaces a tint left over from before the transition was switched.
        g->SetStateTint(Color::White());
    }
    if (g->type().IsA(Image::StaticType())) {
        auto* image = static_cast<Image*>(g);
        const std::string* sprites[] = {nullptr, &highlightedSprite, &pressedSprite,
                                        &selectedSprite, &disabledSprite};
        // Normal has no sprite of its own: its null entry sends an empty name, as does any
        // transition other than SpriteSwap.
        const std::string* s = sprites[static_cast<int>(state)];
        image->SetOverrideSprite(transition == Transition::SpriteSwap && s ? *s : std::string());
    }
}

}  // namespace platform
