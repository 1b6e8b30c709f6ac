// The tap handler on one tab button: a tap selects the button's position in its group; a
// tap on the selected tab does nothing.
#pragma once

#include "platform/behaviour.h"
#include "platform/button.h"
#include "platform/event.h"

namespace VelkStandardExt::HUD {

class TabButtonsGroup;

class TabButtonCtrl : public platform::Behaviour {
    MIRELUNE_COMPONENT(TabButtonCtrl)
  public:
    platform::Ref<TabButtonsGroup> tabButtonsGroup;
    platform::Ref<platform::Button> button;

    // The button's handler, attached when it has none, now serving this group.
    static TabButtonCtrl* RegisterClick(TabButtonsGroup* tabButtonsGroup, platform::Button* button);

    void OnTap();

  protected:
    void OnDestroy() override;

  private:
    void Listen(platform::Button* target);

    platform::Ref<platform::Button> listenedButton_;
    platform::ListenerId listener_ = 0;
};

}  // namespace VelkStandardExt::HUD
