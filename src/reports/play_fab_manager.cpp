#include "reports/play_fab_manager.h"

#include <openssl/rand.h>

#include "platform/log.h"
#include "platform/object_text.h"
#include "platform/single_instance.h"

PlayFabManager* PlayFabManager::instance = nullptr;

MIRELUNE_REGISTER(PlayFabManager, "PlayFabManager", platform::Behaviour,
                  t.Field("ReportCard", &PlayFabManager::ReportCard);
                  t.Field("playerNamePanel", &PlayFabManager::playerNamePanel);
                  t.Field("editTitle", &PlayFabManager::editTitle);
                  t.Field("editPw", &PlayFabManager::editPw);
                  t.Field("isAdmin", &PlayFabManager::isAdmin);
                  t.Operation("GetReports", &PlayFabManager::GetReports);
                  t.Operation("OnUserReportBack", &PlayFabManager::OnUserReportBack);)

void PlayFabManager::Awake() { platform::ClaimInstance(instance, this); }

void PlayFabManager::OnDestroy() { platform::ReleaseInstance(instance, this); }

void PlayFabManager::GetReports() {
    // FIXME: "list_report.jsp" and the report list are not built yet.
    platform::Log::Info("GetReports: the administrator's report browser is not built yet");
}

void PlayFabManager::ShowUsers(const Users::UserList& users) {
    shownUsers_ = users;
    // FIXME: the user rows ("Item - PlayFabUser") are not built yet; the list is only kept.
    platform::Log::Info("ShowUsers: " + std::to_string(users.size()) +
                        " users; the user list screen is not built yet");
}

void PlayFabManager::OnUserReportBack() {
    // FIXME: the report browser is not built yet; there is no list to go back to.
    platform::Log::Info("OnUserReportBack: the administrator's report browser is not built yet");
}

void PlayFabManager::SetRandomPasswordForEdit() {
    // A password someone could log in with comes from the system's secure source, not from
    // the application's seedable generator.
    std::string digits;
    while (digits.size() < 5) {
        unsigned char byte = 0;
        if (RAND_bytes(&byte, 1) != 1) {
            platform::Log::Error("SetRandomPasswordForEdit: no secure random source");
            return;
        }
        if (byte < 252) digits += static_cast<char>('0' + byte % 9);  // 252 = 28 × 9, unbiased
    }
    if (editPw) platform::SetObjectText(*editPw, digits);
}
