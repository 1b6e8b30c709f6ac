/*
 * Registers the layout group without fields of its own; its constructor sets the order.
 */
#include "lib/hud/right_horizontal_layout_group.h"

namespace VelkStandardExt::HUD {

MIRELUNE_REGISTER(RightHorizontalLayoutGroup, "RightHorizontalLayoutGroup",
                  platform::HorizontalLayoutGroup, )

}  // namespace VelkStandardExt::HUD
