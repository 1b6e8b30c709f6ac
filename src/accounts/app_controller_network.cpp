#include "accounts/app_controller_network.h"

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/single_instance.h"

AppControllerNetwork* AppControllerNetwork::instance = nullptr;

MIRELUNE_REGISTER(AppControllerNetwork, "AppControllerNetwork", platform::Behaviour,
                  t.Operation("SetAllCouses", &AppControllerNetwork::SetAllCouses);
                  t.Operation("OpenAllMenus", &AppControllerNetwork::OpenAllMenus);
                  t.Operation("Reset", &AppControllerNetwork::Reset);
                  t.Operation("SynchApplicants", &AppControllerNetwork::SynchApplicants);)

void AppControllerNetwork::Awake() {
    platform::ClaimInstance(instance, this);
    Users::SetApplicantsSource([] { return instance ? instance->GetApplicants() : nullptr; });
}

void AppControllerNetwork::OnDestroy() {
    if (platform::ReleaseInstance(instance, this)) {
        Users::SetApplicantsSource(nullptr);
        Users::SetAll(nullptr);
    }
}

std::string AppControllerNetwork::serverURL() const {
    return platform::Prefs::GetString("ServerURL", defaultServerURL);
}

void AppControllerNetwork::setServerURL(const std::string& url) {
    platform::Prefs::SetString("ServerURL", url);
}

void AppControllerNetwork::SetAllCouses() { courcesIds = {"All"}; }

void AppControllerNetwork::SetNamesOnly() {
    courcesIds = {"Numbers", "Colors", "Alphabet", "Countries", "WeekDays"};
}

void AppControllerNetwork::SetSocialAndPoliceThings() {
    courcesIds = {"PoliceSigns", "Social Relations", "Directions", "Social Words"};
}

void AppControllerNetwork::OpenAllMenus() {
    testIds = std::vector<std::string>{"pretest", "posttest", "guidelines", "videos"};
}

void AppControllerNetwork::Reset() {
    token.clear();
    _username.clear();
    _password.clear();
}

Users::UserList* AppControllerNetwork::GetApplicants() {
    // FIXME: the applicants cache ("applicants.json") is not read yet; without the server
    // client there is no cached list, so the registry holds the offline accounts alone.
    return applicants_ ? &*applicants_ : nullptr;
}

void AppControllerNetwork::SynchApplicants() {
    // FIXME: "get_users.jsp" is not fetched yet; the applicants cache stays as it is.
    platform::Log::Info(
        "SynchApplicants: no training-server client yet; the applicants cache is unchanged");
}

void AppControllerNetwork::PostApplicantFinished(const std::string& name) {
    // FIXME: "done_smart_applicants.php" is not called yet.
    platform::Log::Info("PostApplicantFinished(" + name + "): no training-server client yet");
}

void AppControllerNetwork::GetCourses() {
    // FIXME: "my_course.jsp" is not fetched yet; the course list stays as it is.
    platform::Log::Info("GetCourses: no training-server client yet");
}
