// Everything an engine needs to run interfaces: the event system (input phase), the layout
// pass (layout phase) and the drawing pass (render phase; it only collects draw commands
// until a renderer is attached).
#pragma once

#include "platform/canvas_renderer.h"
#include "platform/event_system.h"

namespace platform {

class Engine;
class Renderer;

class InterfaceSystems {
  public:
    explicit InterfaceSystems(Engine& engine, Renderer* renderer = nullptr);
    ~InterfaceSystems();
    InterfaceSystems(const InterfaceSystems&) = delete;
    InterfaceSystems& operator=(const InterfaceSystems&) = delete;

    EventSystem events;
    CanvasRenderer drawing;

  private:
    Engine& engine_;
    int layoutHook_;
};

}  // namespace platform
