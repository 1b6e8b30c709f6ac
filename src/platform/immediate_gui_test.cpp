/*
 * Runs a small two-button tool in a test scene, above an interface button that fills the area
 * behind it. Pointer events are queued and frames run, and three counters then tell who got the
 * click: the first tool button, the second, or the interface below.
 */
#include "platform/immediate_gui.h"

#include <gtest/gtest.h>

#include "platform/behaviour.h"
#include "platform/button.h"
#include "platform/interface_test_scene.h"

using namespace platform;
using platform::testing::InterfaceScene;

namespace {

// Two stacked buttons from (10, 10) in screen pixels; the second can be disabled.
struct Tool : Behaviour {
    bool secondEnabled = true;
    int first = 0, second = 0;
    void OnGUI(const GuiEvent& e) override {
        ImmediateGui::BeginVertical(e, {10, 10, 200, 0});
        if (ImmediateGui::Button(e, "First")) ++first;
        if (ImmediateGui::Button(e, "Second", secondEnabled)) ++second;
        ImmediateGui::EndVertical(e);
    }
};

// The scene is declared first because the members after it create their objects in it.
struct ImmediateGuiTest : ::testing::Test {
    InterfaceScene s;
    Tool* tool = SceneObject::Create("Tool")->AddComponent<Tool>();
    // An interface button under the whole tool area.
    SceneObject* below = s.Box("Below", nullptr, 0, 0, 1280, 720);
    Button* button = below->AddComponent<Button>();
    int belowClicks = 0;

    ImmediateGuiTest() {
        // The button state is static and would otherwise carry over from an earlier test.
        ImmediateGui::Reset();
        button->onClick.AddListener([this] { ++belowClicks; });
        // Runs a first layout pass, so that the buttons have rectangles before a test presses
        // them.
        s.Frame();
    }
    ~ImmediateGuiTest() override { ImmediateGui::Reset(); }
};

TEST_F(ImmediateGuiTest, ButtonsStackDownwardsInTheirArea) {
    const auto& buttons = ImmediateGui::Buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].rect.y, 10);
    EXPECT_EQ(buttons[1].rect.y, 10 + ImmediateGui::kButtonHeight + ImmediateGui::kSpacing);
    EXPECT_EQ(buttons[1].rect.width, 200);
}

TEST_F(ImmediateGuiTest, PressAndReleaseOnAButtonClicksItOnce) {
    // The buttons cover x 10 to 210, the first y 10 to 42 and the second y 46 to 78.
    struct Case {
        const char* name;
        Vector2 down, up;
        bool secondEnabled;
        int first, second, below;
    } cases[] = {
        {"on the first", {50, 20}, {60, 25}, true, 1, 0, 0},
        {"on the second", {50, 60}, {50, 60}, true, 0, 1, 0},
        {"released outside", {50, 20}, {50, 300}, true, 0, 0, 0},
        {"disabled: reaches the interface", {50, 60}, {50, 60}, false, 0, 0, 1},
        {"beside the tool", {500, 400}, {500, 400}, true, 0, 0, 1},
    };
    for (const Case& c : cases) {
        tool->first = tool->second = belowClicks = 0;
        tool->secondEnabled = c.secondEnabled;
        // Lays the tool out with the new enabled flag before the press is tested against it.
        s.Frame();
        s.events.Queue(InputEvent::Down(c.down));
        s.Frame();
        s.events.Queue(InputEvent::Up(c.up));
        // More frames than the click needs, so that one answered twice would show in the counters.
        for (int i = 0; i < 3; ++i) s.Frame();
        EXPECT_EQ(tool->first, c.first) << c.name;
        EXPECT_EQ(tool->second, c.second) << c.name;
        EXPECT_EQ(belowClicks, c.below) << c.name;
    }
}

TEST_F(ImmediateGuiTest, ButtonsOfAnInactiveToolAreGone) {
    tool->gameObject().SetActive(false);
    // A whole frame without a layout pass makes the recorded rectangles too old to be hit.
    s.Frame();
    s.events.Queue(InputEvent::Down({50, 20}));
    s.Frame();
    s.events.Queue(InputEvent::Up({50, 20}));
    s.Frame();
    EXPECT_EQ(belowClicks, 1);
    tool->gameObject().SetActive(true);
    s.Frame();
    // The press went to the interface, so no click was kept for the tool to answer on its return.
    EXPECT_EQ(tool->first, 0);
}

}  // namespace
