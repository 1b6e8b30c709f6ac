/*
 * Plays a fixed sequence of key events through one scene, frame after frame, and compares the key
 * state read after each frame with a table. The rows share that scene, so each starts from the
 * keys the previous row left held, and their order matters.
 */
#include "platform/key_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/interface_test_scene.h"

namespace platform {
namespace {

// Frame by frame: the events queued for a frame → what a behaviour reads in its Update.
TEST(KeyStateTest, DownHeldAndUpFollowTheFramesEvents) {
    testing::InterfaceScene scene;
    struct Row {
        std::vector<InputEvent> events;
        bool down, held, up;
    };
    const Row rows[] = {
        {{InputEvent::KeyPress(Key::Tab)}, true, true, false},
        {{}, false, true, false},
        {{InputEvent::KeyPress(Key::Tab)}, true, true, false},  // a repeat counts
        {{InputEvent::KeyRelease(Key::Tab)}, false, false, true},
        {{}, false, false, false},
        {{InputEvent::KeyPress(Key::Tab), InputEvent::KeyRelease(Key::Tab)}, true, false, true},
        {{InputEvent::KeyPress(Key::Escape)}, false, false, false},  // another key
    };
    int frame = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE("frame " + std::to_string(++frame));
        // A row's events all go in before its single frame, so a press and a release together both
        // register: down and up are true while held ends false.
        for (const InputEvent& e : row.events) scene.events.Queue(e);
        scene.Frame();
        EXPECT_EQ(KeyState::GetKeyDown(Key::Tab), row.down);
        EXPECT_EQ(KeyState::GetKey(Key::Tab), row.held);
        EXPECT_EQ(KeyState::GetKeyUp(Key::Tab), row.up);
    }
    scene.events.Queue(InputEvent::KeyPress(Key::Tab, KeyModifiers::Shift));
    scene.Frame();
    EXPECT_TRUE(KeyState::ShiftHeld());
    EXPECT_FALSE(KeyState::GetKeyDown(Key::None));
}

}  // namespace
}  // namespace platform
