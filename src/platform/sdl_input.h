// Turns SDL's window events into the event system's input events: mouse buttons and motion,
// touches (SDL reports them normalised; they become pixels of `screen`, fingers numbered
// from 1 so they never share the mouse's id 0), the wheel, keys and text input.
#pragma once

#include <optional>
#include <vector>

#include "platform/geometry.h"
#include "platform/input_event.h"

union SDL_Event;

namespace platform {

std::optional<InputEvent> FromSdlEvent(const SDL_Event& event, Vector2 screen);

// The SDL events a person's mouse and keyboard would give for `event`, so that scripted input
// in a window takes the window's own path: pointer events become the mouse's (whatever their
// id) at `position / pixelsPerPoint` in window points, and a long text becomes several text
// events, cut between characters.
std::vector<SDL_Event> ToSdlEvents(const InputEvent& event, Vector2 pixelsPerPoint);

}  // namespace platform
