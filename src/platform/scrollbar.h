// A bar whose handle shows which part of a longer content is in view: value 0..1 is the
// handle's place, size 0..1 its length. Dragging the handle or pressing the bar moves it.
#pragma once

#include "platform/bound_event.h"
#include "platform/slider.h"

namespace platform {

class Scrollbar : public Selectable {
    MIRELUNE_COMPONENT(Scrollbar)
  public:
    Ref<LayoutRect> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float value = 0;
    float size = 0.2f;
    int numberOfSteps = 0;  // 0: continuous
    BoundEvent<float> onValueChanged;

    float Value() const { return value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    void SetSize(float s);

    InputEvents Handles() const override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

  protected:
    void LateUpdate() override;

  private:
    bool Set(float v, bool notify);
    void UpdateVisuals();
    // Where the handle's start goes for a pointer, keeping the grab point under it.
    void SetFromPointer(Vector2 world);
    float grab_ = -1;  // where along the handle it was grabbed, 0..1
};

}  // namespace platform
