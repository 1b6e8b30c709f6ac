/*
 * Checks the motion arithmetic by setting time by hand, and the frame-driven components by
 * stepping an engine. Angle and Distance read only their component's fields, so the first two
 * tests need no scene.
 */
#include "lib/hud/motion_components.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine.h"
#include "platform/layout_rect.h"
#include "platform/random.h"

using namespace platform;

namespace {

TEST(MotionTest, RotateAroundSwingsAndSteps) {
    RotateAround swing;
    swing.speed = 10;
    swing.pingPong = 30;
    struct Case {
        // At time 3 the raw angle 30 folds to 30, less 30 is 0. At time 9 the raw 90 folds back to
        // 30, which is 0 again on the return swing.
        float time, angle;
    } cases[] = {{0, -30}, {3, 0}, {6, 30}, {9, 0}, {12, -30}, {15, 0}};
    for (const Case& c : cases) {
        swing.time = c.time;
        EXPECT_NEAR(swing.Angle(), c.angle, 1e-3) << c.time;
    }
    RotateAround stepped;
    stepped.stepSize = 15;
    stepped.time = 2.9f;  // 29 degrees
    EXPECT_EQ(stepped.Angle(), 15);
}

TEST(MotionTest, SpaceTunnelWrapsBetweenItsLimits) {
    SpaceTunnel tunnel;
    tunnel.speed = 10;
    tunnel.minValue = 5;
    tunnel.maxValue = 25;
    tunnel.time = 4.5f;  // 45 → 5 + 45 mod 20
    EXPECT_NEAR(tunnel.Distance(), 10, 1e-3);
}

TEST(MotionTest, SpinnerAndChildrenRandomOnObjects) {
    Engine engine;
    auto* wheel = SceneObject::Create("Wheel");
    auto* rect = wheel->AddComponent<LayoutRect>();
    wheel->AddComponent<VelkStandardExt::HUD::Spinner>()->stepSize = 90;
    // 30 frames are half a second, so 90 degrees per second give 45.
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);
    EXPECT_NEAR(rect->rotation, 45, 1e-3);

    // A fixed seed keeps the shuffle repeatable; an unlucky one could return the original order
    // and fail the last check.
    Random::InitState(11);
    auto* list = SceneObject::Create("List");
    // Kept inactive until all six rows exist, because the shuffle runs on activation.
    list->SetActive(false);
    list->AddComponent<LayoutRect>();
    list->AddComponent<ChildrenRandom>();
    for (int i = 0; i < 6; ++i)
        SceneObject::Create(std::to_string(i), list)->AddComponent<LayoutRect>();
    list->SetActive(true);
    std::vector<std::string> order;
    for (auto& child : list->children()) order.push_back(child->name());
    std::vector<std::string> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // Sorting the names shows that no row was lost or doubled.
    EXPECT_EQ(sorted, (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    EXPECT_NE(order, sorted);
}

}  // namespace
