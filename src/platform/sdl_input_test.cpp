#include "platform/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

// Scripted input in a window goes out as SDL events and comes back through the window's own
// translation: what comes back is what was sent, in window points on a dense display.
TEST(SdlInput, ScriptedInputComesBackThroughTheWindowsTranslation) {
    const Vector2 screen{2560, 1440}, pixelsPerPoint{2, 2};
    const InputEvent cases[] = {
        InputEvent::Down({640, 360}),
        InputEvent::Up({1280, 20}),
        InputEvent::Move({2, 4}),
        InputEvent::KeyPress(Key::Tab, KeyModifiers::Shift),
        InputEvent::KeyRelease(Key::Return),
        InputEvent::KeyPress(Key::Escape),
        InputEvent::KeyPress(Key::Backspace),
        InputEvent::KeyPress(Key::Down),
    };
    for (const InputEvent& sent : cases) {
        auto events = ToSdlEvents(sent, pixelsPerPoint);
        ASSERT_EQ(events.size(), 1u);
        auto back = FromSdlEvent(events[0], screen);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->type, sent.type);
        EXPECT_EQ(back->key, sent.key);
        EXPECT_EQ(back->modifiers, sent.modifiers);
        EXPECT_EQ(back->pointerId, 0);
        EXPECT_EQ(back->position.x * pixelsPerPoint.x, sent.position.x);
        EXPECT_EQ(back->position.y * pixelsPerPoint.y, sent.position.y);
    }
}

// A text longer than one SDL text event is cut between characters, never inside one.
TEST(SdlInput, LongTextIsCutBetweenCharacters) {
    std::string text;
    for (int i = 0; i < 25; ++i) text += "ش";  // two bytes each: 50 bytes
    text += "abc";
    auto events = ToSdlEvents(InputEvent::Text(text), {1, 1});
    ASSERT_GT(events.size(), 1u);
    std::string joined;
    for (const SDL_Event& e : events) {
        auto back = FromSdlEvent(e, {1, 1});
        ASSERT_TRUE(back);
        ASSERT_EQ(back->type, InputEventType::TextInput);
        ASSERT_FALSE(back->text.empty());
        EXPECT_NE(static_cast<unsigned char>(back->text[0]) & 0xC0, 0x80u) << back->text;
        joined += back->text;
    }
    EXPECT_EQ(joined, text);
}

}  // namespace
}  // namespace platform
