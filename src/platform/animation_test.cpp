/*
 * Drives the player through a real engine in fixed steps of 1/60 second and checks the values that
 * arrive on the components. Covered are played clips, one-off and looping, a state moved by hand,
 * and the refusal of an unknown property in scene data.
 */
#include "platform/animation.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/fade_group.h"
#include "platform/layout_rect.h"
#include "platform/log.h"
#include "platform/scene_loader.h"

namespace {

using namespace platform;

TEST(AnimationTest, ClipsMoveTheirPropertiesAndStopOrWrap) {
    Engine engine;
    auto* panel = SceneObject::Create("Panel");
    auto* rect = panel->AddComponent<LayoutRect>();
    auto* group = panel->AddComponent<FadeGroup>();
    auto* player = panel->AddComponent<Animation>();
    player->clips = {{"open", 1, false, {{"", "scale", 0.5f, 1}, {"/Panel", "alpha", 0, 1}}},
                     {"turn", 2, true, {{"", "rotation", 0, 360}}}};
    EXPECT_FALSE(player->Play("missing"));
    EXPECT_FALSE(player->isPlaying());

    ASSERT_TRUE(player->Play("open"));
    EXPECT_FLOAT_EQ(rect->localScale.x, 0.5f);
    // Half of the 1 s clip: the eased share is 0.5, so the scale is 0.5 + 0.5 * 0.5 = 0.75.
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);
    EXPECT_NEAR(rect->localScale.x, 0.75f, 1e-3);  // eased: the middle is the middle
    EXPECT_NEAR(group->Alpha(), 0.5f, 1e-3);
    // 70 steps in total, about 1.17 s, run past the end, so the clip must have stopped on its
    // exact last value.
    for (int i = 0; i < 40; ++i) engine.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(rect->localScale.x, 1);
    EXPECT_FALSE(player->isPlaying());

    ASSERT_TRUE(player->Play("turn"));
    for (int i = 0; i < 150; ++i) engine.Step(1.0 / 60);  // 2.5 s of a 2 s loop
    // 2.5 s wraps to 0.5 s, a quarter of the loop and so a quarter of 360 degrees.
    EXPECT_NEAR(rect->rotation, 90, 1e-2);
    EXPECT_EQ(player->playingClip(), "turn");
}

TEST(AnimationTest, SceneDataNamesKnownPropertiesOnly) {
    Engine engine;
    const char* scene = R"({"name": "T", "objects": [{"name": "A", "components": [
        {"type": "Animation", "clips": [{"name": "x", "length": 1,
          "tracks": [{"property": "colour", "from": 0, "to": 1}]}]}]}]})";
    Status loaded = SceneLoader::BuildScene(nlohmann::json::parse(scene), "T", "t.json");
    ASSERT_FALSE(loaded);
    // Searches within the message, since the codecs put the track's index in front of the reason.
    EXPECT_NE(loaded.error().find("property: one of alpha, scale, rotation, x, y"),
              std::string::npos)
        << loaded.error();
}

TEST(AnimationTest, AHeldStateStaysWhereItsTimeIsPut) {
    Engine engine;
    auto* panel = SceneObject::Create("Panel");
    auto* rect = panel->AddComponent<LayoutRect>();
    auto* player = panel->AddComponent<Animation>();
    player->clips = {{"show", 2, false, {{"", "x", -100, 100}}}};
    EXPECT_EQ(player->State("missing"), nullptr);
    AnimationState* state = player->State("show");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->length, 2);
    state->enabled = true;
    state->speed = 0;
    state->time = 1;
    // 1.5 s of game time would carry a running clip past its end; at speed 0 the time stays at 1,
    // halfway from -100 to 100.
    for (int i = 0; i < 90; ++i) engine.Step(1.0 / 60);
    EXPECT_NEAR(rect->anchoredPosition.x, 0, 1e-3);  // held: the middle, frame after frame
    EXPECT_TRUE(player->isPlaying());
    state->time = 2;
    // Sample applies the new time without an engine step.
    player->Sample();
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 100);
    // Play takes the state over at speed 1 and lets it go at the end.
    ASSERT_TRUE(player->Play("show"));
    // About 2.17 s, just over the clip's 2 s.
    for (int i = 0; i < 130; ++i) engine.Step(1.0 / 60);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 100);
}

}  // namespace
