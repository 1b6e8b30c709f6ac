#include "tests/user_game_data.h"

#include "platform/log.h"

UserGameData* UserGameData::Instance = nullptr;

MIRELUNE_REGISTER(UserGameData, "UserGameData", platform::Behaviour,
                  t.Operation("onUserLoginSucceed", &UserGameData::onUserLoginSucceed);
                  t.Operation("onUserLogout", &UserGameData::onUserLogout);)

void UserGameData::Awake() { Instance = this; }

void UserGameData::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void UserGameData::onUserLoginSucceed() {
    ++loginNotices;
    // FIXME: the visible subject list, the question pool and the name tag are not built yet.
    platform::Log::Info("UserGameData: login notice; the content filter is not built yet");
}

void UserGameData::onUserLogout() {
    ++logoutNotices;
    // FIXME: the name tag is not built yet, so there is no name to blank.
}
