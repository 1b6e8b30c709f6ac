// The real-time run in a window: SDL events become input events, frames follow the clock.
#pragma once

namespace app {

class AppRuntime;

int RunWindow(AppRuntime& runtime);

}  // namespace app
