// A row of tab buttons with one selected: the selected tab is not interactable (it cannot be
// clicked again and shows its disabled look), every other one is. onIndexChanged carries
// each new index; scene data binds it, for example to a page group's Index.
//
// The button list is the group's direct children that carry a button, in child order; it
// is built when the group wakes and again by InitButtons, which callers run after they
// rebuild the buttons at run time.
#pragma once

#include <vector>

#include "platform/behaviour.h"
#include "platform/bound_event.h"
#include "platform/button.h"

namespace VelkStandardExt::HUD {

class TabButtonsGroup : public platform::Behaviour {
    MIRELUNE_COMPONENT(TabButtonsGroup)
  public:
    int index = -1;  // -1: none selected
    std::vector<platform::Ref<platform::Button>> m_TabChildren;
    platform::BoundEvent<int> onIndexChanged;
    int StartIndex = 0;

    int Index() const { return index; }
    // A new value selects that tab; the current value does nothing.
    void SetIndex(int value);

    bool isValidIndex(int val) const;
    // The button's position in m_TabChildren, or -1.
    int GetChildIndex(const platform::Button* button) const;

    // Start-up: the button list, the tap handlers and the start index applied.
    void InitButtons();
    void UpdateBtnsState();
    // The selection step: interactable states, then onIndexChanged with index.
    void IndexChanged();
    void GetAllChildren();

  protected:
    void Awake() override;
    void Start() override;
};

}  // namespace VelkStandardExt::HUD
