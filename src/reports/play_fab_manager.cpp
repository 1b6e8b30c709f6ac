#include "reports/play_fab_manager.h"

#include "platform/log.h"
#include "platform/object_text.h"
#include "platform/random.h"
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
    std::string digits;
    for (int i = 0; i < 5; ++i) digits += static_cast<char>('0' + platform::Random::Range(0, 9));
    if (editPw) platform::SetObjectText(*editPw, digits);
}
