/*
 * Drives the interface controls with simulated presses, drags and taps, and checks their values,
 * notifications and layout. Each test builds its own scene, places boxes by their bottom-left
 * corner with y up, and sends pointer positions in the same space. Expected values follow from
 * where the pointer falls within a control's rectangle, or from how far the content can scroll.
 * The scroll tests share a fixture whose content is 400 units taller than its viewport.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/accessible_name.h"
#include "platform/button.h"
#include "platform/interface_test_scene.h"
#include "platform/scroll_view.h"
#include "platform/scrollbar.h"
#include "platform/slider.h"
#include "platform/text.h"
#include "platform/toggle.h"

using namespace platform;
using platform::testing::InterfaceScene;

TEST(SliderTest, PressAndDragSetTheValueAlongTheSlider) {
    InterfaceScene s;
    auto* o = s.Box("Slider", nullptr, 100, 100, 200, 20);
    auto* slider = o->AddComponent<Slider>();
    auto* fillArea = SceneObject::Create("Fill Area", o)->AddComponent<LayoutRect>();
    fillArea->Stretch();
    auto* fill = s.Box("Fill", &fillArea->gameObject(), 0, 0, 0, 0)->GetComponent<LayoutRect>();
    // With no size of its own, the fill is only as wide as the slider's value makes it: 200 at the
    // maximum and 0 at the minimum.
    fill->sizeDelta = {0, 0};
    slider->fillRect = fill;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    s.Down({150, 110});  // a quarter along: 2.5, rounded half to even
    EXPECT_EQ(slider->Value(), 2);
    // x = 250 is three quarters along, 7.5, which rounds to the even 8. Together with 2.5 giving 2
    // above, this tells half-to-even from always rounding up or down.
    s.DragTo({150, 110}, {250, 110});
    EXPECT_EQ(slider->Value(), 8);     // 7.5 → 8
    s.DragTo({250, 110}, {900, 110});  // past the end
    EXPECT_EQ(slider->Value(), 10);
    s.Up({900, 110});
    EXPECT_EQ(seen.front(), 2);
    EXPECT_EQ(seen.back(), 10);
    // Several pointer positions can round to the same whole number, so a drag must notify on a
    // changed value and not on each move.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_NE(seen[i], seen[i - 1]) << "notified without a change";
    EXPECT_NEAR(fill->worldRect().width, 200, 1e-3);

    size_t notified = seen.size();
    // Rounding still applies on the silent path; only the notification is left out.
    slider->SetValueWithoutNotify(3.4f);
    EXPECT_EQ(slider->Value(), 3);
    slider->SetValue(-5);
    EXPECT_EQ(slider->Value(), 0);
    // Only SetValue(-5) notified, after clamping to 0; the silent change to 3 added nothing.
    EXPECT_EQ(seen.size(), notified + 1);
    s.Frame();
    EXPECT_NEAR(fill->worldRect().width, 0, 1e-3);
}

TEST(SliderTest, ReversedAndVerticalDirections) {
    struct Case {
        SliderDirection direction;
        Vector2 press;
        float value;
    };
    // Slider at (100, 100), 200 × 200; values 0..1.
    const Case cases[] = {
        {SliderDirection::LeftToRight, {150, 150}, 0.25f},
        {SliderDirection::RightToLeft, {150, 150}, 0.75f},
        {SliderDirection::BottomToTop, {150, 250}, 0.75f},
        {SliderDirection::TopToBottom, {150, 250}, 0.25f},
    };
    // A new scene for each direction, so the slider starts from its default value and not from the
    // previous tap.
    for (const auto& c : cases) {
        InterfaceScene s;
        auto* slider = s.Box("Slider", nullptr, 100, 100, 200, 200)->AddComponent<Slider>();
        slider->direction = c.direction;
        s.Tap(c.press);
        // The horizontal presses are 50 of 200 along x, so 0.25, or 0.75 reversed. The vertical
        // ones are 150 of 200 up, so 0.75 from the bottom and 0.25 from the top.
        EXPECT_NEAR(slider->Value(), c.value, 1e-4) << static_cast<int>(c.direction);
    }
}

namespace {

// A 200 × 200 viewport at (100, 100) over a 200 × 600 content pinned to its top.
struct ScrollScene : InterfaceScene {
    ScrollView* scroll = nullptr;
    LayoutRect* content = nullptr;
    int clicks = 0;
    // Leaves the content's top at the viewport's top, y = 300, so that it spans -300 to 300.
    // Scrolling to the end raises it by 600 - 200 = 400, to a top of 700.
    ScrollScene(MovementType type) {
        auto* view = Box("Scroll View", nullptr, 100, 100, 200, 200);
        scroll = view->AddComponent<ScrollView>();
        auto* c = Box("Content", view, 0, 0, 200, 600);
        content = c->GetComponent<LayoutRect>();
        // Anchor and pivot both at the top left make the anchored position an offset from the
        // viewport's top-left corner, with zero meaning unscrolled.
        content->anchorMin = content->anchorMax = {0, 1};
        content->pivot = {0, 1};
        content->anchoredPosition = {0, 0};
        auto* button = Box("Row", c, 0, -50, 200, 50)->AddComponent<Button>();
        // The listener keeps a pointer to this scene, so the scene must stay where it was built.
        button->onClick.AddListener([this] { ++clicks; });
        button->GetComponent<LayoutRect>()->anchorMin =
            button->GetComponent<LayoutRect>()->anchorMax = {0, 1};
        scroll->content = content;
        scroll->horizontal = false;
        scroll->movementType = type;
        // Without inertia the content does not glide on after a release, so positions depend on
        // the drag alone or on the elastic spring.
        scroll->inertia = false;
    }
    // y points up, so the top edge is YMax, and it grows as the view moves further down the
    // content.
    float contentTop() const { return content->worldRect().YMax(); }
    void Settle() {
        for (int i = 0; i < 600; ++i) Frame();  // frame cap: ten seconds
    }
};

}  // namespace

TEST(ScrollViewTest, ClampedContentStopsAtItsEdges) {
    ScrollScene s(MovementType::Clamped);
    s.Frame();
    EXPECT_NEAR(s.scroll->verticalNormalizedPosition(), 1, 1e-4);  // at the top
    s.Down({200, 150});
    s.DragTo({200, 150}, {200, 250});  // pull up by 100: shows further down
    EXPECT_NEAR(s.contentTop(), 400, 1e-3);
    // 100 of the 400 scrollable units are used, and 1 is the top, so the position is 1 - 100 / 400
    // = 0.75.
    EXPECT_NEAR(s.scroll->verticalNormalizedPosition(), 0.75f, 1e-4);
    s.DragTo({200, 250}, {200, 1000});  // far past the bottom end
    s.Up({200, 1000});
    // At the bottom end the content's lower edge meets the viewport's lower edge at y = 100 and
    // goes no further.
    EXPECT_NEAR(s.content->worldRect().y, 100, 1e-3);
    EXPECT_NEAR(s.scroll->verticalNormalizedPosition(), 0, 1e-4);
    s.Down({200, 250});
    s.DragTo({200, 250}, {200, -600});  // far past the top end
    s.Up({200, -600});
    EXPECT_NEAR(s.contentTop(), 300, 1e-3);
    EXPECT_EQ(s.clicks, 0) << "a drag that started on a row must not click it";
}

TEST(ScrollViewTest, ElasticContentStretchesAndSpringsBack) {
    ScrollScene s(MovementType::Elastic);
    s.Down({200, 250});
    s.DragTo({200, 250}, {200, 150});  // pull down at the top: 100 past the edge
    // How far the content's top hangs below the viewport's top. It must be more than 0, since
    // elastic content gives way, yet less than the 100 the pointer moved, since it resists.
    float stretched = 300 - s.contentTop();
    EXPECT_GT(stretched, 0);
    EXPECT_LT(stretched, 100);
    s.Up({200, 150});
    s.Settle();
    // The tolerance is wider than elsewhere because the spring only has to come close to rest
    // within the settling time.
    EXPECT_NEAR(s.contentTop(), 300, 0.5);
}

TEST(ScrollViewTest, NormalizedPositionAndScrollbarFollowEachOther) {
    ScrollScene s(MovementType::Clamped);
    auto* barObject = s.Box("Scrollbar", nullptr, 300, 100, 20, 200);
    auto* area = SceneObject::Create("Sliding Area", barObject)->AddComponent<LayoutRect>();
    area->Stretch();
    auto* handle = s.Box("Handle", &area->gameObject(), 0, 0, 0, 0)->GetComponent<LayoutRect>();
    handle->sizeDelta = {0, 0};
    auto* bar = barObject->AddComponent<Scrollbar>();
    bar->handleRect = handle;
    // Puts the bar's value 1 at the top, matching the normalized position, where 1 is also the
    // top.
    bar->direction = SliderDirection::BottomToTop;
    s.scroll->verticalScrollbar = bar;
    s.scroll->SetVerticalNormalizedPosition(0.5f);
    s.Frame();
    // Halfway is 200 of the 400 units, so the top rises from 300 to 500. The handle's size is the
    // visible share, 200 / 600.
    EXPECT_NEAR(s.contentTop(), 500, 1e-3);
    EXPECT_NEAR(bar->size, 1.f / 3, 1e-4);
    EXPECT_NEAR(bar->Value(), 0.5f, 1e-4);
    bar->SetValue(0);
    // No frame runs in between, so the bar must move the content as soon as its value is set.
    EXPECT_NEAR(s.content->worldRect().y, 100, 1e-3);
}

TEST(ToggleTest, ClickFlipsAndShowsTheCheckmark) {
    InterfaceScene s;
    auto* o = s.Box("Toggle", nullptr, 0, 0, 50, 50);
    auto* toggle = o->AddComponent<Toggle>();
    auto* mark = s.Box("Checkmark", o, 0, 0, 50, 50)->GetComponent<Image>();
    // The mark lies over the whole toggle and would otherwise be the first graphic the pointer
    // meets.
    mark->raycastTarget = false;
    toggle->checkmark = mark;
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    s.Tap({25, 25});
    s.Tap({25, 25});
    // The toggle starts off, so the first tap reports true and the second false, which also hides
    // the mark.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(mark->enabled());
}

TEST(AccessibleNameTest, ASetNameWinsAndAControlFallsBackToItsLabel) {
    InterfaceScene s;
    auto label = [&](SceneObject* control, const char* text) {
        // The extra level means the text is not a direct child, so the search for a label has to
        // go deeper than one step.
        SceneObject* holder = s.Box("Holder", control, 0, 0, 10, 10);  // a label below a mark
        SceneObject::Create("Text", holder)->AddComponent<Text>()->text = text;
    };
    auto* button = s.Box("Button", nullptr, 0, 0, 50, 50);
    button->AddComponent<Button>();
    label(button, "Replay");
    auto* toggle = s.Box("Toggle", nullptr, 0, 0, 50, 50);
    toggle->AddComponent<Toggle>();
    label(toggle, "0.5×");
    auto* named = s.Box("Named", nullptr, 0, 0, 50, 50);
    named->AddComponent<Toggle>();
    // The name is set on the image, not on the toggle, and must still win over the label added
    // next.
    named->GetComponent<Image>()->accessibleName = "Half speed";
    label(named, "0.5×");
    auto* surface = s.Box("Surface", nullptr, 0, 0, 50, 50);
    surface->GetComponent<Image>()->accessibleName = "واحد";
    // Has a text below it but no control and no set name, so the text must not be used.
    auto* picture = s.Box("Picture", nullptr, 0, 0, 50, 50);
    label(picture, "not a control");

    struct Case {
        SceneObject* object;
        std::string name;
    } const cases[] = {
        {button, "Replay"}, {toggle, "0.5×"}, {named, "Half speed"},
        {surface, "واحد"},  {picture, ""},  // a graphic without a name is not spoken
    };
    for (const Case& c : cases) EXPECT_EQ(AccessibleName(*c.object), c.name) << c.object->name();
}
