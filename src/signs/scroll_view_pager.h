// Turns a horizontal scroll view into pages: numbered page buttons (a tab-button group) and
// next and previous buttons follow the scroll position, and a page or an item can be
// scrolled into view with an animation. Page 0 is the right end of the content, where a
// right-to-left row of items begins.
#pragma once

#include <array>
#include <string>

#include "lib/hud/tab_buttons_group.h"
#include "lib/hud/tween_components.h"
#include "platform/behaviour.h"
#include "platform/button.h"
#include "platform/scroll_view.h"
#include "signs/page_maths.h"

class ScrollViewPager : public platform::Behaviour {
    MIRELUNE_COMPONENT(ScrollViewPager)
  public:
    platform::Ref<platform::ScrollView> scrollview;
    std::string pageItemTemplate;  // one page button, with a text among its children
    float itemWidth = 30;
    platform::Ref<VelkStandardExt::HUD::TabButtonsGroup> itemsRoot;  // optional
    platform::Ref<platform::Button> nextBtn, prevBtn;                // optional
    int pagesCount = -1;
    int pageIndex = -1;
    bool internalChange = false;
    float contentWidth = 1;
    float viewWidth = 1;
    float itemScreenWidth = 0;
    float scrollMax = 0;
    int screenMaxItems = 0;
    int lastItemsCount = -1;

    int itemsCount() const;
    int PagesCount() const { return pagesCount; }
    void SetPagesCount(int value);
    int PageIndex() const { return pageIndex; }
    void SetPageIndex(int value);
    void ScrollToItem(int itemIndex);
    void nextPage();
    void prevPage();

    void UpdatePages();
    void UpdateTabGroupIndex();
    void UpdateBtns();
    void UpdatePagesBtns();
    void ScrollToPagaeIndex();
    bool scrolling() const;

  protected:
    void Start() override;
    void OnDestroy() override;
    void Update() override;

  private:
    PageMaths maths() const;
    platform::LayoutRect* content() const;
    void _scrollToItem(int itemIndex);
    void _offsetTo(float offset);
    int groupIndex() const;

    platform::Ref<TweenAnchoredPosition> scrollTweenLocalPosition;
    platform::ListenerId scrollListener_ = 0, groupListener_ = 0;
    bool buttonsRightToLeft_ = false;  // the direction the page buttons were placed in
};
