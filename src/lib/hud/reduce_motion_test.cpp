// Every kind of moving panel, with "reduce motion" on and off: on, it has reached its end
// state within a short fade (0.1 s and a frame); off, it is still on its way then.
#include "lib/hud/reduce_motion.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lib/hud/animated_active_hud_controller.h"
#include "lib/hud/animated_panels.h"
#include "lib/hud/motion_components.h"
#include "lib/hud/tab_pages_group.h"
#include "lib/hud/tween_components.h"
#include "lib/utils/panel_fade_effect.h"
#include "platform/animation.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/interface_test_scene.h"
#include "platform/temp_folder_test.h"

namespace VelkStandardExt::HUD {
namespace {

using platform::FadeGroup;
using platform::LayoutRect;
using platform::SceneObject;
using platform::Vector2;

// Gives the cases an interface scene, a fixed screen size and a temporary data folder, so that
// preferences do not come from the machine running the test.
struct Motion : ::testing::Test {
    platform::test_support::TempFolder data;
    platform::testing::InterfaceScene scene;

    Motion() {
        platform::Device::SetScreenSize(1280, 720);
        platform::Files::SetDataPath(data.path());
        // The reload has to follow the change of path, so that preferences are read from the new
        // folder.
        platform::Prefs::Reload();
    }
    ~Motion() override {
        // All of this happens in the destructor body, before the scene and the temporary folder
        // are destroyed as members.
        HUDAnimController::CurrentModals.clear();
        platform::Files::SetDataPath("");
        platform::Prefs::Reload();
    }
    // Without group the object gets no fade group, for cases that watch position or activation
    // instead of the object's own fade.
    SceneObject* Object(const char* name, SceneObject* parent = nullptr, bool group = true) {
        auto* o = scene.Box(name, parent, 0, 0, 100, 40);
        if (group) o->AddComponent<FadeGroup>();
        return o;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame();
    }
};

// A case builds its panel, starts its change of state, and tells whether the change is over.
struct Case {
    const char* name;
    // Runs once per motion setting, so it must build fresh objects each time. The returned check
    // is called after start has returned and therefore captures pointers by value, never
    // references to locals.
    std::function<std::function<bool()>(Motion&)> start;
};

const Case kCases[] = {
    {"ActiveHUDController hidden at full alpha deactivates",
     [](Motion& m) -> std::function<bool()> {
         auto* o = m.Object("Panel");
         auto* panel = o->AddComponent<ActiveHUDController>();
         // Setting the field directly puts the panel in its shown state without a fade, so that
         // hiding it is the only change measured. At the default fadeSpeed the full fade takes a
         // second.
         panel->visible = true;
         panel->SetAlpha(1);
         panel->SetVisible(false);
         return [o] { return !o->activeSelf(); };
     }},
    {"ActiveHUDController shown fades in fully",
     [](Motion& m) -> std::function<bool()> {
         auto* o = m.Object("Panel");
         // Starting inactive makes SetVisible activate the object, which resets the alpha to 0 and
         // gives a whole fade to measure.
         o->SetActive(false);
         auto* panel = o->AddComponent<ActiveHUDController>();
         panel->SetVisible(true);
         return [panel] { return panel->Alpha() >= 1; };
     }},
    {"AnimatedPanelHUD flies its children in and reports it",
     [](Motion& m) -> std::function<bool()> {
         auto* o = m.Object("Panel");
         o->SetActive(false);
         auto* panel = o->AddComponent<AnimatedPanelHUD>();
         for (const char* name : {"A", "B", "C"})
             panel->children.emplace_back(m.Object(name, o, false)->GetComponent<LayoutRect>());
         // The listener and the returned check share this flag, and both outlive the start
         // function, so it lives on the heap.
         auto shown = std::make_shared<bool>(false);
         panel->AfterShow.AddListener([shown] { *shown = true; });
         panel->SetVisible(true);
         return [panel, shown] {
             // The children being home is not enough; AfterShow must have been reported as well.
             for (const auto& child : panel->children)
                 if (child->anchoredPosition != Vector2{0, 0}) return false;
             return *shown;
         };
     }},
    {"AnimatedPanelHUD hidden goes away",
     [](Motion& m) -> std::function<bool()> {
         auto* o = m.Object("Panel");
         auto* panel = o->AddComponent<AnimatedPanelHUD>();
         panel->children.emplace_back(m.Object("A", o, false)->GetComponent<LayoutRect>());
         // Marked as shown by hand, because SetVisible(false) on a panel that is not visible would
         // return at once.
         panel->visible = true;
         panel->SetAlpha(1);
         panel->SetVisible(false);
         return [o] { return !o->activeSelf(); };
     }},
    {"MetroPanelHUD slides in",
     [](Motion& m) -> std::function<bool()> {
         auto* o = m.Object("Panel", nullptr, false);
         o->SetActive(false);
         auto* panel = o->AddComponent<MetroPanelHUD>();
         // Half a second is 30 frames, well beyond the 7 frames of the first check, so full motion
         // is certain to be still under way then.
         panel->animStepDuration = 0.5f;
         panel->SetVisible(true);
         auto* rect = o->GetComponent<LayoutRect>();
         return [rect] { return rect->anchoredPosition == Vector2{0, 0}; };
     }},
    {"MetroPanelHUD slides out",
     [](Motion& m) -> std::function<bool()> {
         auto* o = m.Object("Panel", nullptr, false);
         auto* panel = o->AddComponent<MetroPanelHUD>();
         panel->animStepDuration = 0.5f;
         panel->visible = true;
         // Hiding keeps the object active while it slides; its deactivation marks the end.
         panel->SetVisible(false);
         return [o] { return !o->activeSelf(); };
     }},
    {"AnimatedPanel flies its children in on activation",
     [](Motion& m) -> std::function<bool()> {
         auto* o = m.Object("Panel");
         o->SetActive(false);
         auto* panel = o->AddComponent<AnimatedPanel>();
         auto* child = m.Object("A", o, false)->GetComponent<LayoutRect>();
         panel->children.emplace_back(child);
         // Activation itself is the trigger here, so the child must already be in the list.
         o->SetActive(true);
         return [child] { return child->anchoredPosition == Vector2{0, 0}; };
     }},
    {"TabPagesGroup cross-fades to the next page",
     [](Motion& m) -> std::function<bool()> {
         auto* o = m.Object("Pages", nullptr, false);
         o->SetActive(false);
         auto* pages = o->AddComponent<TabPagesGroup>();
         pages->AlphaSpeed = 2;
         pages->index = 0;
         auto* first = m.Object("Page0", o);
         m.Object("Page1", o);
         o->SetActive(true);
         // Lets the first page settle before the switch, so that only the cross-fade between pages
         // is timed.
         m.Frames(40);
         pages->SetIndex(1);
         // The change is over when the page being left has been deactivated, not merely when the
         // new one appears.
         return [first] { return !first->activeSelf(); };
     }},
    {"TweenAnchoredPosition moves its object",
     [](Motion& m) -> std::function<bool()> {
         auto* o = m.Object("Moving", nullptr, false);
         // The object starts at the origin and needs 30 frames for the 300 units, so it is still
         // moving after 7.
         TweenAnchoredPosition::Begin(*o, 0.5f, {300, 0});
         auto* rect = o->GetComponent<LayoutRect>();
         return [rect] { return rect->anchoredPosition == Vector2{300, 0}; };
     }},
    {"TweenCanvasAlpha fades its group",
     [](Motion& m) -> std::function<bool()> {
         auto* o = m.Object("Fading");
         // Starts opaque, or the target alpha of 0 could be met before the tween has done
         // anything.
         o->GetComponent<FadeGroup>()->SetAlpha(1);
         TweenCanvasAlpha::Begin(*o, 0.5f, 0);
         auto* group = o->GetComponent<FadeGroup>();
         return [group] { return group->Alpha() == 0; };
     }},
    {"PanelFadeEffect fades a panel out",
     [](Motion& m) -> std::function<bool()> {
         auto* o = m.Object("Screen");
         auto* fade = o->AddComponent<PanelFadeEffect>();
         o->GetComponent<FadeGroup>()->SetAlpha(1);
         // Disabling the effect is what starts the fade-out; the object is deactivated once it is
         // done.
         fade->SetEnabled(false);
         return [o] { return !o->activeSelf(); };
     }},
    {"AnimatedActiveHUDController plays its clip to the end",
     [](Motion& m) -> std::function<bool()> {
         auto* o = m.Object("Panel");
         o->SetActive(false);
         auto* player = o->AddComponent<platform::Animation>();
         // A one-second clip moving x from -500 to 0, which takes about 60 frames at the default
         // fadeSpeed.
         player->clips = {{"show", 1, false, {{"", "x", -500, 0}}}};
         auto* panel = o->AddComponent<AnimatedActiveHUDController>();
         panel->showAnimation = "show";
         panel->SetVisible(true);
         auto* rect = o->GetComponent<LayoutRect>();
         // Both are needed: the object rests at the clip's last position and the panel reports
         // itself fully shown.
         return [rect, panel] { return rect->anchoredPosition.x == 0 && panel->fullVisible(); };
     }},
};

TEST_F(Motion, EveryPanelKindSettlesWithinAShortFadeOnlyWhenMotionIsReduced) {
    for (bool reduced : {true, false}) {
        for (const Case& c : kCases) {
            // Names the case and the setting in a failure, since all cases share the same two
            // checks.
            SCOPED_TRACE(std::string(c.name) + (reduced ? ", motion reduced" : ", full motion"));
            // Set before the case starts, so that the choice already holds when the change of
            // state begins.
            ReduceMotion::Set(reduced);
            auto settled = c.start(*this);
            Frames(7);  // 0.1 s and one frame more
            // Works in both directions: reduced motion must have finished, and full motion must
            // not, which catches a case that is settled from the outset.
            EXPECT_EQ(settled(), reduced);
            Frames(120);  // with full motion every change is over within two seconds
            EXPECT_TRUE(settled());
        }
    }
}

TEST_F(Motion, MotionComponentsStandStillWhileMotionIsReduced) {
    auto* spinner = Object("Spinner")->AddComponent<Spinner>();
    spinner->stepSize = 90;
    auto* rotating = Object("Rotating")->AddComponent<RotateAround>();
    auto* spinnerRect = spinner->GetComponent<LayoutRect>();
    auto* rotatingRect = rotating->GetComponent<LayoutRect>();
    ReduceMotion::Set(true);
    // Without the hold, these 30 frames would turn the spinner by 45 degrees.
    Frames(30);
    EXPECT_EQ(spinnerRect->rotation, 0);
    EXPECT_EQ(rotatingRect->rotation, 0);
    ReduceMotion::Set(false);
    Frames(30);
    // Half a second at 90 degrees per second.
    EXPECT_NEAR(spinnerRect->rotation, 45, 0.5f);
    // The default speed of 10 gives 5 degrees in half a second. Had the clock run on during the
    // hold, the angle would be 10.
    EXPECT_NEAR(rotatingRect->rotation, 5, 0.1f);
}

}  // namespace
}  // namespace VelkStandardExt::HUD
