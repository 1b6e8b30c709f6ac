/*
 * Drives the pager in a test scene with a scroll view, a tab group and buttons, and checks page
 * counts, labels, offsets and button states. Build wires everything and runs one frame; a test
 * with pages then calls Settle, because the pager first animates to page 0. The usual strip is ten
 * items of 100 in a view of 400: content 1000, travel 600, three pages.
 */
#include "signs/scroll_view_pager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "lib/hud/tween_components.h"
#include "lib/localize/localization.h"
#include "lib/theme/style_theme.h"
#include "platform/interface_test_scene.h"
#include "platform/reading_direction.h"
#include "platform/resources.h"
#include "platform/scroll_view.h"
#include "platform/text.h"

namespace {

using platform::SceneObject;
using platform::testing::InterfaceScene;

// A 400-wide strip of items of the given width, laid out by hand, and its pager.
struct Pager : testing::Test {
    InterfaceScene ui;
    SceneObject* root = nullptr;
    platform::LayoutRect* content = nullptr;
    platform::ScrollView* view = nullptr;
    ScrollViewPager* pager = nullptr;
    VelkStandardExt::HUD::TabButtonsGroup* pages = nullptr;
    platform::Button *next = nullptr, *prev = nullptr;

    void SetUp() override {
        ASSERT_TRUE(platform::Resources::Init(MIRELUNE_ASSETS_DIR).ok());
        // The page buttons' theme styles, as the application links them in.
        (void)VelkStandardExt::Theme::StyleTheme::StaticType();
        // The language store sets the direction when it is first read; the strip is
        // authored right to left.
        (void)VelkStandardExt::Localize::Localization::Instance().CurrentLanguage();
        platform::InterfaceDirection::Set(platform::ReadingDirection::RightToLeft);
    }
    void TearDown() override {
        // The direction is shared by the whole process, so it is put back for the tests that
        // follow.
        platform::InterfaceDirection::Set(platform::ReadingDirection::LeftToRight);
    }

    void Build(int items, float itemWidth) {
        root = SceneObject::Create("Root", ui.canvas);
        // Inactive until the references are set, since the pager's Start adds its listeners only
        // to those it finds.
        root->SetActive(false);
        SceneObject* strip = ui.Box("Strip", root, 100, 100, 400, 60);
        SceneObject* inner = SceneObject::Create("Content", strip);
        content = InterfaceScene::Place(inner, 0, 0, items * itemWidth, 60);
        for (int i = 0; i < items; ++i) ui.Box("Item", inner, i * itemWidth, 0, itemWidth, 60);
        view = strip->AddComponent<platform::ScrollView>();
        view->content.Reset(content);
        view->vertical = false;
        view->movementType = platform::MovementType::Clamped;
        // Without inertia, the content moves only by the pager's tween or by the test itself.
        view->inertia = false;

        SceneObject* bar = ui.Box("Pager", root, 100, 20, 400, 30);
        SceneObject* group = ui.Box("Pages", bar, 100, 0, 200, 30);
        pages = group->AddComponent<VelkStandardExt::HUD::TabButtonsGroup>();
        next = ui.Box("Next", bar, 0, 0, 40, 30)->AddComponent<platform::Button>();
        prev = ui.Box("Prev", bar, 360, 0, 40, 30)->AddComponent<platform::Button>();
        pager = bar->AddComponent<ScrollViewPager>();
        pager->scrollview.Reset(view);
        pager->pageItemTemplate = "Item - SignPage";
        pager->itemWidth = 40;
        pager->itemsRoot.Reset(pages);
        pager->nextBtn.Reset(next);
        pager->prevBtn.Reset(prev);
        root->SetActive(true);
        // Lets the pager start and measure; if there are pages, the tween to page 0 is now under
        // way.
        ui.Frame();
    }
    void Settle() {
        // The cap keeps a tween that never ends from hanging the run; the loop then gives up
        // quietly and the position checks that follow have to catch it.
        for (int i = 0; i < 120 && pager->scrolling(); ++i) ui.Frame();  // frame cap
    }
    std::vector<std::string> PageLabels() const {
        std::vector<std::string> labels;
        for (const auto& child : pages->gameObject().children())
            if (!child->IsDestroyed())
                labels.push_back(child->GetComponentInChildren<platform::Text>(true)->text);
        return labels;
    }
    // The page buttons' labels as they stand on screen, from left to right.
    std::string PagesFromTheLeft() {
        ui.Frame();
        std::vector<std::pair<float, std::string>> placed;
        for (const auto& child : pages->gameObject().children())
            if (!child->IsDestroyed())
                placed.emplace_back(
                    child->GetComponent<platform::LayoutRect>()->GetWorldCorners()[0].x,
                    child->GetComponentInChildren<platform::Text>(true)->text);
        // Pairs sort by x first, so the labels come out in screen order whatever the order of the
        // children.
        std::sort(placed.begin(), placed.end());
        std::string out;
        for (const auto& [x, label] : placed) out += label;
        return out;
    }
};

TEST_F(Pager, ContentNarrowerThanTheViewHasNoPages) {
    // Content 300 in a view of 400: no pages at all rather than a single one, so no page button is
    // made.
    Build(3, 100);
    EXPECT_EQ(pager->PagesCount(), 0);
    EXPECT_TRUE(PageLabels().empty());
    EXPECT_FALSE(next->interactable);
    EXPECT_FALSE(prev->interactable);
}

TEST_F(Pager, PagesStartAtTheRightEndAndStepWithTheButtons) {
    Build(10, 100);  // 2.5 views
    Settle();
    EXPECT_EQ(pager->PagesCount(), 3);
    EXPECT_EQ(PageLabels(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(pager->PageIndex(), 0);
    // Page 0 of a right-to-left row: 1000 × 0 − 600.
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -600);
    EXPECT_FALSE(prev->interactable);
    EXPECT_TRUE(next->interactable);

    next->onClick.Invoke();
    EXPECT_EQ(pages->Index(), 1);
    EXPECT_TRUE(pager->scrolling());
    Settle();
    // Page 1 starts a third of the way along the content, 333.33 − 600 = −266.67, not one view
    // width further on.
    EXPECT_NEAR(content->anchoredPosition.x, 1000.0f / 3 - 600, 0.01);
    EXPECT_TRUE(prev->interactable);

    next->onClick.Invoke();
    Settle();
    // Page 2 works out at 666.67 − 600 = 66.67 and is clamped to 0.
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0);  // the last page shows the left end
    EXPECT_FALSE(next->interactable);
    // On the last page nextPage changes nothing, as 2 < 3 − 1 is false: the pages do not wrap
    // around.
    next->onClick.Invoke();
    EXPECT_EQ(pages->Index(), 2);

    prev->onClick.Invoke();
    // Needs no Settle: the group's index changes at the click, ahead of the animation.
    EXPECT_EQ(pages->Index(), 1);
}

TEST_F(Pager, PagesReadInTheInterfacesDirection) {
    Build(10, 100);
    Settle();
    // Page 1 stands at the right edge, so reading from the left gives the reverse order.
    EXPECT_EQ(PagesFromTheLeft(), "321");
    platform::InterfaceDirection::Set(platform::ReadingDirection::LeftToRight);
    ui.Frame();
    EXPECT_EQ(PagesFromTheLeft(), "123");  // the same count, placed again
    // Hides the first pager; Build then points the fixture's members at a second one, made with
    // the new direction in force.
    root->SetActive(false);
    Build(10, 100);
    Settle();
    EXPECT_EQ(PagesFromTheLeft(), "123");
    EXPECT_EQ(pager->PageIndex(), 0);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0);  // the first page shows the left end
    next->onClick.Invoke();
    Settle();
    // The mirror image of −266.67 within a travel of 600: −600 + 266.67 = −333.33.
    EXPECT_NEAR(content->anchoredPosition.x, -1000.0f / 3, 0.01);
    pager->ScrollToItem(8);
    Settle();
    // Item 8 would need −800, beyond the strip's end at −600.
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -600);  // clamped at the right end
}

