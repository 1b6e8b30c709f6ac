/*
 * Checks that play() leaves out a missing clip or sound without failing.
 */
#include "app/intro_controller.h"

#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace {

using namespace platform;

TEST(IntroControllerTest, PlaySkipsWhatIsMissing) {
    Engine engine;
    auto* object = SceneObject::Create("Intro");
    // Inactive before the controller is added, so Start does not run and play() is tested alone.
    object->SetActive(false);
    auto* sound = object->AddComponent<AudioSource>();
    auto* player = object->AddComponent<Animation>();
    player->clips = {{"pre", 1, true, {}}};
    auto* intro = object->AddComponent<IntroController>();
    intro->animation = player;
    intro->audioSource = sound;
    LogCapture log;
    intro->play("pre", "intro/no-such-sound", true);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FALSE(sound->isPlaying());
    // The unknown clip does not start, yet the previous one must have stopped.
    intro->play("no-such-clip", "", false);
    EXPECT_FALSE(player->isPlaying());
}

}  // namespace
