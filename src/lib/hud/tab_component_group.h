// TabComponentGroup<T>: the common base of groups that keep one of their children selected. It
// keeps the index and the child list; what a change does is up to the group.
#pragma once

#include <vector>

#include "platform/behaviour.h"
#include "platform/ref.h"

namespace VelkStandardExt::HUD {

template <class T>
class TabComponentGroup : public platform::Behaviour {
  public:
    int index = -1;
    std::vector<platform::Ref<T>> m_Children;

    int Index() const { return index; }
    void SetIndex(int value) {
        if (value == index) return;
        index = value;
        IndexChanged();
    }
    bool isValidIndex(int val) const {
        return val >= 0 && val < static_cast<int>(m_Children.size());
    }

  protected:
    virtual void IndexChanged() { UpdatePagesState(); }
    virtual void UpdatePagesState() {}
};

}  // namespace VelkStandardExt::HUD
