// AppControllerNetwork: the client of the training server. It keeps the server address, the
// login token and the credentials of the last login; it downloads the trainee accounts into
// the applicants cache, from which the local login works offline; it fetches the user's
// course and tells the server that an applicant has finished; and it holds the two lists
// that decide what a user may see: the course categories (courcesIds) and the menu items
// (testIds).
//
// Sections: fields, course and menu sets (app_controller_network.cpp); the exchanges with
// the server (app_controller_network_requests.cpp); the cache file (applicants_cache.*).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "accounts/users.h"
#include "platform/behaviour.h"
#include "platform/geometry.h"
#include "platform/http.h"
#include "platform/scene_object.h"

class AppControllerNetwork : public platform::Behaviour {
    MIRELUNE_COMPONENT(AppControllerNetwork)
  public:
    static constexpr const char* kApp = "Mirelune";

    static AppControllerNetwork* instance;

    // The deployment's default base URL, used while no preference "ServerURL" is stored.
    static inline std::string defaultServerURL;

    // What the application above this layer lends it: the first message box (absent when
    // the scene has none) and the start of a report synchronisation.
    static inline std::function<void(const std::string& text, platform::Color)> showMessage;
    static inline std::function<void()> hideMessage;
    static inline std::function<void()> syncReport;

    static inline const std::vector<std::string> NamesOnly{"Numbers", "Colors", "Alphabet",
                                                           "Countries", "WeekDays"};
    static inline const std::vector<std::string> SentencesOnly{"PoliceSigns", "Social Relations",
                                                               "Directions", "Social Words"};
    static inline const std::vector<std::string> allmenus{"pretest", "posttest", "guidelines",
                                                          "videos"};

    std::string _username;
    // Typed at the last login; kept in memory only, never logged or stored.
    std::string _password;
    std::string token;
    // The user id that `token` was issued for: a report goes to the server only with a token
    // of the user who took it, or the server would store it under somebody else.
    std::string tokenUserId;
    // The applicant list read from the cache; returned as is until a download clears it.
    std::optional<Users::UserList> registeredApplicants;
    // The running applicant synchronisation, so that a new one can stop it.
    platform::CoroutineHandle Comminicating;
    int coursesID = -1;
    std::vector<std::string> courcesIds;
    // Absent until a login fills it; an absent list disables every menu item.
    std::optional<std::vector<std::string>> testIds;

    // The preference "ServerURL", else the deployment default.
    std::string serverURL() const;
    void setServerURL(const std::string& url);
    // The address of an endpoint: the base URL followed directly by its file name.
    std::string EndpointURL(const std::string& endpoint) const;
    // POST of a form to an endpoint under the base URL.
    std::shared_ptr<platform::HttpRequest> Post(const std::string& endpoint,
                                                const platform::Http::Form& form) const;

    void SetAllCouses();
    void SetNamesOnly();
    void SetSocialAndPoliceThings();
    void OpenAllMenus();
    bool ValidCourseIndex(const std::string& courseId) const;
    // Forgets the token and the remembered credentials: every end of a session does, so
    // that nothing of one user is sent for the next.
    void Reset();
    void SetToken(std::string newToken, std::string userId);
    void ClearToken();
    // Whether `token` is one issued for that user id (ids compare by their case folding).
    bool HasTokenFor(const std::string& userId) const;
    // Whether the remembered credentials are those of that user id.
    bool HoldsCredentialsOf(const std::string& userId) const;

    // The cached applicant list, or null when there is no cache.
    Users::UserList* GetApplicants();
    void SynchApplicants();
    platform::Task DownloadApplicants();
    void PostApplicantFinished(const std::string& applicantName);
    enum class TokenOutcome {
        Obtained,
        NoCredentials,  // none remembered, or the session ended while the login was under way
        Refused,        // the server answered, but with no token
        Unreachable,    // no connection to the server
    };
    // Logs in again with the remembered credentials. Await it; `outcome`, when given, tells
    // how it went (the caller's variable must outlive the sequence). With a fresh token it
    // starts the report synchronisation itself (syncReport).
    platform::Task GetToken(TokenOutcome* outcome = nullptr);
    // The same login without starting a synchronisation: for the one that asked, which goes
    // on with the token itself.
    platform::Task RenewToken(TokenOutcome* outcome);
    void GetCourses();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    platform::Task SynchApplicantsSteps();
    platform::Task PostApplicantFinishedSteps(std::string applicantName);
    platform::Task GetCoursesSteps();
    // Drops the cached list and the registry built on it, so both are read again.
    void ForgetApplicants();
};
