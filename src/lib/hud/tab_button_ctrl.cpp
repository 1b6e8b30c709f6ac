/*
 * Turns a button's click into a change of its group's index. RegisterClick finds or adds the
 * handler on the button's object, points it at the group and has Listen subscribe. From then on a
 * click runs OnTap, which looks up the button's position and passes it to SetIndex; OnDestroy ends
 * the subscription.
 */
#include "lib/hud/tab_button_ctrl.h"

#include "lib/hud/tab_buttons_group.h"
#include "platform/scene_object.h"

namespace VelkStandardExt::HUD {

MIRELUNE_REGISTER(TabButtonCtrl, "TabButtonCtrl", platform::Behaviour,
                  t.Field("tabButtonsGroup", &TabButtonCtrl::tabButtonsGroup);
                  t.Field("button", &TabButtonCtrl::button);
                  t.Operation("OnTap", &TabButtonCtrl::OnTap);)

TabButtonCtrl* TabButtonCtrl::RegisterClick(TabButtonsGroup* tabButtonsGroup,
                                            platform::Button* button) {
    if (!button) return nullptr;
    auto* ctrl = button->gameObject().GetOrAddComponent<TabButtonCtrl>();
    ctrl->tabButtonsGroup = platform::Ref<TabButtonsGroup>(tabButtonsGroup);
    ctrl->button = platform::Ref<platform::Button>(button);
    ctrl->Listen(button);
    return ctrl;
}

// One listener per button however often the group registers it again.
void TabButtonCtrl::Listen(platform::Button* target) {
    if (listenedButton_.get() == target && listener_) return;
    if (auto* old = listenedButton_.get()) old->onClick.RemoveListener(listener_);
    listenedButton_ = platform::Ref<platform::Button>(target);
    // The lambda holds a bare this, so OnDestroy has to remove it before the button can raise
    // another click.
    listener_ = target->onClick.AddListener([this] { OnTap(); });
}

void TabButtonCtrl::OnTap() {
    auto* group = tabButtonsGroup.get();
    if (!group) return;
    // A button missing from the list gives -1, so tapping it clears the selection.
    const int position = group->GetChildIndex(button.get());
    if (position != group->index) group->SetIndex(position);
}

void TabButtonCtrl::OnDestroy() {
    if (auto* target = listenedButton_.get()) target->onClick.RemoveListener(listener_);
    listener_ = 0;
}

}  // namespace VelkStandardExt::HUD
