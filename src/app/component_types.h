// Registers every component type a scene file may name. Types register themselves when
// their object file is linked; listing them here makes sure the linker keeps each one, so a
// scene never meets an "unknown component type" that the program actually has.
#pragma once

namespace app {

void RegisterComponentTypes();

}  // namespace app
