// Asks for the automatic default login at the next start of the main scene.
#pragma once

#include "platform/behaviour.h"

class LoadGame : public platform::Behaviour {
    MIRELUNE_COMPONENT(LoadGame)
  public:
    // Loads no scene itself.
    void LoadMainMenu();
};
