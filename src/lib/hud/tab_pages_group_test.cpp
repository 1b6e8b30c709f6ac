/*
 * Checks page switching, the timing of the cross-fade and the right-to-left row in test scenes.
 * Make builds three pages, sets the fields while the root is inactive and runs a frame after
 * activating it. Seconds then advances by whole frames, 60 to the second, so the expected alphas
 * can be worked out from frame counts.
 */
#include "lib/hud/tab_pages_group.h"

#include <gtest/gtest.h>

#include "lib/hud/right_horizontal_layout_group.h"
#include "platform/fade_group.h"
#include "platform/interface_test_scene.h"
#include "platform/time.h"

namespace VelkStandardExt::HUD {
namespace {

using platform::FadeGroup;
using platform::SceneObject;

struct Pages : ::testing::Test {
    platform::testing::InterfaceScene scene;
    TabPagesGroup* group = nullptr;
    std::vector<SceneObject*> pages;

    void Make(float alphaSpeed, int index) {
        auto* root = SceneObject::Create("Pages", scene.canvas);
        root->SetActive(false);
        group = root->AddComponent<TabPagesGroup>();
        group->AlphaSpeed = alphaSpeed;
        group->index = index;
        for (int i = 0; i < 3; ++i)
            pages.push_back(scene.Box(("Page" + std::to_string(i)).c_str(), root, 0, 0, 10, 10));
        SceneObject::Create("Note", root);  // no layout rectangle: not a page
        root->SetActive(true);
        scene.Frame();
    }
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (auto* p : pages) out.push_back(p->activeSelf());
        return out;
    }
    float Alpha(int i) const { return pages[i]->GetComponent<FadeGroup>()->Alpha(); }
    void Seconds(float s) {
        // Adding 0.5 rounds to the nearest frame: 0.25 seconds gives 15 frames, 0.1 gives 6.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) scene.Frame();
    }
};

TEST_F(Pages, InstantSwitchShowsOnlyThePageAtTheIndex) {
    Make(0, 1);
    EXPECT_EQ(group->m_PageChildren.size(), 3u);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    group->SetIndex(2);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(group->lastIndex, 2);
    group->SetIndex(7);  // beyond the last page
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(group->CurrentPage(), nullptr);
}

TEST_F(Pages, CrossFadeTakesOneOverAlphaSpeedOfGameTime) {
    Make(2, 0);
    // Lets the start-up fade of page 0 finish; at speed 2 it takes half a second.
    Seconds(1);
    group->SetIndex(1);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false}));
    Seconds(0.25f);
    // SetIndex takes the first step at once and 15 frames follow: 16 steps of 1/30 make 0.533. The
    // margin allows one step either way.
    EXPECT_NEAR(Alpha(1), 0.5f + 2.f / 60, 0.04f);
    EXPECT_NEAR(Alpha(0) + Alpha(1), 1, 1e-4);
    platform::Time::SetTimeScale(0);
    float held = Alpha(1);
    // The coroutine still runs, but with a delta time of 0 alpha stays put.
    Seconds(1);
    EXPECT_EQ(Alpha(1), held);
    platform::Time::SetTimeScale(1);
    // 18 more steps on top of 16 pass the 30 a full fade needs.
    Seconds(0.3f);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(Alpha(1), 1);
    EXPECT_EQ(group->lastIndex, 1);
}

TEST_F(Pages, ChangeDuringAFadeRestartsFromTheSamePage) {
    Make(2, 0);
    Seconds(1);
    group->SetIndex(1);
    Seconds(0.1f);
    group->SetIndex(2);
    // Page 1, caught part-way, is neither index nor lastIndex, so it goes off at once.
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(group->lastIndex, 0);
    Seconds(1);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
}

TEST(RightHorizontalLayoutGroupTest, FirstChildEndsAtTheRight) {
    platform::testing::InterfaceScene scene;
    auto* row = scene.Box("Row", nullptr, 0, 0, 300, 50);
    row->AddComponent<RightHorizontalLayoutGroup>()->childForceExpandWidth = false;
    std::vector<SceneObject*> cells;
    for (int i = 0; i < 3; ++i)
        cells.push_back(scene.Box(("Cell" + std::to_string(i)).c_str(), row, 0, 0, 100, 50));
    scene.Frame();
    auto left = [](SceneObject* o) {
        return o->GetComponent<platform::LayoutRect>()->worldRect().x;
    };
    EXPECT_LT(left(cells[2]), left(cells[1]));
    EXPECT_LT(left(cells[1]), left(cells[0]));
    // The cells fill the 300 wide row exactly, so the first starts at 300 - 100 = 200.
    EXPECT_NEAR(left(cells[0]), 200, 1e-3);
}

}  // namespace
}  // namespace VelkStandardExt::HUD
