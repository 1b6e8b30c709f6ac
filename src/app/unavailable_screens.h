// Screens that are not built yet. The menu item that would open one says so in the first
// message box instead of leading to an empty screen; a screen that is built drops its line
// from the list in unavailable_screens.cpp.
#pragma once

namespace app {

// The localization key of the notice.
inline constexpr const char* kNotAvailable = "This part is not available yet";

// Rebinds the menu items of the unavailable screens in the loaded scene; called once at
// start-up, when the scene's buttons exist.
void BindUnavailableScreens();

}  // namespace app
