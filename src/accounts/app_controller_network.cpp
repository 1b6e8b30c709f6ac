/*
 * Keeps the client's session state and answers questions about it: where the server is, whose
 * token and credentials are held, and which courses may be shown. On waking, the component makes
 * itself the source of the applicant list for Users, which is read from the cache file on first
 * need. A finished download calls ForgetApplicants, so the next request reads the new file.
 */
#include "accounts/app_controller_network.h"

#include <algorithm>

#include "accounts/applicants_cache.h"
#include "platform/prefs.h"
#include "platform/single_instance.h"
#include "records/user_id.h"

AppControllerNetwork* AppControllerNetwork::instance = nullptr;

MIRELUNE_REGISTER(AppControllerNetwork, "AppControllerNetwork", platform::Behaviour,
                  t.Operation("SetAllCouses", &AppControllerNetwork::SetAllCouses);
                  t.Operation("SetNamesOnly", &AppControllerNetwork::SetNamesOnly);
                  t.Operation("SetSocialAndPoliceThings",
                              &AppControllerNetwork::SetSocialAndPoliceThings);
                  t.Operation("OpenAllMenus", &AppControllerNetwork::OpenAllMenus);
                  t.Operation("Reset", &AppControllerNetwork::Reset);
                  t.Operation("SynchApplicants", &AppControllerNetwork::SynchApplicants);
                  t.Operation("DownloadApplicants", &AppControllerNetwork::DownloadApplicants);
                  t.Operation("GetCourses", &AppControllerNetwork::GetCourses);
                  t.Operation("PostApplicantFinished",
                              &AppControllerNetwork::PostApplicantFinished);)

void AppControllerNetwork::Awake() {
    platform::ClaimInstance(instance, this);
    // The lambda looks up instance at each call instead of capturing this, so it yields null
    // rather than a dangling pointer once no instance is left.
    Users::SetApplicantsSource([] { return instance ? instance->GetApplicants() : nullptr; });
}

void AppControllerNetwork::OnDestroy() {
    // The hooks are cleared only if this object held the instance, so a duplicate being destroyed
    // does not cut off the live one.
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

std::string AppControllerNetwork::EndpointURL(const std::string& endpoint) const {
    // No separator is added, so the base URL must end in a slash: a base ending in "/Kelvora"
    // would give "/Kelvoralogin.jsp".
    return serverURL() + endpoint;
}

std::shared_ptr<platform::HttpRequest> AppControllerNetwork::Post(
    const std::string& endpoint, const platform::Http::Form& form) const {
    return platform::Http::Post(EndpointURL(endpoint), form);
}

void AppControllerNetwork::SetAllCouses() { courcesIds = {"All"}; }

void AppControllerNetwork::SetNamesOnly() { courcesIds = NamesOnly; }

void AppControllerNetwork::SetSocialAndPoliceThings() { courcesIds = SentencesOnly; }

void AppControllerNetwork::OpenAllMenus() { testIds = allmenus; }

// "All" is a wildcard only as the sole entry: {"All"} accepts any id, while {"All", "Colors"}
// accepts just those two strings. An empty list accepts none.
bool AppControllerNetwork::ValidCourseIndex(const std::string& courseId) const {
    if (courcesIds.empty()) return false;
    if (courcesIds.size() == 1 && courcesIds[0] == "All") return true;
    return std::find(courcesIds.begin(), courcesIds.end(), courseId) != courcesIds.end();
}

void AppControllerNetwork::Reset() {
    ClearToken();
    // Clearing these also makes a RenewToken under way drop its reply, as it compares them with
    // the values it sent.
    _username.clear();
    _password.clear();
}

void AppControllerNetwork::SetToken(std::string newToken, std::string userId) {
    token = std::move(newToken);
    tokenUserId = std::move(userId);
}

void AppControllerNetwork::ClearToken() {
    token.clear();
    tokenUserId.clear();
}

bool AppControllerNetwork::HasTokenFor(const std::string& userId) const {
    // Empty ids are ruled out first, so a missing user never matches a missing owner.
    return !token.empty() && !userId.empty() && records::SameUserId(tokenUserId, userId);
}

bool AppControllerNetwork::HoldsCredentialsOf(const std::string& userId) const {
    return !_password.empty() && !userId.empty() && records::SameUserId(_username, userId);
}

Users::UserList* AppControllerNetwork::GetApplicants() {
    if (!registeredApplicants) {
        // A failed read is not remembered, so the next call tries the file again. The pointer
        // returned below is valid only until ForgetApplicants resets the list.
        registeredApplicants = applicants_cache::Read();
        if (!registeredApplicants) return nullptr;
    }
    return &*registeredApplicants;
}

void AppControllerNetwork::ForgetApplicants() {
    registeredApplicants.reset();
    Users::SetAll(nullptr);
}
