// UserGameData: the content filter of the logged-in user (visible subjects, question pool,
// the name on the sliding tag).
#pragma once

#include "platform/behaviour.h"
#include "platform/scene_object.h"

class UserGameData : public platform::Behaviour {
    MIRELUNE_COMPONENT(UserGameData)
  public:
    static UserGameData* Instance;

    // How often each notice arrived; the filter itself is not built yet.
    int loginNotices = 0;
    int logoutNotices = 0;

    void onUserLoginSucceed();
    void onUserLogout();

  protected:
    void Awake() override;
    void OnDestroy() override;
};
