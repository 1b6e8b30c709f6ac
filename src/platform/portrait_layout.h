// Another placement of an object while the screen is taller than it is wide: the layout
// rectangle's values given here replace the scene's own, which come back when the screen
// turns wide again. Values left out keep the scene's. With the root canvas laid out at a
// portrait reference size, this is how a screen rearranges itself for a phone held upright.
#pragma once

#include <cmath>

#include "platform/behaviour.h"
#include "platform/geometry.h"

namespace platform {

class PortraitLayout : public Behaviour {
    MIRELUNE_COMPONENT(PortraitLayout)
  public:
    static constexpr float kUnset = NAN;
    Vector2 anchorMin{kUnset, kUnset};
    Vector2 anchorMax{kUnset, kUnset};
    Vector2 anchoredPosition{kUnset, kUnset};
    Vector2 sizeDelta{kUnset, kUnset};
    Vector2 pivot{kUnset, kUnset};
    float scale = kUnset;  // uniform, x and y

    // Whether the portrait values are in place.
    bool applied() const { return applied_; }
    // Puts the values for the present screen shape in place.
    void Apply();
    // The object was mirrored left to right (a right-to-left language): both placements
    // follow, so that turning the screen keeps the mirrored side.
    void MirrorHorizontally();

  protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

  private:
    struct Placement {
        Vector2 anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
        float scale = 1;
    };
    Placement landscape_;
    bool applied_ = false;
};

}  // namespace platform
