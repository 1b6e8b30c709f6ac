/*
 * Takes one component through start, request and destruction in a stepped engine, expecting the
 * instance to follow it and Reply to keep its zeros.
 */
#include "tests/game_config.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/scene_object.h"

namespace {

TEST(GameConfigTest, TheSceneInstanceLivesWithItsObjectAndTheRequestChangesNothing) {
    platform::Engine engine;
    auto* object = platform::SceneObject::Create("GameConfig");
    auto* config = object->AddComponent<GameConfig>();
    engine.Step(1.0 / 60);
    EXPECT_EQ(GameConfig::Instance, config);
    (void)config->StartCoroutine(config->GetGameConfigs());
    for (int i = 0; i < 3; ++i) engine.Step(1.0 / 60);
    EXPECT_EQ(config->Reply.PreTestFirst, 0);
    EXPECT_EQ(config->Reply.WatchAllVideosSequentially, 0);
    platform::SceneObject::Destroy(object);
    // The instance is read one frame after Destroy, once OnDestroy has released it.
    engine.Step(1.0 / 60);
    EXPECT_EQ(GameConfig::Instance, nullptr);
}

}  // namespace
