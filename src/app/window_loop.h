// The real-time run in a window: SDL events become input events, frames follow the clock.
#pragma once

#include "platform/input_event.h"

namespace app {

class AppRuntime;

// The window's frame loop, one frame at a time: the program runs it until it quits, and a
// script run in a window drives it between its commands.
class WindowLoop {
  public:
    explicit WindowLoop(AppRuntime& runtime);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    // Sleeps as long as the last frame allows, then runs one frame on the real clock; false
    // once the window was closed.
    bool Frame();
    // Runs frames until the program quits or the window closes; the exit status.
    int Run();
    // Hands input to the window as the mouse and keyboard would (positions in screen pixels);
    // the next frame reads it with the rest.
    void Deliver(const platform::InputEvent& event);
    // Seconds on the real clock.
    static double Now();

  private:
    AppRuntime& runtime_;
    double last_;
    bool busy_ = true;
    int quietFrames_ = 0;
};

int RunWindow(AppRuntime& runtime);

}  // namespace app
