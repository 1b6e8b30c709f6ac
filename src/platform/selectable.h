// The base of every control the pointer and the keyboard can operate. It tracks whether the
// pointer is over it, pressing it, and whether it has the focus, and shows its state on its
// target graphic by a colour tint or a state sprite.
//
// State, first match wins: Disabled (not interactable, here or through a fade group),
// Pressed, Selected (focused), Highlighted (pointer over), Normal.
#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/enum_codec.h"
#include "platform/input_handler.h"

namespace platform {

class Graphic;

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class Transition { None, ColorTint, SpriteSwap };
enum class NavigationMode { None, Automatic };

}  // namespace platform

MIRELUNE_ENUM_NAMES(platform::Transition, "None", "ColorTint", "SpriteSwap")
MIRELUNE_ENUM_NAMES(platform::NavigationMode, "None", "Automatic")

namespace platform {

class Selectable : public Behaviour, public InputHandler {
    MIRELUNE_COMPONENT(Selectable)
  public:
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;  // null: the graphic on this object
    Color normalColor = Color::White();
    Color highlightedColor{0.9608f, 0.9608f, 0.9608f, 1};
    Color pressedColor{0.7843f, 0.7843f, 0.7843f, 1};
    Color selectedColor{0.9608f, 0.9608f, 0.9608f, 1};
    Color disabledColor{0.7843f, 0.7843f, 0.7843f, 0.502f};
    float colorMultiplier = 1;
    std::string highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
    // Automatic: reached by Tab / Shift+Tab in scene order.
    NavigationMode navigation = NavigationMode::Automatic;

    bool IsInteractable() const;
    void SetInteractable(bool value) {
        interactable = value;
        ApplyState();
    }
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    bool hasSelection() const { return hasSelection_; }
    Graphic* graphic() const;

    // Gives this control the focus.
    void Select();
    // Every active, enabled selectable in scene order.
    static std::vector<Selectable*> AllSelectables();

    InputEvents Handles() const override;
    void OnPointerEnter(const PointerEventData&) override;
    void OnPointerExit(const PointerEventData&) override;
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnSelect() override;
    void OnDeselect() override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;  // fade groups and interactable may change under it
    void ApplyState();

  private:
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
};

}  // namespace platform
