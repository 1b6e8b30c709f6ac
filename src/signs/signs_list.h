// The horizontal strip of sign buttons of the selected category. Its tab-button group is
// the viewer's sign selection, so a tapped button plays that sign.
#pragma once

#include <string>

#include "lib/hud/tab_buttons_group.h"
#include "platform/behaviour.h"
#include "platform/scroll_view.h"
#include "signs/videos_subject.h"

class SignsList : public platform::Behaviour {
    MIRELUNE_COMPONENT(SignsList)
  public:
    platform::Ref<VelkStandardExt::HUD::TabButtonsGroup> signsListRoot;
    std::string signItemTemplate;
    platform::Ref<platform::ScrollView> scrollRect;
    float itemWidth = 30;
    // The viewer's category selection, which names the subject the strip shows.
    platform::Ref<VelkStandardExt::HUD::TabButtonsGroup> categoriesGroup;

    void MakeSignsList();
    // One sign back, over the start of a category into the one before it.
    void PreviousSign();

  private:
    platform::Task EmakeSignsList();
    const VideosSubject* subject(int categoryIndex) const;
    void BuildRows(const VideosSubject& shown);

    platform::CoroutineHandle building_;
};
