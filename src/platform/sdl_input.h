// Turns SDL's window events into the event system's input events: mouse buttons and motion,
// touches (SDL reports them normalised; they become pixels of `screen`, fingers numbered
// from 1 so they never share the mouse's id 0), the wheel, keys and text input.
#pragma once

#include <optional>

#include "platform/geometry.h"
#include "platform/input_event.h"

union SDL_Event;

namespace platform {

std::optional<InputEvent> FromSdlEvent(const SDL_Event& event, Vector2 screen);

}  // namespace platform
