// ReportManager: the report store of the logged-in user. It names the user's two report
// files and knows whether any exists; reading, grading and syncing them come with the
// report store.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "accounts/users.h"
#include "platform/behaviour.h"
#include "records/report.h"
#include "reports/report_manager_gui.h"

class ReportManager : public platform::Behaviour {
    MIRELUNE_COMPONENT(ReportManager)
  public:
    static ReportManager* instance;
    // The report screen; null when the scene has none.
    static ReportManagerGui* Gui() { return ReportManagerGui::instance; }

    // Who is logged in: the screen-flow controller installs it (AppController.currentUser).
    static inline std::function<std::shared_ptr<Users::User>()> currentUser;

    std::shared_ptr<Report> lastReport;
    std::string offlineFile;
    std::string onlineFile;

    // The report file names of AppController.currentUser.
    void SetFilePaths();
    // Whether either report file of the current user exists in the data folder.
    bool ReportsAvailable() const;
    void LoadReportsOverview();
    void SyncReport();

  protected:
    void Awake() override;
    void OnDestroy() override;
};
