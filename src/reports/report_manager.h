// ReportManager: the report store of the logged-in user. A finished test is evaluated,
// graded and appended to the user's offline report file; the synchronisation sends the
// offline reports to the training server and keeps the copies it returns in the online
// file. Both files are read back for the report screens.
//
// Sections: files, evaluation and submission (report_manager.cpp), synchronisation with the
// server (report_sync.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "accounts/app_controller_network.h"
#include "accounts/users.h"
#include "platform/behaviour.h"
#include "records/report.h"
#include "records/report_replies.h"
#include "reports/report_file.h"
#include "reports/report_gui.h"

class ReportManager : public platform::Behaviour {
    MIRELUNE_COMPONENT(ReportManager)
  public:
    static ReportManager* instance;
    static ReportManager* Instance() { return instance; }
    // The report screen; null when the scene has none.
    static ReportGUI* Gui() { return ReportGUI::instance; }

    // Who is logged in: the screen-flow controller installs it (AppController.currentUser).
    static inline std::function<std::shared_ptr<Users::User>()> currentUser;

    static constexpr float kRetrySeconds = 3;
    // While the server cannot be reached the wait doubles from kRetrySeconds up to this.
    static constexpr float kMaxRetrySeconds = 60;
    // The message box of a report that only this run of the application holds.
    static constexpr const char* kNotStoredMessage = "This report could not be saved on the device";

    std::string fileNameOffline = "report_offline.json";
    std::string fileName = "report_online.json";
    // The current user's files: names inside the data folder, and their full paths.
    std::string offlineFile;
    std::string onlineFile;
    std::string pathOffline;
    std::string pathOnline;
    std::shared_ptr<Report> lastReport;

    // The report file names of the logged-in user: by the folded id, since the server and the
    // registry take ids that differ only in case for one user. Files named by another
    // spelling of the id are merged into them, and a hand-over cut short is finished.
    void SetFilePaths();
    // Whether either report file of the current user exists in the data folder.
    bool ReportsAvailable() const;

    // Evaluates and stores a finished test, tells the screen flow, and starts a
    // synchronisation.
    void SubmitReport(Report report);
    // Marks each answer and sets the score out of 100.
    static Report& Evaluate(Report& report);
    // The grade text of a score in the current language.
    static std::string GetGrade(int score);
    static const char* GradeKey(int score);
    // Appends a report line; `time`, when not empty, becomes its CreatedAt.
    static platform::Status SaveToFile(const std::string& path, Report& report,
                                       const std::optional<std::string>& time);
    static std::vector<Report> LoadFromFile(const std::string& path);

    // What "My reports" lists: the offline reports (those only in memory too), then the
    // online ones; a report in both files is listed once.
    std::vector<Report> LoadReports();
    void LoadReportsOverview();
    void LoadReport(const Report& report);
    void LoadLastReport();

    // Sends the offline reports to the server (a step sequence; returns at once).
    void SyncReport();
    // Whether reports of the current user wait for the server, in the offline file or,
    // when it could not be written, in memory.
    bool ReportsWaiting() const;
    // SyncReport when reports wait: a login that did not ask the server would otherwise
    // leave them until the next finished test.
    void SyncWaitingReports();
    // Fetches every user's reports for an administrator; onDone gets the reply.
    void GetUserReport(int period, std::function<void(const UserReportReply&)> onDone);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    // What one synchronisation sends, and for whom: a user who logs in meanwhile has files
    // of their own.
    struct Outgoing {
        std::vector<std::string> lines;  // as stored, to take out after a success
        std::string data;                // the JSON array that is posted
        std::string offlineFile;
        std::string onlineFile;
        std::string userId;
    };
    Outgoing Collect();
    platform::Task DoSyncReport(std::string path, Outgoing reports, long chain);
    platform::Task RetryLater(long chain, float seconds);
    // A token for the user who took the reports, asked with that user's remembered password.
    platform::Task FetchToken(std::string userId, AppControllerNetwork::TokenOutcome* outcome);
    // The next wait after a connection failure.
    float UnreachableDelay();
    // Keeps the server's copies and takes the sent lines they stand for out of the offline
    // file; false when some sent report is still only offline.
    bool Accept(const Outgoing& sent, const SyncReportReply& reply);
    // Appends the reports the online file lacks; for each, whether the file holds it now.
    std::vector<bool> KeepOnline(const std::string& file, std::vector<Report>& reports);
    const std::set<std::int32_t>& OnlineIds(const std::string& file);
    // Merges the files of other spellings of the id and finishes a hand-over cut short; done
    // once per login, again at the next use when it failed.
    void PrepareFiles();
    bool FlushUnsaved();
    void TellNotStored();
    platform::Task _GetUserReport(int period, std::function<void(const UserReportReply&)> onDone);

    // Reports that could not be written; they are written before the next one and sent
    // with the offline file meanwhile.
    std::map<std::string, std::vector<std::string>> unsaved_;  // by offline file
    // The newest synchronisation; an older one that fails leaves the retry to it.
    long latestChain_ = 0;
    // The last wait after a connection failure; 0 once the server answers.
    float unreachableDelay_ = 0;
    // Server report ids already in an online file (read on first need).
    std::string onlineIdsFile_;
    std::optional<std::set<std::int32_t>> onlineIds_;
    std::string foldedId_;
    bool filesReady_ = false;
};
