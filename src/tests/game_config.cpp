/*
 * Claims the static instance when the component starts, releases it on destruction, and offers a
 * request coroutine that leaves Reply untouched.
 */
#include "tests/game_config.h"

#include "platform/single_instance.h"

MIRELUNE_REGISTER(GameConfig, "GameConfig", platform::Behaviour,
                  t.Operation("GetGameConfigs", &GameConfig::GetGameConfigs);)

GameConfig* GameConfig::Instance = nullptr;

void GameConfig::Start() { platform::ClaimInstance(Instance, this); }
void GameConfig::OnDestroy() { platform::ReleaseInstance(Instance, this); }

platform::Task GameConfig::GetGameConfigs() { co_await platform::NextFrame{}; }
