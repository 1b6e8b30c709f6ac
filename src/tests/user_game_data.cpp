#include "tests/user_game_data.h"

#include "platform/log.h"
#include "platform/single_instance.h"

UserGameData* UserGameData::Instance = nullptr;

MIRELUNE_REGISTER(UserGameData, "UserGameData", platform::Behaviour,
                  t.Operation("onUserLoginSucceed", &UserGameData::onUserLoginSucceed);
                  t.Operation("onUserLogout", &UserGameData::onUserLogout);)

void UserGameData::Awake() { platform::ClaimInstance(Instance, this); }

void UserGameData::OnDestroy() { platform::ReleaseInstance(Instance, this); }

void UserGameData::onUserLoginSucceed() {
    ++loginNotices;
    // FIXME: the visible subject list, the question pool and the name tag are not built yet.
    platform::Log::Info("UserGameData: login notice; the content filter is not built yet");
}

void UserGameData::onUserLogout() {
    ++logoutNotices;
    // FIXME: the name tag is not built yet, so there is no name to blank.
}
