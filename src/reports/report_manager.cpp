#include "reports/report_manager.h"

#include "platform/files.h"
#include "platform/log.h"
#include "platform/single_instance.h"

ReportManager* ReportManager::instance = nullptr;

MIRELUNE_REGISTER(ReportManager, "ReportManager", platform::Behaviour,
                  t.Field("offlineFile", &ReportManager::offlineFile);
                  t.Field("onlineFile", &ReportManager::onlineFile);)

void ReportManager::Awake() { platform::ClaimInstance(instance, this); }

void ReportManager::OnDestroy() { platform::ReleaseInstance(instance, this); }

void ReportManager::SetFilePaths() {
    auto user = currentUser ? currentUser() : nullptr;
    if (!user) {
        offlineFile.clear();
        onlineFile.clear();
        return;
    }
    offlineFile = user->id + "_report_offline.json";
    onlineFile = user->id + "_report_online.json";
}

bool ReportManager::ReportsAvailable() const {
    return (!offlineFile.empty() && platform::Files::Exists(offlineFile)) ||
           (!onlineFile.empty() && platform::Files::Exists(onlineFile));
}

void ReportManager::LoadReportsOverview() {
    // FIXME: the report list screen is not built yet; nothing opens.
    platform::Log::Info("LoadReportsOverview: the report screens are not built yet");
}

void ReportManager::SyncReport() {
    // FIXME: report synchronisation with "sync_answers.jsp" is not built yet.
    platform::Log::Info("SyncReport: no training-server client yet");
}
