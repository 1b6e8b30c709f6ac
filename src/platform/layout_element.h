// The sizes an object asks of the layout group that places it. A value below 0 is not set,
// and the object's own content decides (a layout group's totals, a text's preferred size,
// an image's sprite size); ignoreLayout takes the object out of its parent's layout.
#pragma once

#include "platform/behaviour.h"

namespace platform {

class SceneObject;

class LayoutElement : public Behaviour {
    MIRELUNE_COMPONENT(LayoutElement)
  public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

struct LayoutSizes {
    float min = 0, preferred = 0, flexible = 0;
};

// Axis 0 is horizontal, 1 vertical. The preferred size is never below the minimum.
LayoutSizes GetLayoutSizes(SceneObject& object, int axis);

}  // namespace platform
