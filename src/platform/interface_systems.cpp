/*
 * Sets up events and drawing for one engine and installs the layout hook, keeping its id so the
 * destructor can remove it.
 */
#include "platform/interface_systems.h"

#include "platform/engine.h"
#include "platform/layout_group.h"

namespace platform {

InterfaceSystems::InterfaceSystems(Engine& engine, Renderer* renderer)
    : events(engine),
      drawing(engine, renderer),
      engine_(engine),
      layoutHook_(LayoutRebuilder::Install(engine)) {}

InterfaceSystems::~InterfaceSystems() { engine_.RemoveHook(layoutHook_); }

}  // namespace platform
