/*
 * Fetches reports for a period and fills one shared table with all users, one user's answers or
 * the known trainees. Each list is built in the same order: BeginList clears the table and
 * switches the panels, AddRow places the rows, and FinishTable sets the height and the text for an
 * empty list. The list on view is kept in `shown_`, which replies and coroutines check before they
 * touch the screen, so a late one is dropped. The user last opened stays in `lastUser`, from which
 * the one-user list is filtered, reloaded and returned to.
 */
#include "reports/play_fab_manager.h"

#include <openssl/rand.h>

#include "lib/localize/localization.h"
#include "lib/localize/ui_text_localizer.h"
#include "lib/utils/base64.h"
#include "lib/utils/ui_util.h"
#include "platform/json.h"
#include "platform/layout_rect.h"
#include "platform/log.h"
#include "platform/object_text.h"
#include "platform/prefs.h"
#include "platform/scene_loader.h"
#include "platform/single_instance.h"
#include "reports/browser_lists.h"
#include "reports/play_fab_rows.h"
#include "reports/report_gui.h"
#include "reports/report_manager.h"
#include "reports/screen_flow.h"

namespace ui = VelkStandardExt::UIUtil;
using platform::Ref;
using platform::SceneObject;

PlayFabManager* PlayFabManager::instance = nullptr;

// Each string is paired with its member explicitly, so a member can be renamed here while the
// outside name stays the same.
MIRELUNE_REGISTER(
    PlayFabManager, "PlayFabManager", platform::Behaviour,
    t.Field("editPw", &PlayFabManager::editPw);
    t.Field("regPw", &PlayFabManager::regPw); t.Field("editTitle", &PlayFabManager::editTitle);
    t.Field("editPanel", &PlayFabManager::editPanel);
    t.Field("ReportCard", &PlayFabManager::ReportCard); t.Field("Table", &PlayFabManager::Table);
    t.Field("playerNamePanel", &PlayFabManager::playerNamePanel);
    t.Field("playerName", &PlayFabManager::playerName);
    t.Field("leftLine", &PlayFabManager::leftLine);
    t.Field("usersPanel", &PlayFabManager::usersPanel);
    t.Field("userReportOverviewPanel", &PlayFabManager::userReportOverviewPanel);
    t.Field("userReportDetailPanel", &PlayFabManager::userReportDetailPanel);
    t.Field("figuresPanel", &PlayFabManager::figuresPanel);
    t.Field("emptyText", &PlayFabManager::emptyText); t.Field("title", &PlayFabManager::title);
    t.Field("itemHeight", &PlayFabManager::itemHeight);
    t.Field("ReportOverviewItemTemplate", &PlayFabManager::ReportOverviewItemTemplate);
    t.Field("UserDataItemTemplate", &PlayFabManager::UserDataItemTemplate);
    t.Field("PlayfabUserTemplate", &PlayFabManager::PlayfabUserTemplate);
    t.Field("isAdmin", &PlayFabManager::isAdmin);
    t.Field("backButton", &PlayFabManager::backButton);
    t.Field("reportButton", &PlayFabManager::reportButton);
    t.Field("figuresButton", &PlayFabManager::figuresButton);
    t.Field("FilterObject_User", &PlayFabManager::FilterObject_User);
    t.Field("FilterObject_Leaderboard", &PlayFabManager::FilterObject_Leaderboard);
    t.Field("dayCount", &PlayFabManager::dayCount);
    t.Field("dayCount_Leaderboard", &PlayFabManager::dayCount_Leaderboard);
    t.Operation("GetReports", &PlayFabManager::GetReports);
    t.Operation("OnUserReportBack", &PlayFabManager::OnUserReportBack);
    t.Operation("GotoAdminMenu", &PlayFabManager::GotoAdminMenu);
    t.Operation("Reset", &PlayFabManager::Reset);
    t.Operation("OnFilter_LeaderboardClicked", &PlayFabManager::OnFilter_LeaderboardClicked);
    t.Operation("OnFilter_UserClicked", &PlayFabManager::OnFilter_UserClicked);
    t.Operation("ShowFigures", &PlayFabManager::ShowFigures);
    t.Operation("SetRandomPassword", &PlayFabManager::SetRandomPassword);
    t.Operation("SetRandomPasswordForEdit", &PlayFabManager::SetRandomPasswordForEdit);)

