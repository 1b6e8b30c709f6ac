// PlayFabManager: the administrator's report browser. On one card (ReportCard) with one row
// container (Table) it lists every trainee with the last activity, one trainee's reports,
// the figures per sign, and the user accounts for editing; it also makes the random
// passwords of the registration and edit forms. It talks to the training server only.
//
// A report tap opens the report's detail on the report screen by the message "ShowReport"
// (the Report record as JSON text) to the object of the report screen; its back button comes
// back here through OnUserReportBack.
//
// Sections: the lists and their rows (play_fab_manager.cpp), the figures per sign
// (play_fab_figures.cpp), the order and texts of the rows (browser_lists.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounts/users.h"
#include "platform/behaviour.h"
#include "platform/button.h"
#include "platform/scene_object.h"
#include "platform/task.h"
#include "records/answer_table.h"
#include "records/report_replies.h"
#include "records/sign_figures.h"

class PlayFabRow;

// These users' answers, for the figures per sign, in list order.
std::shared_ptr<const AnswerTable> AnswersOf(const std::vector<UserReport>& users);

class PlayFabManager : public platform::Behaviour {
    MIRELUNE_COMPONENT(PlayFabManager)
  public:
    static PlayFabManager* instance;
    static constexpr const char* kDayCountPref = "dayCount";
    static constexpr const char* kWait = "Please wait...";
    // The lists the card shows.
    enum class List { None, AllUsers, OneUser, Users, Figures };

    // The second message box, lent by the application above this layer.
    static inline std::function<void(const std::string& text, platform::Color)> showMessage2;
    static inline std::function<void()> hideMessage2;

    platform::Ref<platform::SceneObject> editPw;
    platform::Ref<platform::SceneObject> regPw;
    platform::Ref<platform::SceneObject> editTitle;
    // The user edit form, which opens in front of nothing: the card steps aside while it is up
    // and the user list comes back when it closes.
    platform::Ref<platform::SceneObject> editPanel;
    platform::Ref<platform::SceneObject> ReportCard;
    platform::Ref<platform::SceneObject> Table;
    platform::Ref<platform::SceneObject> playerNamePanel;
    platform::Ref<platform::SceneObject> playerName;
    platform::Ref<platform::SceneObject> leftLine;
    platform::Ref<platform::SceneObject> usersPanel;
    platform::Ref<platform::SceneObject> userReportOverviewPanel;
    platform::Ref<platform::SceneObject> userReportDetailPanel;
    platform::Ref<platform::SceneObject> figuresPanel;
    platform::Ref<platform::SceneObject> emptyText;  // says why a list has no rows
    platform::Ref<platform::SceneObject> title;      // names the list that is shown
    int itemHeight = 100;
    std::string ReportOverviewItemTemplate = "Item - PlayFabReportOverview";
    std::string UserDataItemTemplate = "Item - PlayFabUserDataItem";
    std::string PlayfabUserTemplate = "Item - PlayFabUser";
    bool isAdmin = false;
    platform::Ref<platform::Button> backButton;
    platform::Ref<platform::Button> reportButton;
    platform::Ref<platform::Button> figuresButton;
    platform::Ref<platform::SceneObject> FilterObject_User;
    platform::Ref<platform::SceneObject> FilterObject_Leaderboard;
    platform::Ref<platform::SceneObject> dayCount;
    platform::Ref<platform::SceneObject> dayCount_Leaderboard;

    std::shared_ptr<UserReport> lastUser;
    std::vector<UserReport> AllReports;

    // Lists, as the screen flow and the rows open them.
    void GetReports();
    void ShowUsers(const Users::UserList& users);
    void LoadReportForPlayer(const UserReport& userReport);
    void OnUserReportBack();
    void GotoAdminMenu();
    void Reset();
    // The filter buttons: fetch again for the day count typed in their area.
    void OnFilter_LeaderboardClicked();
    void OnFilter_UserClicked();
    // The figures per sign of what is listed: the trainee's when one trainee's reports are
    // shown, everyone's otherwise.
    void ShowFigures();

    // passLength decimal digits, each from 0 to 8, from the system's secure source.
    static std::string getPass(int passLength);
    void SetRandomPassword();
    void SetRandomPasswordForEdit();
    static std::string Base64Encode(const std::string& plainText);
    static std::string Base64Decode(const std::string& base64EncodedData);

    // The list the last ShowUsers was given.
    const Users::UserList& shownUsers() const { return shownUsers_; }
    // The day count that the next fetch sends: the typed one brought into range, else the
    // stored one.
    int TypedDayCount(const platform::Ref<platform::SceneObject>& field) const;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Fetch(int period, std::function<void(const UserReportReply&)> then);
    platform::Task OnFilter_Leaderboard(std::vector<UserReport> reports);
    void LoadReportsOverview(std::vector<UserReport> reports);
    void LoadUserReportsOverview(const UserReport& userReport);
    void LoadUsersOverview(const Users::UserList& users);
    void OpenReport(const Report& report);
    // Clears the rows and sets the card up for a list: its header, the back action.
    void BeginList(List list, std::function<void()> back);
    // The card of a list whose reports are on their way: its header and a notice.
    void ShowWaiting(List list);
    template <class Row>
    Row* AddRow(const std::string& templateName, int number);
    PlayFabRow* AddTextRow(int number, const std::string& no, const std::string& title,
                           const std::string& score);
    void FinishTable(const std::string& whenEmpty);
    platform::Task ResetTablePosition();
    void RemoveRows();

    List shown_ = List::None;
    // The answers of AllReports, built when they are read; the figures count over it.
    std::shared_ptr<const AnswerTable> allAnswers_;
    std::string fetchError_;  // of the last fetch, empty when it succeeded
    bool editing_ = false;    // the card stepped aside for the user edit form
    int rows_ = 0;
    Users::UserList shownUsers_;
};
