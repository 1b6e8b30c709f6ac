// A value between minValue and maxValue picked by pressing or dragging along the slider.
// The fill rectangle's anchors and the handle's follow the value along `direction`.
#pragma once

#include "platform/bound_event.h"
#include "platform/selectable.h"

namespace platform {

class LayoutRect;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

}  // namespace platform

MIRELUNE_ENUM_NAMES(platform::SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop",
                    "TopToBottom")

namespace platform {

// Where a world point falls along a rectangle, 0 at its start and 1 at its end.
float NormalizedAlong(const LayoutRect& area, Vector2 worldPoint, SliderDirection direction);
// Sets the anchors of `r` along the direction's axis to [from, to] (fractions from the start).
void AnchorAlong(LayoutRect& r, SliderDirection direction, float from, float to);

class Slider : public Selectable {
    MIRELUNE_COMPONENT(Slider)
  public:
    Ref<LayoutRect> fillRect;
    Ref<LayoutRect> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    BoundEvent<float> onValueChanged;

    float Value() const { return value; }
    void SetValue(float v);
    // For code that moves the slider to follow something (a video's position, say).
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    InputEvents Handles() const override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    bool OnKey(const InputEvent& e) override;

  protected:
    void LateUpdate() override;

  private:
    float Clamp(float v) const;
    bool Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 world);
};

}  // namespace platform
