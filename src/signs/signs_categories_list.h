// The vertical list of category buttons of the sign library, and the caption naming the sign
// being played. Its tab-button group is the viewer's category selection.
#pragma once

#include <string>

#include "lib/hud/tab_buttons_group.h"
#include "lib/hud/tween_components.h"
#include "platform/behaviour.h"
#include "platform/layout_rect.h"
#include "platform/scroll_view.h"
#include "platform/text.h"

class SignsCategoriesList : public platform::Behaviour {
    MIRELUNE_COMPONENT(SignsCategoriesList)
  public:
    platform::Ref<platform::Text> questionLabel;
    // The player's video surface; screen readers name it by the sign the caption names.
    platform::Ref<platform::Graphic> videoSurface;
    float itemHeight = 30;
    platform::Ref<platform::LayoutRect> itemsRoot;
    platform::Ref<VelkStandardExt::HUD::TabButtonsGroup> categoryGroup;
    platform::Ref<platform::SceneObject> questionGroup;  // the panel that holds the caption
    std::string categoryTemplate;
    platform::Ref<platform::ScrollView> scrollview;
    float contentHeight = 1;
    float viewHeight = 1;
    float scrollMax = 0;

    platform::Task MakeCategoryList();
    void SetItemIndex(const std::string& signVideoPath);
    void onCategoryChanged(int itemIndex);
    void _scrollToItem(int itemIndex);
    // The content offset that brings button i into view.
    float calculateScroll(int itemIndex) const;
    void _offsetTo(float offset);
    void UpdatePages();
    int itemsCount() const;

    // The caption for a sign and its category, already in the interface language.
    static std::string Caption(const std::string& signName, const std::string& categoryName);

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    platform::CoroutineHandle building_;
    platform::Ref<TweenAnchoredPosition> scrollTweenLocalPosition;
};
