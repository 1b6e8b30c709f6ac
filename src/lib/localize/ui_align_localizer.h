// Mirrors a layout for right-to-left languages: the element's own rectangle, or the listed
// child rectangles (a row whose order then reverses), are placed as their mirror image in
// the parent. `alignment` records the orientation the layout is in now; None never mirrors.
#pragma once

#include <vector>

#include "lib/localize/language_code.h"
#include "lib/localize/language_dir_codec.h"
#include "lib/localize/language_listener.h"
#include "platform/behaviour.h"
#include "platform/layout_rect.h"

namespace VelkStandardExt::Localize {

enum class Alignment { None = 0, RightToLeft = 1, LeftToRight = 2 };

}  // namespace VelkStandardExt::Localize

MIRELUNE_ENUM_NAMES(VelkStandardExt::Localize::Alignment, "None", "RightToLeft", "LeftToRight")

namespace VelkStandardExt::Localize {

class UIAlignLocalizer : public platform::Behaviour {
    MIRELUNE_COMPONENT(UIAlignLocalizer)
  public:
    Alignment alignment = Alignment::LeftToRight;
    platform::Ref<platform::LayoutRect> rect;
    std::vector<platform::Ref<platform::LayoutRect>> childRects;
    LanguageDir localizedLanguage = LanguageDir::LeftToRight;

    void OnPreLanguageChanged(LanguageCode language);
    // The rectangle placed as its mirror image in its parent: horizontal anchors, pivot and
    // offset, so that a rectangle placed by offsets mirrors as well as one placed by anchors.
    static void Mirror(platform::LayoutRect& rect);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    LanguageListener listener_;
};

}  // namespace VelkStandardExt::Localize
