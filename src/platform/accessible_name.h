// The name a screen reader says for an interface object: the accessibleName of one of its
// graphics when one is set, else, for a control (a button, a toggle, any selectable), the
// text of its label, the first text at or below it. Other objects have no name.
//
// Names are the logical text, before any shaping for display, so Arabic reads as written.
#pragma once

#include <string>

namespace platform {

class SceneObject;

std::string AccessibleName(const SceneObject& object);

}  // namespace platform
