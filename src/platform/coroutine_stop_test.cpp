// A running sequence that stops itself, directly or by deactivating its own object, must not
// lose its frame while it still runs.
#include <gtest/gtest.h>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/scene_object.h"

using namespace platform;

namespace {

struct Host : Behaviour {
    int after = 0;
    CoroutineHandle self;
    Task DeactivateOwnObject() {
        co_await NextFrame{};
        gameObject().SetActive(false);
        ++after;  // still runs: the frame goes when the walk is over
    }
    Task StopSelf() {
        co_await NextFrame{};
        StopCoroutine(self);
        ++after;
        co_await NextFrame{};
        ++after;  // never reached
    }
};

TEST(CoroutineStopTest, SequenceEndsSafelyWhenItStopsItself) {
    Engine engine;
    auto* host = SceneObject::Create("Host")->AddComponent<Host>();
    host->StartCoroutine(host->DeactivateOwnObject());
    engine.Step(1.0 / 60);
    engine.Step(1.0 / 60);
    EXPECT_EQ(host->after, 1);
    EXPECT_EQ(host->RunningCoroutines(), 0u);

    host->gameObject().SetActive(true);
    host->self = host->StartCoroutine(host->StopSelf());
    for (int i = 0; i < 4; ++i) engine.Step(1.0 / 60);
    EXPECT_EQ(host->after, 2);
    EXPECT_EQ(host->RunningCoroutines(), 0u);
}

}  // namespace