namespace {

// An unset reference is skipped, so callers can switch panels without checking which ones exist.
void Show(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// Switches the whole object that carries the button, so it disappears instead of merely ignoring
// presses.
void Show(const Ref<platform::Button>& button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}

// The stored number is clamped on reading too, so a stored 5000 is used as 3650.
int StoredDayCount() {
    return admin_browser::ClampDayCount(
        platform::Prefs::GetInt(PlayFabManager::kDayCountPref, admin_browser::kDefaultDayCount));
}

void SetText(const Ref<SceneObject>& object, const std::string& text) {
    if (object) platform::SetObjectText(*object, text);
}

// A label in the current language. One with a localizer is told the key, so that it follows
// a later change of language too.
void SetLocalized(const Ref<SceneObject>& object, const std::string& key) {
    if (!object) return;
    if (auto* localizer = object->GetComponent<VelkStandardExt::Localize::UITextLocalizer>())
        localizer->SetKey(key);
    // The text is written directly as well, which covers labels without a localizer. An empty key
    // clears the label without asking the table.
    SetText(object,
            key.empty() ? "" : VelkStandardExt::Localize::Localization::GetString(key, *object));
}

// Returns localization keys, which SetLocalized turns into text. The all-users and one-user lists
// share the default title.
const char* TitleOf(PlayFabManager::List list) {
    switch (list) {
        case PlayFabManager::List::Users:
            return "Users";
        case PlayFabManager::List::Figures:
            return "Figures per sign";
        default:
            return "Reports";
    }
}

}  // namespace

void PlayFabManager::Awake() { platform::ClaimInstance(instance, this); }

void PlayFabManager::Start() {
    // Only a blank field is filled in; a number already standing there is left alone.
    if (dayCount_Leaderboard && platform::GetObjectText(*dayCount_Leaderboard).value_or("").empty())
        SetText(dayCount_Leaderboard, std::to_string(StoredDayCount()));
}

void PlayFabManager::OnDestroy() { platform::ReleaseInstance(instance, this); }

// Waits for the edit panel to close after a trainee was tapped, then rebuilds the list that the
// tap had cleared. The flag is dropped before loading, so this happens once per edit.
void PlayFabManager::Update() {
    if (!editing_ || (editPanel && editPanel->activeSelf())) return;
    editing_ = false;
    LoadUsersOverview(shownUsers_);
}

// ---- Fetching ----

int PlayFabManager::TypedDayCount(const Ref<SceneObject>& field) const {
    // A missing field, a blank one and a text such as "ten" all fall back to the stored count, so
    // the result is within the server's range in every case.
    std::string typed = field ? platform::GetObjectText(*field).value_or("") : "";
    auto days = admin_browser::ParseDayCount(typed);
    return days ? *days : StoredDayCount();
}

// Without a report store `then` runs before this method returns, so callers must have set `shown_`
// and the panels beforehand.
void PlayFabManager::Fetch(int period, std::function<void(const UserReportReply&)> then) {
    if (showMessage2) showMessage2(kWait, platform::Color::Yellow());
    if (!ReportManager::instance) {
        platform::Log::Error("GetReports: no report store");
        // The failure travels as an ordinary reply, so the caller's own handler hides the waiting
        // message and deals with the error.
        then(UserReportReply{std::nullopt, "No report store"});
        return;
    }
    ReportManager::instance->GetUserReport(period, std::move(then));
}

void PlayFabManager::ShowWaiting(List list) {
    Ref<PlayFabManager> self(this);
    // Sets `shown_` to the requested list before the request goes out; the reply handlers compare
    // against it.
    BeginList(list, [self] {
        if (self) self->GotoAdminMenu();
    });
    // These must follow BeginList, which has just switched the buttons on for a report list. There
    // are no fetched reports to act on yet.
    Show(figuresButton, false);
    Show(reportButton, false);
    SetLocalized(emptyText, kWait);
    Show(emptyText, true);
}

void PlayFabManager::GetReports() {
    // Without a current user, the figures cover everybody and the user filter falls back to this
    // method.
    lastUser.reset();
    int period = TypedDayCount(dayCount_Leaderboard);
    // What is sent is what the field says afterwards.
    SetText(dayCount_Leaderboard, std::to_string(period));
    Show(playerNamePanel, false);
    Show(FilterObject_User, false);
    Show(FilterObject_Leaderboard, true);
    ShowWaiting(List::AllUsers);
    Ref<PlayFabManager> self(this);
    Fetch(period, [self](const UserReportReply& reply) {
        if (!self) return;
        // Comes before the check on `shown_`, so the waiting message also goes away when the reply
        // is dropped.
        if (hideMessage2) hideMessage2();
        // An administrator who went back meanwhile is not called back to the list.
        if (self->shown_ != List::AllUsers) return;
        if (reply.Error && !reply.Error->empty()) platform::Log::Error("Error : " + *reply.Error);
        // Kept in a member because the list is built only later, in the coroutine, and
        // LoadReportsOverview then needs to know why it is empty.
        self->fetchError_ = reply.Error.value_or("");
        // A reply without a result becomes an empty list, which goes through the same steps and
        // ends in the error text.
        self->StartCoroutine(
            self->OnFilter_Leaderboard(reply.result.value_or(std::vector<UserReport>{})));
        Show(self->FilterObject_User, false);
        Show(self->FilterObject_Leaderboard, true);
    });
}

// The reports are taken by value because the coroutine goes on after the reply it was started from
// is gone.
platform::Task PlayFabManager::OnFilter_Leaderboard(std::vector<UserReport> reports) {
    AllReports = reports;
    // The cached answers belong to the previous reports; LoadReportsOverview builds the table anew
    // when it finds none.
    allAnswers_.reset();
    if (ReportCard) ui::SetFadeEnable(*ReportCard, false);
    RemoveRows();
    Show(playerNamePanel, false);
    co_await platform::WaitForSeconds{1};
    // Another list may have been opened, or the browser left, during the wait. Without this second
    // check the overview would replace it.
    if (shown_ != List::AllUsers) co_return;
    // Reached only while the overview is still wanted, so an abandoned fetch does not change the
    // stored count.
    platform::Prefs::SetInt(kDayCountPref, TypedDayCount(dayCount_Leaderboard));
    LoadReportsOverview(std::move(reports));
}

void PlayFabManager::OnFilter_LeaderboardClicked() { GetReports(); }

// Fetch takes a period but no user, so this asks for everyone's reports again and picks out the
// one user by id. `AllReports` and the cached answers are left as they were.
void PlayFabManager::OnFilter_UserClicked() {
    if (!lastUser) {
        GetReports();
        return;
    }
    int period = TypedDayCount(dayCount);
    SetText(dayCount, std::to_string(period));
    // Copied for the handler, because the reply may arrive after `lastUser` has changed.
    std::string id = lastUser->userID.value_or("");
    ShowWaiting(List::OneUser);
    Ref<PlayFabManager> self(this);
    Fetch(period, [self, id](const UserReportReply& reply) {
        if (!self) return;
        if (hideMessage2) hideMessage2();
        if (self->shown_ != List::OneUser) return;
        self->fetchError_ = reply.Error.value_or("");
        // Starts as a report with the id and name but no answers, so a trainee without reports in
        // the period still gets a named, empty list.
        UserReport found;
        found.userID = id;
        found.userName = self->lastUser ? self->lastUser->userName : std::nullopt;
        std::vector<UserReport> all = reply.result.value_or(std::vector<UserReport>{});
        // Needed for the order of the answers within each user, since the one-user list shows them
        // as they stand.
        admin_browser::OrderForOverview(all);
        for (auto& user : all)
            if (user.userID.value_or("") == id) found = user;
        // The one-user list keeps its own day count; the stored one belongs to the overview.
        int period = self->TypedDayCount(self->dayCount);
        self->LoadReportForPlayer(found);
        // LoadReportForPlayer has just written the stored count into the field. With 10 stored and
        // 30 typed it would read 10 above a list covering 30 days, so the typed count is put back.
        SetText(self->dayCount, std::to_string(period));
    });
}

// ---- Lists ----

void PlayFabManager::BeginList(List list, std::function<void()> back) {
    RemoveRows();
    shown_ = list;
    if (backButton) {
        // Both the listeners and the bindings are emptied, so that a press runs only the handler
        // of the list now shown and not those of earlier lists.
        backButton->onClick.RemoveAllListeners();
        backButton->onClick.bindings.clear();
        backButton->onClick.AddListener(std::move(back));
    }
    SetLocalized(title, TitleOf(list));
    Show(usersPanel, list == List::Users);
    Show(userReportOverviewPanel, list == List::AllUsers);
    Show(userReportDetailPanel, list == List::OneUser);
    Show(figuresPanel, list == List::Figures);
    // The figures button comes with either report list, the report button only for an
    // administrator.
    bool reportList = list == List::AllUsers || list == List::OneUser;
    Show(leftLine, list != List::Users);
    Show(reportButton, reportList && isAdmin);
    Show(figuresButton, reportList);
    if (ReportCard) ui::SetFadeEnable(*ReportCard, true);
}

void PlayFabManager::LoadReportsOverview(std::vector<UserReport> reports) {
    Ref<PlayFabManager> self(this);
    BeginList(List::AllUsers, [self] {
        if (self) self->GotoAdminMenu();
    });
    // Sorting comes before storing, so `AllReports` holds the same order as the rows.
    admin_browser::OrderForOverview(reports);
    AllReports = reports;
    // Coming back from the figures finds the table still there and reuses it; only a new fetch
    // resets it.
    if (!allAnswers_) allAnswers_ = AnswersOf(AllReports);
    int number = 0;
    for (const UserReport& user : reports) {
        auto* row = AddRow<PlayFabReportOverviewItem>(ReportOverviewItemTemplate, ++number);
        // A failed row ends the loop, since the later rows use the same table and template.
        if (!row) break;
        row->Setup(number, user);
        // The row is held by reference object and checked at the tap, so a row that has been
        // removed meanwhile does nothing.
        row->onTap = [self, row = Ref<PlayFabReportOverviewItem>(row)] {
            if (self && row) self->LoadReportForPlayer(row->userReport);
        };
    }
    // FinishTable shows this text only when no row was made, so reports that arrive together with
    // an error are still listed.
    FinishTable(fetchError_.empty() ? "No reports in this period"
                                    : "The reports could not be fetched");
}

void PlayFabManager::LoadReportForPlayer(const UserReport& userReport) {
    // Copied first, because the argument may belong to a row that BeginList is about to remove.
    // The argument must not be `*lastUser` itself: this assignment can free the old report, and
    // the name is still read from the argument below.
    lastUser = std::make_shared<UserReport>(userReport);
    if (hideMessage2) hideMessage2();
    Show(playerNamePanel, true);
    if (playerName) {
        // ShownText leaves markup in the name, so the label must not interpret it.
        if (auto* label = playerName->GetComponent<platform::Text>())
            label->supportRichText = false;
        SetText(playerName, admin_browser::ShownText(userReport.userName.value_or("")));
    }
    SetText(dayCount, std::to_string(StoredDayCount()));
    Show(FilterObject_Leaderboard, false);
    Show(FilterObject_User, true);
    // Passes the copy instead of the argument, so the list does not depend on the row that was
    // tapped.
    LoadUserReportsOverview(*lastUser);
}

void PlayFabManager::LoadUserReportsOverview(const UserReport& userReport) {
    Ref<PlayFabManager> self(this);
    BeginList(List::OneUser, [self] {
        if (self) self->GotoAdminMenu();
    });
    int number = 0;
    // The answers are listed in the order given; sorting them newest first is up to whoever
    // supplied the report.
    for (const Answers& entry : userReport.answers) {
        auto* row = AddRow<PlayFabUserDataItem>(UserDataItemTemplate, ++number);
        if (!row) break;
        row->Setup(number, entry.data);
        row->onTap = [self, row = Ref<PlayFabUserDataItem>(row)] {
            if (self && row) self->OpenReport(row->r);
        };
    }
    FinishTable("No reports in this period");
}

void PlayFabManager::ShowUsers(const Users::UserList& users) {
    // Update rebuilds the list from this once the edit panel has closed.
    shownUsers_ = users;
    Show(FilterObject_User, false);
    Show(FilterObject_Leaderboard, false);
    Show(playerNamePanel, false);
    LoadUsersOverview(users);
}

void PlayFabManager::LoadUsersOverview(const Users::UserList& users) {
    Ref<PlayFabManager> self(this);
    BeginList(List::Users, [self] {
        if (self) self->GotoAdminMenu();
    });
    int number = 0;
    for (const auto& user : users) {
        // Skipped before the number is raised, so an empty entry leaves no gap in the numbering or
        // the layout.
        if (!user) continue;
        auto* row = AddRow<PlayFabUser>(PlayfabUserTemplate, ++number);
        if (!row) break;
        row->Setup(number, user);
        row->onTap = [self, row = Ref<PlayFabUser>(row)] {
            if (!self || !row || !row->user1) return;
            std::string id = row->user1->id;
            // When nobody takes the message the method stops here, and the list stays as it is.
            if (!SendToScreenFlow("OnUserEdit", id)) {
                platform::Log::Error("OnUserEdit: no screen flow took the user");
                return;
            }
            if (!self->editPanel) return;
            // Removes the rows but leaves `editing_` alone, so the flag can be set right after.
            // Update reloads the list as soon as it finds the panel inactive, so the panel has to
            // be open by the next Update.
            self->Reset();
            self->editing_ = true;
        };
    }
    FinishTable("No trainees are known yet");
}

void PlayFabManager::OpenReport(const Report& report) {
    Reset();
    Show(playerNamePanel, false);  // it stands over the report screen otherwise
    // The report screen comes back through the screen flow's ShowPlayfabReports.
    auto* screen = ReportManager::Gui();
    if (screen && lastUser) {
        const std::string id = lastUser->userID.value_or("");
        const std::string name = lastUser->userName.value_or("");
        // The id is added only when it tells more than the name: the name "Ward 3" with the id
        // "t201" gives "Ward 3 (t201)", while a missing name or one equal to the id gives just
        // "t201".
        screen->trainee = name.empty() || name == id ? id : name + " (" + id + ")";
    }
    if (screen && screen->gameObject().SendMessage("ShowReport", platform::ToJson(report).dump()))
        return;
    platform::Log::Error("PlayFabManager: no report screen took the report");
    if (!lastUser) return;
    // Reset has already emptied the table, so the list is built again when no screen took the
    // report.
    Show(playerNamePanel, true);
    LoadUserReportsOverview(*lastUser);
}

void PlayFabManager::OnUserReportBack() {
    Show(FilterObject_Leaderboard, false);
    Show(FilterObject_User, true);
    // The user is passed as a copy because LoadReportForPlayer replaces `lastUser` while it still
    // reads its argument.
    if (lastUser)
        LoadReportForPlayer(UserReport(*lastUser));
    else
        GetReports();
}

void PlayFabManager::GotoAdminMenu() {
    // With no list marked as shown, a reply still on its way is dropped. Clearing `editing_`
    // likewise keeps Update from bringing the trainee list back.
    shown_ = List::None;
    editing_ = false;
    // Nothing to do when no screen flow runs, as in a browser shown on its own.
    (void)SendToScreenFlow("OnPlayFabReportBack");
}

// Empties the table and marks no list as shown. `lastUser` is kept, because OpenReport still needs
// it for the trainee's name and for its way back.
void PlayFabManager::Reset() {
    if (ReportCard) ui::SetFadeEnable(*ReportCard, false);
    RemoveRows();
    shown_ = List::None;
}

// ---- Rows ----

template <class Row>
Row* PlayFabManager::AddRow(const std::string& templateName, int number) {
    // The result is null when there is no table, when the template cannot be made or when it lacks
    // the row component; callers have to check it.
    if (!Table) return nullptr;
    auto made = platform::SceneLoader::Instantiate(templateName, Table.get());
    if (!made) {
        platform::Log::Error("PlayFabManager: " + made.error());
        return nullptr;
    }
    SceneObject* object = *made;
    object->SetName(templateName + " " + std::to_string(number));
    if (auto* place = object->GetComponent<platform::LayoutRect>()) {
        // The row spans the table's width and hangs from its top edge, and `number` counts from 1.
        // With an item height of 100, row 1 stands at 0 and row 3 at -200.
        place->anchorMin = {0, 1};
        place->anchorMax = {1, 1};
        place->pivot = {0.5f, 1};
        place->sizeDelta = {0, static_cast<float>(itemHeight)};
        place->anchoredPosition = {0, -static_cast<float>(itemHeight) * (number - 1)};
    }
    // Counts every object placed in the table, even one without the row component, because it
    // takes up height all the same.
    ++rows_;
    auto* row = object->GetComponent<Row>();
    if (!row) platform::Log::Error("PlayFabManager: " + templateName + " has no row component");
    return row;
}

// Text rows borrow the template of a user's answers. A null result is passed on, so that the
// caller can stop adding rows.
PlayFabRow* PlayFabManager::AddTextRow(int number, const std::string& no, const std::string& title,
                                       const std::string& score) {
    auto* row = AddRow<PlayFabRow>(UserDataItemTemplate, number);
    if (row) row->ShowTexts(number, no, title, score);
    return row;
}

void PlayFabManager::RemoveRows() {
    rows_ = 0;
    if (!Table) return;
    // Counting down keeps the remaining indices valid even if a child leaves the table at once,
    // and the loop form also copes with zero children.
    for (std::size_t i = Table->childCount(); i-- > 0;) SceneObject::Destroy(Table->GetChild(i));
}

void PlayFabManager::FinishTable(const std::string& whenEmpty) {
    SetLocalized(emptyText, rows_ == 0 ? whenEmpty : "");
    Show(emptyText, rows_ == 0);
    if (!Table) return;
    // The height has to match the positions given by AddRow: 12 rows of 100 make 1200.
    if (auto* place = Table->GetComponent<platform::LayoutRect>())
        place->sizeDelta.y = static_cast<float>(itemHeight) * rows_;
    // The table stays hidden until ResetTablePosition brings it back at its top.
    Table->SetActive(false);
    StartCoroutine(ResetTablePosition());
}

platform::Task PlayFabManager::ResetTablePosition() {
    co_await platform::WaitForSeconds{0.1f};
    // The table may have been removed during the wait, so it is checked again.
    if (!Table) co_return;
    ui::SetFadeEnable(*Table, true);
    // Undoes any scrolling left from the previous list.
    if (auto* place = Table->GetComponent<platform::LayoutRect>()) place->anchoredPosition = {0, 0};
}

// ---- Passwords and Base64 ----

std::string PlayFabManager::getPass(int passLength) {
    // Draws one random byte at a time and keeps its remainder by 9: 200 gives the digit 2. Bytes
    // from 252 up are drawn again, since they would favour the low digits. A length of zero or
    // less gives an empty text.
    std::string digits;
    while (static_cast<int>(digits.size()) < passLength) {
        unsigned char byte = 0;
        // A password someone could log in with comes from the system's secure source, not
        // from the application's seedable generator.
        if (RAND_bytes(&byte, 1) != 1) {
            platform::Log::Error("getPass: no secure random source");
            // Gives up the digits drawn so far, so a failure yields an empty text and not a
            // shorter password.
            return {};
        }
        if (byte < 252) digits += static_cast<char>('0' + byte % 9);  // 252 = 28 × 9, unbiased
    }
    return digits;
}

// If no password could be drawn the field is emptied, so an earlier one does not stay behind.
void PlayFabManager::SetRandomPassword() {
    if (regPw) platform::SetObjectText(*regPw, getPass(5));
}

void PlayFabManager::SetRandomPasswordForEdit() {
    if (editPw) platform::SetObjectText(*editPw, getPass(5));
}

std::string PlayFabManager::Base64Encode(const std::string& plainText) {
    return VelkStandardExt::UTILES::Encode(plainText);
}

// Text that cannot be decoded gives an empty result, which callers cannot tell from an encoded
// empty text.
std::string PlayFabManager::Base64Decode(const std::string& base64EncodedData) {
    return VelkStandardExt::UTILES::Decode(base64EncodedData).value_or("");
}
