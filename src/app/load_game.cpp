/*
 * Sets a static AppController flag through an operation registered under the name LoadMainMenu.
 */
#include "app/load_game.h"

#include "app/app_controller.h"

MIRELUNE_REGISTER(LoadGame, "LoadGame", platform::Behaviour,
                  t.Operation("LoadMainMenu", &LoadGame::LoadMainMenu);)

void LoadGame::LoadMainMenu() { AppController::startWithDefaultLogin = true; }
