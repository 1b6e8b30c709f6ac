/*
 * Checks the animated panels by building each one in a live engine, changing its visibility and
 * stepping 1/60 s frames until the fade, slide or clip should have ended. The assertions then read
 * back alpha, anchored position, the active flag and how often listeners ran. The fixture supplies
 * the engine, a 1280 by 720 screen and two helpers, one to build a panel in a given starting state
 * and one to let time pass. Expected off-screen positions follow from that screen size, and waits
 * run slightly past the nominal end so that frame rounding cannot decide a result.
 */
#include <gtest/gtest.h>

#include "lib/hud/animated_active_hud_controller.h"
#include "lib/hud/animated_panels.h"
#include "lib/hud/hud_anim_controller.h"
#include "platform/animation.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/time.h"

using namespace platform;

namespace VelkStandardExt::HUD {
namespace {

// The engine member is built before the constructor body sets the screen size, and it is still
// alive when the destructor body runs.
struct Panels : ::testing::Test {
    Engine engine;
    Panels() { Device::SetScreenSize(1280, 720); }
    // The modal registry is static and outlives a test, so entries left here would reach the next
    // one.
    ~Panels() override { HUDAnimController::CurrentModals.clear(); }

    // Builds the panel while its object is inactive, so `visible` already holds its starting value
    // when activation runs the enable-time code. Writing the field directly also avoids
    // SetVisible, so no transition starts.
    template <class T>
    T* Panel(const char* name, bool visible, SceneObject* parent = nullptr) {
        auto* o = SceneObject::Create(name, parent);
        o->SetActive(false);
        o->AddComponent<LayoutRect>();
        o->AddComponent<FadeGroup>();
        auto* panel = o->AddComponent<T>();
        panel->visible = visible;
        o->SetActive(true);
        return panel;
    }
    // Frames of 1/60 s.
    void Seconds(float s) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses
        // none: 0.25 s gives 15 frames, 0.1 s gives 6.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) engine.Step(1.0 / 60);
    }
};

TEST_F(Panels, FadesOnRealTimeAndDeactivatesWhenFadedOut) {
    auto* panel = Panel<ActiveHUDController>("Panel", false);
    // Out of range on purpose: the write clamps to 1, which is also the start of the fade below.
    panel->SetAlpha(1.5f);
    EXPECT_EQ(panel->Alpha(), 1);
    Time::SetTimeScale(0);  // real time still runs
    Seconds(0.5f);
    // At fadeSpeed 1, half a second takes alpha from 1 to about 0.5; the tolerance of 0.05 is
    // three frames of fading.
    EXPECT_NEAR(panel->Alpha(), 0.5f, 0.05f);
    EXPECT_TRUE(panel->gameObject().activeSelf());
    // 1.1 s in all, past the one second a full fade needs.
    Seconds(0.6f);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    Time::SetTimeScale(1);
    // Shown again: active, from alpha 0.
    panel->SetVisible(true);
    EXPECT_TRUE(panel->gameObject().activeSelf());
    EXPECT_EQ(panel->Alpha(), 0);
    Seconds(1.1f);
    EXPECT_EQ(panel->Alpha(), 1);
}

TEST_F(Panels, ShowingAVisiblePanelRunsAgainOnlyWhenItWasDeactivated) {
    auto* panel = Panel<AnimatedPanelHUD>("Panel", true);
    int shows = 0;
    panel->BeforeShow.AddListener([&] { ++shows; });
    panel->SetVisible(true);
    EXPECT_EQ(shows, 0);
    // Switches the object off behind the panel's back: `visible` stays true, so the next
    // SetVisible(true) changes no state yet must still run the show sequence.
    panel->gameObject().SetActive(false);
    panel->SetVisible(true);
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(panel->gameObject().activeSelf());
}

TEST_F(Panels, BackClosesTheSubPanelFirstAndModalsAreTracked) {
    auto* panel = Panel<HUDAnimController>("Panel", true);
    auto* sub = Panel<HUDAnimController>("Sub", true);
    panel->hideHandler.Reset(sub);
    sub->isModal = true;
    // The panel was built with `visible` already true and became modal afterwards, so hiding and
    // showing it gives a real change of state for the registry to follow.
    sub->SetVisible(false);
    sub->SetVisible(true);
    EXPECT_TRUE(HUDAnimController::ModalOnScreen());
    // The first hide is spent on the visible sub-panel and leaves the outer one up; the second,
    // with the handler hidden, reaches the panel itself.
    panel->SetVisible(false);
    EXPECT_FALSE(sub->visible);
    EXPECT_TRUE(panel->visible);
    EXPECT_FALSE(HUDAnimController::ModalOnScreen());
    panel->SetVisible(false);
    EXPECT_FALSE(panel->visible);
    sub->SetVisible(true);
    // Destroyed while still visible, so its entry must be dropped rather than counted as a modal
    // on screen.
    SceneObject::Destroy(&sub->gameObject());
    EXPECT_FALSE(HUDAnimController::ModalOnScreen());
}

TEST_F(Panels, StaggeredShowAndEmptyPanel) {
    auto* empty = Panel<AnimatedPanelHUD>("Empty", false);
    int after = 0;
    empty->AfterShow.AddListener([&] { ++after; });
    empty->SetVisible(true);
    // Six frames fall short of the 0.16 s wait (9.6 frames); the next six pass it.
    Seconds(0.1f);
    EXPECT_EQ(after, 0);
    Seconds(0.1f);
    EXPECT_EQ(after, 1);  // 0.8 × 0.2 s, rounded up to frames

    auto* panel = Panel<AnimatedPanelHUD>("Panel", false);
    panel->entryPosition = EntryPosition::Left;
    std::vector<LayoutRect*> rows;
    for (int i = 0; i < 3; ++i) {
        rows.push_back(
            SceneObject::Create("Row", &panel->gameObject())->AddComponent<LayoutRect>());
        panel->children.emplace_back(rows.back());
    }
    panel->SetVisible(true);
    // No frame has run yet: even the last row is already off the left edge, so none shows at its
    // resting place before its turn to slide.
    EXPECT_EQ(rows[2]->anchoredPosition, (Vector2{-1280, 0}));
    Seconds(0.5f);
    for (auto* row : rows) EXPECT_EQ(row->anchoredPosition, (Vector2{0, 0}));
    panel->SetVisible(false);
    Seconds(0.5f);
    EXPECT_EQ(rows[0]->anchoredPosition, (Vector2{-1280, 0}));
    EXPECT_FALSE(panel->gameObject().activeSelf());
}

TEST_F(Panels, MetroPanelWithReverseExitEntersAndLeavesOnTheFarSide) {
    auto* panel = Panel<MetroPanelHUD>("Panel", false);
    panel->entryPosition = EntryPosition::Left;
    panel->reverseExit = true;
    panel->SetVisible(true);
    // Entry is Left, yet the panel starts at +1280, beyond the right edge, and returns there on
    // hiding.
    EXPECT_EQ(panel->rect()->anchoredPosition, (Vector2{1280, 0}));
    Seconds(0.3f);
    EXPECT_EQ(panel->rect()->anchoredPosition, (Vector2{0, 0}));
    panel->SetVisible(false);
    Seconds(0.3f);
    EXPECT_EQ(panel->rect()->anchoredPosition, (Vector2{1280, 0}));
    EXPECT_FALSE(panel->gameObject().activeSelf());
}

// The sliding panels wait on real time; their slides move on it too, so with the game paused
// a panel that counts as shown is on screen, and one that counts as gone is off it.
TEST_F(Panels, SlidingPanelsMoveOnRealTimeWhileTheGameIsPaused) {
    auto* staggered = Panel<AnimatedPanelHUD>("Staggered", false);
    staggered->entryPosition = EntryPosition::Left;
    auto* row = SceneObject::Create("Row", &staggered->gameObject())->AddComponent<LayoutRect>();
    staggered->children.emplace_back(row);
    int shown = 0;
    staggered->AfterShow.AddListener([&] { ++shown; });
    auto* metro = Panel<MetroPanelHUD>("Metro", false);
    metro->entryPosition = EntryPosition::Up;
    // The staggered panel moves its rows while the metro panel moves its own rectangle, so each
    // case names the rectangle to watch. Up lies at +720 because y grows upwards.
    const struct {
        HUDAnimController* panel;
        LayoutRect* moved;
        Vector2 out;
    } cases[] = {{staggered, row, {-1280, 0}}, {metro, metro->rect(), {0, 720}}};
    Time::SetTimeScale(0);
    for (const auto& c : cases) {
        const std::string& name = c.panel->gameObject().name();
        c.panel->SetVisible(true);
        Seconds(0.5f);
        EXPECT_EQ(c.moved->anchoredPosition, (Vector2{0, 0})) << name;
        c.panel->SetVisible(false);
        Seconds(0.5f);
        // The sequence may end a frame before the slide's last step: within a unit of the edge.
        EXPECT_NEAR(c.moved->anchoredPosition.x, c.out.x, 1) << name;
        EXPECT_NEAR(c.moved->anchoredPosition.y, c.out.y, 1) << name;
        EXPECT_FALSE(c.panel->gameObject().activeSelf()) << c.panel->gameObject().name();
    }
    Time::SetTimeScale(1);
    // AfterShow belongs to showing alone; the hide in the loop must not raise it.
    EXPECT_EQ(shown, 1);
}

TEST_F(Panels, GroupShowsOneChildAndNoneOutsideTheList) {
    auto* root = SceneObject::Create("Group");
    root->AddComponent<LayoutRect>();
    auto* group = root->AddComponent<HUDControllerGroup>();
    std::vector<HUDAnimController*> children;
    for (int i = 0; i < 3; ++i) children.push_back(Panel<HUDAnimController>("Child", false, root));
    group->GetAllChildren();
    group->SetIndex(1);
    EXPECT_EQ(children[1]->visible, true);
    EXPECT_EQ(children[0]->visible, false);
    // Read from an unselected child, so the stretched anchors are not limited to the one shown.
    EXPECT_EQ(children[0]->rect()->anchorMax, (Vector2{1, 1}));
    // Each value differs from the one before, so every call is a real change. -1 and 9 match no
    // child, so all three must be hidden.
    for (int index : {-1, 1, 9}) {
        group->SetIndex(index);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(children[i]->visible, i == index) << index;
    }
}

// The clip runs forwards on showing and backwards on hiding, at fadeSpeed of real time.
TEST_F(Panels, RecordedClipPlaysForwardsToShowAndBackwardsToHide) {
    auto* o = SceneObject::Create("Clip");
    o->SetActive(false);
    auto* rect = o->AddComponent<LayoutRect>();
    auto* player = o->AddComponent<Animation>();
    // The clip moves x from -400 to 0 over a length of 1; at fadeSpeed 2 it takes half a second,
    // so 0.25 s lands near -200.
    player->clips = {{"open", 1, false, {{"", "x", -400, 0}}}};
    auto* panel = o->AddComponent<AnimatedActiveHUDController>();
    panel->showAnimation = "open";
    panel->fadeSpeed = 2;
    engine.Step(1.0 / 60);  // real time 0 reads as "not measured yet"
    Time::SetTimeScale(0);  // the clip is driven by real time
    panel->SetVisible(true);
    EXPECT_TRUE(o->activeSelf());
    // The first pose is applied inside SetVisible, before any frame, so the panel never appears at
    // its resting place first.
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, -400);
    EXPECT_FALSE(panel->fullVisible());
    Seconds(0.25f);
    EXPECT_NEAR(rect->anchoredPosition.x, -200, 2);  // half-way, eased
    Seconds(0.3f);
    EXPECT_TRUE(panel->fullVisible());
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 0);
    EXPECT_FALSE(player->isPlaying());  // released, resting on the last frame

    panel->SetVisible(false);
    Seconds(0.25f);
    // Hiding must keep the object active until the clip has run back to its start.
    EXPECT_TRUE(o->activeSelf());
    EXPECT_NEAR(rect->anchoredPosition.x, -200, 2);
    Seconds(0.3f);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, -400);
    Time::SetTimeScale(1);

    // Without its clip the panel cannot play backwards: it goes at once.
    o->SetActive(true);
    // No frame is stepped from here on, so both changes must complete within the SetVisible call.
    panel->showAnimation = "missing";
    panel->SetVisible(true);
    EXPECT_TRUE(panel->fullVisible());
    panel->SetVisible(false);
    EXPECT_FALSE(o->activeSelf());
}

}  // namespace
}  // namespace VelkStandardExt::HUD
