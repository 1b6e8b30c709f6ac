/*
 * Checks start-up, selection and rebuilding of the tab group in a scene with buttons. Tabs builds
 * a row, activates it once the fields are set and runs one frame, so start-up is over when a test
 * begins. Each index raised lands in seen, which the tests compare as an exact sequence, so a
 * repeated or missing event fails them.
 */
#include "lib/hud/tab_buttons_group.h"

#include <gtest/gtest.h>

#include "lib/hud/tab_button_ctrl.h"
#include "platform/interface_test_scene.h"

namespace VelkStandardExt::HUD {
namespace {

using platform::Button;

struct Tabs {
    platform::testing::InterfaceScene scene;
    TabButtonsGroup* group = nullptr;
    std::vector<Button*> buttons;
    std::vector<int> seen;

    explicit Tabs(int count, int index = -1, int startIndex = 0) {
        auto* row = platform::SceneObject::Create("Tabs", scene.canvas);
        row->SetActive(false);  // the fields are set before the group wakes, as a scene file does
        group = row->AddComponent<TabButtonsGroup>();
        group->index = index;
        group->StartIndex = startIndex;
        for (int i = 0; i < count; ++i) {
            auto* tab = scene.Box(("Tab" + std::to_string(i)).c_str(), row, 60.f * i, 0, 50, 30);
            buttons.push_back(tab->AddComponent<Button>());
            // It sits between Tab1 and Tab2, so Tab2 is the fourth child but position 2 among the
            // buttons.
            if (i == 1) platform::SceneObject::Create("Label", row);  // a child without a button
        }
        // Added before the row is activated, so seen includes what start-up raises.
        group->onIndexChanged.AddListener([this](int i) { seen.push_back(i); });
        row->SetActive(true);
        scene.Frame();
    }

    std::vector<bool> Interactable() const {
        std::vector<bool> out;
        for (auto* b : buttons) out.push_back(b->interactable);
        return out;
    }
};

TEST(TabButtonsGroup, StartUpSelectsTheStartIndex) {
    struct Case {
        int index, startIndex;
        std::vector<int> seen;
    } cases[] = {
        {-1, 0, {0, 0}},  // index moves to the start index: raised twice
        {1, 1, {1}},      // already there: once
        {-1, -1, {-1}},
        {0, 2, {2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " -> " + std::to_string(c.startIndex));
        Tabs tabs(3, c.index, c.startIndex);
        EXPECT_EQ(tabs.seen, c.seen);
        EXPECT_EQ(tabs.group->m_TabChildren.size(), 3u);
        // For a start index of -1 no i matches, so all three are expected to be interactable.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(tabs.buttons[i]->interactable, i != c.startIndex);
    }
}

TEST(TabButtonsGroup, SelectingAndTapping) {
    Tabs tabs(3, -1, -1);
    tabs.seen.clear();
    EXPECT_EQ(tabs.Interactable(), (std::vector<bool>{true, true, true}));

    tabs.group->SetIndex(2);
    EXPECT_EQ(tabs.Interactable(), (std::vector<bool>{true, true, false}));
    tabs.group->SetIndex(2);  // unchanged: nothing raised
    EXPECT_EQ(tabs.seen, std::vector<int>{2});

    tabs.buttons[0]->Press();
    EXPECT_EQ(tabs.group->Index(), 0);
    EXPECT_EQ(tabs.Interactable(), (std::vector<bool>{false, true, true}));
    // Called directly, since the selected button is not interactable; this exercises OnTap's own
    // comparison.
    tabs.buttons[0]->GetComponent<TabButtonCtrl>()->OnTap();  // the selected tab again
    EXPECT_EQ(tabs.seen, (std::vector<int>{2, 0}));

    // A button the group does not list selects nothing.
    auto* stray = tabs.scene.Box("Stray", nullptr, 0, 100, 50, 30)->AddComponent<Button>();
    TabButtonCtrl::RegisterClick(tabs.group, stray);
    // GetChildIndex answers -1, which differs from the current 0, so OnTap deselects.
    stray->Press();
    EXPECT_EQ(tabs.group->Index(), -1);
    EXPECT_EQ(tabs.Interactable(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(tabs.seen, (std::vector<int>{2, 0, -1}));
}

TEST(TabButtonsGroup, RebuiltButtonsAreRegisteredOnce) {
    Tabs tabs(2, -1, 0);
    auto* extra =
        tabs.scene.Box("Tab2", &tabs.group->gameObject(), 120, 0, 50, 30)->AddComponent<Button>();
    // Each run registers every listed button twice, in GetAllChildren and in InitButtons, so extra
    // goes through four registrations and must still have one listener.
    tabs.group->InitButtons();
    tabs.group->InitButtons();
    tabs.seen.clear();
    extra->Press();
    EXPECT_EQ(tabs.seen, std::vector<int>{2});
    EXPECT_EQ(extra->onClick.ListenerCount(), 1u);
}

}  // namespace
}  // namespace VelkStandardExt::HUD
