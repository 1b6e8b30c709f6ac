/*
 * Measures the strip on each update, splits it into pages and keeps the page index, the tab
 * group's index and the content's offset in step. A page chosen through a button or the group
 * reaches SetPageIndex, which starts a tween towards its offset. A scroll runs the other way, from
 * offset to group index to page index, with internalChange set so that no tween answers it. A new
 * page count or reading direction rebuilds the page buttons and returns to page 0.
 */
#include "signs/scroll_view_pager.h"

#include "lib/hud/tween_components.h"
#include "platform/layout_rect.h"
#include "platform/reading_direction.h"
#include "signs/list_rows.h"

using VelkStandardExt::HUD::TabButtonsGroup;

MIRELUNE_REGISTER(ScrollViewPager, "ScrollViewPager", platform::Behaviour,
                  t.Field("scrollview", &ScrollViewPager::scrollview);
                  t.Field("pageItemTemplate", &ScrollViewPager::pageItemTemplate);
                  t.Field("itemWidth", &ScrollViewPager::itemWidth);
                  t.Field("itemsRoot", &ScrollViewPager::itemsRoot);
                  t.Field("nextBtn", &ScrollViewPager::nextBtn);
                  t.Field("prevBtn", &ScrollViewPager::prevBtn);
                  t.Operation("ScrollToItem", &ScrollViewPager::ScrollToItem);
                  t.Operation("PageIndex", &ScrollViewPager::SetPageIndex);
                  t.Operation("nextPage", &ScrollViewPager::nextPage);
                  t.Operation("prevPage", &ScrollViewPager::prevPage);)

namespace {

float Width(const platform::LayoutRect* rect) { return rect ? rect->rect().width : 0; }

}  // namespace

platform::LayoutRect* ScrollViewPager::content() const {
    return scrollview ? scrollview->content.get() : nullptr;
}

int ScrollViewPager::itemsCount() const {
    platform::LayoutRect* rect = content();
    return rect ? list_rows::Count(rect->gameObject()) : 0;
}

PageMaths ScrollViewPager::maths() const {
    return {contentWidth, viewWidth, lastItemsCount, platform::InterfaceDirection::RightToLeft()};
}

bool ScrollViewPager::scrolling() const {
    return scrollTweenLocalPosition && scrollTweenLocalPosition->enabled();
}

// The group's selection is the one to step from when there is a group; pageIndex stands in without
// one.
int ScrollViewPager::groupIndex() const { return itemsRoot ? itemsRoot->Index() : pageIndex; }

void ScrollViewPager::Start() {
    if (scrollview)
        scrollListener_ = scrollview->onValueChanged.AddListener(
            [this](platform::Vector2) { UpdateTabGroupIndex(); });
    if (itemsRoot)
        groupListener_ = itemsRoot->onIndexChanged.AddListener([this](int x) {
            if (x != pageIndex) SetPageIndex(x);
        });
    if (nextBtn) nextBtn->onClick.AddListener([this] { nextPage(); });
    if (prevBtn) prevBtn->onClick.AddListener([this] { prevPage(); });
    UpdatePages();
}

void ScrollViewPager::OnDestroy() {
    if (scrollview) scrollview->onValueChanged.RemoveListener(scrollListener_);
    if (itemsRoot) itemsRoot->onIndexChanged.RemoveListener(groupListener_);
}

void ScrollViewPager::Update() { UpdatePages(); }

void ScrollViewPager::UpdatePages() {
    const int count = itemsCount();
    // A running tween keeps the measurements it started from, so a resize cannot change the pages
    // under it. A different number of items is measured at once.
    if (scrolling() && count == lastItemsCount) return;
    if (count == 0) {
        lastItemsCount = 0;
        SetPagesCount(0);
        return;
    }
    platform::LayoutRect* view = nullptr;
    if (scrollview)
        view = scrollview->viewport ? scrollview->viewport.get()
                                    : scrollview->gameObject().GetComponent<platform::LayoutRect>();
    viewWidth = Width(view);
    contentWidth = Width(content());
    lastItemsCount = count;
    const PageMaths m = maths();
    scrollMax = m.scrollMax();
    itemScreenWidth = m.itemScreenWidth();
    screenMaxItems = m.screenMaxItems();
    SetPagesCount(m.pagesCount());
}

