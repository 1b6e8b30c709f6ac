// AppControllerNetwork: the client of the training server. It holds the login token, the
// remembered credentials, the user's course categories (courcesIds) and menu items (testIds),
// and the cached applicant accounts. The course and menu sets it can decide alone are real
// here; the exchanges with the server come with the server client.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "accounts/users.h"
#include "platform/behaviour.h"
#include "platform/scene_object.h"

class AppControllerNetwork : public platform::Behaviour {
    MIRELUNE_COMPONENT(AppControllerNetwork)
  public:
    static AppControllerNetwork* instance;

    // The deployment's default base URL, used while no preference "ServerURL" is stored.
    static inline std::string defaultServerURL;

    std::vector<std::string> courcesIds;
    // Absent until a login fills it; an absent list disables every menu item.
    std::optional<std::vector<std::string>> testIds;
    std::string token;
    std::string _username;
    std::string _password;

    // The preference "ServerURL", else the deployment default.
    std::string serverURL() const;
    void setServerURL(const std::string& url);

    void SetAllCouses();
    void SetNamesOnly();
    void SetSocialAndPoliceThings();
    void OpenAllMenus();
    // Forgets the token and the remembered credentials.
    void Reset();

    // The cached applicant list, or null when there is no cache.
    Users::UserList* GetApplicants();
    void SynchApplicants();
    void PostApplicantFinished(const std::string& name);
    void GetCourses();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    std::optional<Users::UserList> applicants_;
};
