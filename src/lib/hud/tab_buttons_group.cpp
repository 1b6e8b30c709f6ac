/*
 * Keeps one tab of a row selected and reports the choice. Awake builds the list from the child
 * buttons, and Start runs InitButtons, which builds it again and applies StartIndex. After that a
 * tap reaches SetIndex through TabButtonCtrl, and IndexChanged updates the buttons and raises the
 * event. The index is not checked against the list, so a value outside it leaves every listed
 * button interactable.
 */
#include "lib/hud/tab_buttons_group.h"

#include "lib/hud/tab_button_ctrl.h"
#include "platform/scene_object.h"

namespace VelkStandardExt::HUD {

MIRELUNE_REGISTER(TabButtonsGroup, "TabButtonsGroup", platform::Behaviour,
                  t.Field("index", &TabButtonsGroup::index);
                  t.Field("m_TabChildren", &TabButtonsGroup::m_TabChildren);
                  t.Field("onIndexChanged", &TabButtonsGroup::onIndexChanged);
                  t.Field("StartIndex", &TabButtonsGroup::StartIndex);
                  t.Operation("Index", &TabButtonsGroup::SetIndex);
                  t.Operation("InitButtons", &TabButtonsGroup::InitButtons);)

void TabButtonsGroup::SetIndex(int value) {
    if (value == index) return;
    index = value;
    IndexChanged();
}

bool TabButtonsGroup::isValidIndex(int val) const {
    return val >= 0 && val < static_cast<int>(m_TabChildren.size());
}

int TabButtonsGroup::GetChildIndex(const platform::Button* button) const {
    for (std::size_t i = 0; i < m_TabChildren.size(); ++i) {
        // A null argument matches nothing, not even an entry whose Ref is empty.
        if (button && m_TabChildren[i].get() == button) return static_cast<int>(i);
    }
    return -1;
}

void TabButtonsGroup::UpdateBtnsState() {
    for (std::size_t i = 0; i < m_TabChildren.size(); ++i) {
        if (auto* button = m_TabChildren[i].get())
            button->SetInteractable(static_cast<int>(i) != index);
    }
}

void TabButtonsGroup::IndexChanged() {
    UpdateBtnsState();
    onIndexChanged.Invoke(index);
}

void TabButtonsGroup::GetAllChildren() {
    m_TabChildren.clear();
    for (const auto& child : gameObject().children()) {
        auto* button = child->GetComponent<platform::Button>();
        if (!button) continue;
        const int position = static_cast<int>(m_TabChildren.size());
        m_TabChildren.emplace_back(button);
        // Runs the click listeners of a preselected tab; on the first pass this group's own
        // handler is not attached yet. The next line makes the button non-interactable, so a
        // rebuild does not click it again while it stays so.
        if (button->interactable && position == index) button->onClick.Invoke();
        button->SetInteractable(position != index);
        TabButtonCtrl::RegisterClick(this, button);
    }
}

void TabButtonsGroup::InitButtons() {
    GetAllChildren();
    for (auto& button : m_TabChildren) {
        if (button) TabButtonCtrl::RegisterClick(this, button.get());
    }
    // A rerun goes back to StartIndex: with tab 2 selected and StartIndex 0, a rebuild ends on tab
    // 0.
    if (StartIndex != index) {
        index = StartIndex;
        IndexChanged();
    }
    UpdateBtnsState();
    // Raised even without a change, so listeners get the starting index.
    IndexChanged();
}

void TabButtonsGroup::Awake() { GetAllChildren(); }

void TabButtonsGroup::Start() { InitButtons(); }

}  // namespace VelkStandardExt::HUD