TEST_F(Pager, DraggingMovesThePageGroupWithoutAnAnimation) {
    Build(10, 100);
    Settle();
    // Moves the content through the scroll view, so the change arrives by the value listener. At x
    // = 0 the page is (1200 + 0 − 400) / 400 = 2.
    view->SetHorizontalNormalizedPosition(0);  // as a drag to the left end leaves it
    ui.Frame();
    EXPECT_EQ(pages->Index(), 2);
    EXPECT_EQ(pager->PageIndex(), 2);
    // A tween here would mean that the page change had been taken for a request to scroll.
    EXPECT_FALSE(pager->scrolling());
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0);
}

TEST_F(Pager, MeasuringWaitsForTheAnimationUnlessTheItemsChange) {
    Build(10, 100);
    Settle();
    pager->nextPage();
    ASSERT_TRUE(pager->scrolling());
    // The width doubles but there are still ten items, so the pager keeps the old width while its
    // tween runs.
    content->sizeDelta.x = 2000;
    ui.Frame();
    EXPECT_FLOAT_EQ(pager->contentWidth, 1000);
    // The eleventh item forces a new measurement in mid-animation: 2000 / 400 gives 5 pages.
    ui.Box("Item", &content->gameObject(), 1000, 0, 100, 60);
    ui.Frame();
    EXPECT_FLOAT_EQ(pager->contentWidth, 2000);
    EXPECT_EQ(pager->PagesCount(), 5);
}

TEST_F(Pager, ScrollToItemBringsTheItemToTheRightEdgeOfTheView) {
    Build(10, 100);
    Settle();
    pager->ScrollToItem(6);
    Settle();
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0);  // clamped: 600 − 600
    pager->ScrollToItem(1);
    Settle();
    // Item 1 begins a tenth of the way along: 100 − 600 = −500, within the travel and so not
    // clamped.
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -500);
}

TEST_F(Pager, ScrollToItemDoesNothingWhileAnItemIsWiderThanTheView) {
    Build(2, 600);
    Settle();
    // 400 / 600 truncates to 0 whole items, the condition that makes ScrollToItem return early.
    ASSERT_EQ(pager->screenMaxItems, 0);
    const float before = content->anchoredPosition.x;
    pager->ScrollToItem(1);
    EXPECT_FALSE(pager->scrolling());
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, before);
}

}  // namespace