// pagesCount starts at −1, so the first call gets through even with 0 pages and sets the buttons'
// state.
void ScrollViewPager::SetPagesCount(int value) {
    // The same count in the other direction still needs its buttons placed again.
    if (value == pagesCount && buttonsRightToLeft_ == platform::InterfaceDirection::RightToLeft())
        return;
    pagesCount = value;
    UpdatePagesBtns();
    if (pageIndex != 0) SetPageIndex(0);
}

void ScrollViewPager::SetPageIndex(int value) {
    if (value == pageIndex) return;
    // Stored before the group is told: the group's listener compares against it, and an old value
    // would send the change round again.
    pageIndex = value;
    // The group follows without sending the change back here (its handler sees no change).
    if (itemsRoot && itemsRoot->Index() != value) itemsRoot->SetIndex(value);
    ScrollToPagaeIndex();
}

void ScrollViewPager::ScrollToPagaeIndex() {
    UpdateBtns();
    // Under internalChange the page was derived from the offset, and a tween would pull the
    // content away from where the user left it.
    if (internalChange || pagesCount <= 0) return;
    _offsetTo(maths().PageOffset(pageIndex, pagesCount));
}

void ScrollViewPager::ScrollToItem(int itemIndex) {
    // Zero means that no whole item fits the view, or that nothing has been measured yet.
    if (screenMaxItems <= 0) return;
    _scrollToItem(itemIndex);
    UpdateBtns();
}

void ScrollViewPager::_scrollToItem(int itemIndex) { _offsetTo(maths().ItemOffset(itemIndex)); }

void ScrollViewPager::_offsetTo(float offset) {
    platform::LayoutRect* rect = content();
    if (!rect) return;
    platform::Vector2 to = rect->anchoredPosition;
    // Page offsets can overshoot: content 1000 and view 400 put page 2 of 3 at 667 − 600 = 67,
    // which is brought back to 0. The y position is kept.
    to.x = maths().Clamp(offset);
    auto* tween = TweenAnchoredPosition::Begin(rect->gameObject(), 1, to);
    tween->method = platform::EaseType::EaseInOut;
    scrollTweenLocalPosition.Reset(tween);
}

void ScrollViewPager::UpdateTabGroupIndex() {
    platform::LayoutRect* rect = content();
    if (pagesCount <= 1 || !itemsRoot || !rect) return;
    // The flag covers the group's listener, which runs inside SetIndex and calls SetPageIndex.
    internalChange = true;
    itemsRoot->SetIndex(maths().PageUnder(rect->anchoredPosition.x, pagesCount));
    internalChange = false;
}

void ScrollViewPager::nextPage() {
    const int index = groupIndex();
    if (index < pagesCount - 1) {
        // With a group, the step goes through it and its listener updates pageIndex and scrolls;
        // calling SetPageIndex is for a pager without one.
        if (itemsRoot)
            itemsRoot->SetIndex(index + 1);
        else
            SetPageIndex(index + 1);
    }
    UpdateBtns();
}

void ScrollViewPager::prevPage() {
    const int index = groupIndex();
    if (index > 0) {
        if (itemsRoot)
            itemsRoot->SetIndex(index - 1);
        else
            SetPageIndex(index - 1);
    }
    UpdateBtns();
}

void ScrollViewPager::UpdateBtns() {
    const int index = groupIndex();
    if (prevBtn) prevBtn->SetInteractable(index > 0 && pagesCount > 1);
    if (nextBtn) nextBtn->SetInteractable(index < pagesCount - 1 && pagesCount > 1);
}

void ScrollViewPager::UpdatePagesBtns() {
    // Recorded even without a group; otherwise SetPagesCount would see a changed direction on each
    // update and rebuild again.
    buttonsRightToLeft_ = platform::InterfaceDirection::RightToLeft();
    if (itemsRoot) {
        platform::SceneObject& root = itemsRoot->gameObject();
        list_rows::Clear(root);
        for (int k = 0; k < pagesCount; ++k) {
            platform::SceneObject* page = list_rows::Add(pageItemTemplate, root);
            // The pages share one template, so the first failure ends the loop with a single log
            // line.
            if (!page) break;
            page->SetName("Page " + std::to_string(k + 1));
            list_rows::PlaceAcross(*page, k, itemWidth);
            if (platform::Text* label = list_rows::Label(*page))
                label->SetText(std::to_string(k + 1));
            // Widened row by row, so the width fits the buttons made even if the loop breaks off:
            // three at 30 make 90.
            list_rows::SetWidth(root, itemWidth * static_cast<float>(list_rows::Count(root)));
        }
        itemsRoot->GetAllChildren();
        itemsRoot->UpdateBtnsState();
    }
    UpdateBtns();
}
