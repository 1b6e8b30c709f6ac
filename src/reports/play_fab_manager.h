// PlayFabManager: the administrator's report browser. Its panels and the edit fields are
// authored references; the lists it shows come with the browser.
#pragma once

#include <string>

#include "accounts/users.h"
#include "platform/behaviour.h"
#include "platform/scene_object.h"

class PlayFabManager : public platform::Behaviour {
    MIRELUNE_COMPONENT(PlayFabManager)
  public:
    static PlayFabManager* instance;

    platform::Ref<platform::SceneObject> ReportCard;
    platform::Ref<platform::SceneObject> playerNamePanel;
    platform::Ref<platform::SceneObject> editTitle;
    platform::Ref<platform::SceneObject> editPw;
    bool isAdmin = false;

    void GetReports();
    void ShowUsers(const Users::UserList& users);
    void OnUserReportBack();
    // A new password of five decimal digits, each from 0 to 8, into editPw.
    void SetRandomPasswordForEdit();

    // The list the last ShowUsers was given.
    const Users::UserList& shownUsers() const { return shownUsers_; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    Users::UserList shownUsers_;
};
