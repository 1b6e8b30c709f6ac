// A viewport onto a larger content rectangle that the pointer drags (and the wheel scrolls)
// along the enabled axes. Past the content's edges the movement is Unrestricted, Elastic
// (it stretches under the finger and springs back) or Clamped (it stops at the edge);
// with inertia the content keeps gliding after a flick, slowing by decelerationRate per
// second. normalizedPosition is (0, 0) at the bottom-left end of the content, (1, 1) at the
// top-right. The viewport clips what it shows (it gets a RectMask).
#pragma once

#include "platform/behaviour.h"
#include "platform/bound_event.h"
#include "platform/enum_codec.h"
#include "platform/input_handler.h"

namespace platform {

class LayoutRect;
class Scrollbar;

enum class MovementType { Unrestricted, Elastic, Clamped };

}  // namespace platform

MIRELUNE_ENUM_NAMES(platform::MovementType, "Unrestricted", "Elastic", "Clamped")

namespace platform {

class ScrollView : public Behaviour, public InputHandler {
    MIRELUNE_COMPONENT(ScrollView)
  public:
    Ref<LayoutRect> content;
    Ref<LayoutRect> viewport;  // null: this object's rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    BoundEvent<Vector2> onValueChanged;

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x) { SetAxis(0, x); }
    void SetVerticalNormalizedPosition(float y) { SetAxis(1, y); }
    Vector2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

    InputEvents Handles() const override;
    void OnPointerDown(const PointerEventData&) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnScroll(const PointerEventData& e) override;

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    struct Bounds {
        Vector2 min, max;
    };
    LayoutRect* view() const;
    // The content and the view in the content parent's space, where anchoredPosition lives.
    bool GetBounds(Bounds& contentBounds, Bounds& viewBounds) const;
    // How far the content must move so that, after moving by `delta`, it covers the view.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 anchoredPosition);
    void SetAxis(int axis, float value);
    bool PointerInParent(Vector2 world, Vector2& local) const;
    void UpdateScrollbars();

    bool dragging_ = false;
    Vector2 pointerStart_, contentStart_, prevPosition_, velocity_;
    Vector2 lastNotified_{-1, -1};
    int hScrollbarListener_ = 0, vScrollbarListener_ = 0;
};

}  // namespace platform
