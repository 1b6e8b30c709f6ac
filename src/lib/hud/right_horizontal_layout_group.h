// RightHorizontalLayoutGroup: a horizontal layout group that places its children from right
// to left: the last child at the start of the row, the first at its right end.
#pragma once

#include "platform/layout_group.h"

namespace VelkStandardExt::HUD {

class RightHorizontalLayoutGroup : public platform::HorizontalLayoutGroup {
    MIRELUNE_COMPONENT(RightHorizontalLayoutGroup)
  public:
    RightHorizontalLayoutGroup() { reverseArrangement = true; }
};

}  // namespace VelkStandardExt::HUD
