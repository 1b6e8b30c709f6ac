// TabPagesGroup: a set of pages (the direct children with a layout rectangle, in child order)
// with the one at `index` shown. With AlphaSpeed > 0 a change cross-fades the page shown before
// (`lastIndex`) out and the new one in, AlphaSpeed alpha per second of game time; otherwise the
// pages switch at once. Changing the index during a cross-fade restarts it from the same
// `lastIndex`.
#pragma once

#include <vector>

#include "platform/behaviour.h"
#include "platform/layout_rect.h"
#include "platform/ref.h"
#include "platform/task.h"

namespace VelkStandardExt::HUD {

class TabPagesGroup : public platform::Behaviour {
    MIRELUNE_COMPONENT(TabPagesGroup)
  public:
    int index = -1;
    int lastIndex = -1;
    std::vector<platform::Ref<platform::LayoutRect>> m_PageChildren;
    float AlphaSpeed = 0;

    int Index() const { return index; }
    void SetIndex(int value);
    // The page at index, or null when the index names none.
    platform::LayoutRect* CurrentPage() const;
    // Start-up: the page list, the instant switch, then the change step.
    void InitPages();
    void GetAllChildren();
    // Every page active exactly when it is the one at index; lastIndex becomes index.
    void UpdatePagesState();

  protected:
    void Start() override;

  private:
    void IndexChanged();
    platform::Task CrossFade();
    platform::LayoutRect* PageAt(int i) const;

    platform::CoroutineHandle fading_;
};

}  // namespace VelkStandardExt::HUD
