// The administrator's report browser on a small card of its own, against a scripted
// "list_report.jsp".
#include "reports/play_fab_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "accounts/app_controller_network.h"
#include "lib/localize/ui_align_localizer.h"
#include "lib/localize/universal_text.h"
#include "lib/theme/style_theme.h"
#include "platform/http.h"
#include "platform/object_text.h"
#include "platform/resources.h"
#include "platform/scene_loader.h"
#include "platform/test_http_server.h"
#include "platform/text.h"
#include "reports/browser_lists.h"
#include "reports/play_fab_rows.h"
#include "reports/report_gui.h"
#include "reports/report_test_support.h"

namespace {

using platform::test_support::ScriptedReply;
using platform::test_support::TestHttpServer;

// The scene that SetUp builds. The manager's references are absolute paths into this tree, so
// renaming or moving an object means changing its path here and in the tests. The Browser object
// stands beside ReportCard, not under it, because the card starts inactive. References such as
// title, figuresPanel and editPanel are not wired, so the tests also run the manager without them.
constexpr const char* kCard = R"(
 {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "LayoutRect", "sizeDelta": [1280, 720]}],
  "children": [
  {"name": "Browser", "components": [{"type": "PlayFabManager",
    "ReportCard": "/Canvas/ReportCard", "Table": "/Canvas/ReportCard/Table",
    "playerNamePanel": "/Canvas/playerNamePanel", "playerName": "/Canvas/playerNamePanel/playerName",
    "usersPanel": "/Canvas/ReportCard/usersPanel",
    "userReportOverviewPanel": "/Canvas/ReportCard/userReportOverviewPanel",
    "userReportDetailPanel": "/Canvas/ReportCard/userReportDetailPanel",
    "emptyText": "/Canvas/ReportCard/emptyText", "itemHeight": 50,
    "backButton": "/Canvas/ReportCard/back",
    "FilterObject_User": "/Canvas/ReportCard/FilterObject_User",
    "FilterObject_Leaderboard": "/Canvas/ReportCard/FilterObject_Leaderboard",
    "dayCount": "/Canvas/ReportCard/FilterObject_User/dayCount",
    "dayCount_Leaderboard": "/Canvas/ReportCard/FilterObject_Leaderboard/dayCount_Leaderboard"}]},
  {"name": "ReportCard", "active": false, "components": [{"type": "LayoutRect"}], "children": [
    {"name": "Table", "components": [{"type": "LayoutRect", "sizeDelta": [900, 0]}]},
    {"name": "usersPanel", "active": false},
    {"name": "userReportOverviewPanel", "active": false},
    {"name": "userReportDetailPanel", "active": false},
    {"name": "emptyText", "active": false, "components": [{"type": "LayoutRect"}, {"type": "Text"}]},
    {"name": "back", "components": [{"type": "LayoutRect"}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "FilterObject_User", "active": false, "children": [
      {"name": "dayCount", "components": [{"type": "LayoutRect"}, {"type": "InputField"}]}]},
    {"name": "FilterObject_Leaderboard", "active": false, "children": [
      {"name": "dayCount_Leaderboard", "components": [{"type": "LayoutRect"}, {"type": "InputField"}]}]}]},
  {"name": "playerNamePanel", "active": false, "children": [
    {"name": "playerName", "components": [{"type": "LayoutRect"}, {"type": "Text"}]}]}]})";

// A stored report: `created` epoch milliseconds, `correct` of three answered right.
std::string Stored(int id, const std::string& created, int quizType, int correct) {
    // The score follows from the number of right answers, so a test can tell reports apart by it:
    // 3 right gives 99, 2 give 66, 0 gives 0. The result is the JSON text of one element of a
    // user's "answers" array.
    Report r = reports_test::MadeReport(3, correct, quizType);
    r.CreatedAt = created;
    r.Score = correct * 33;
    Answers a;
    a.id = id;
    a.data = r;
    return platform::ToJson(a).dump();
}

// Each test gets its own store, server and card. The browser pointer is only borrowed from the
// manager's static instance; the scene holds the component.
struct Browser : ::testing::Test {
    reports_test::Store store{"admin"};
    TestHttpServer server;
    PlayFabManager* browser = nullptr;

    void SetUp() override {
        platform::Resources::SetRoot(MIRELUNE_ASSETS_DIR);
        store.user = std::make_shared<Users::Administrator>();
        store.user->id = "admin";
        auto* network =
            platform::SceneObject::Create("Network")->AddComponent<AppControllerNetwork>();
        // This default is static and outlives a test, so each SetUp points it at the server of its
        // own test before anything is fetched.
        AppControllerNetwork::defaultServerURL = server.base() + "/Kelvora/";
        network->token = "adm";
        // The rows' labels, as the application links them in.
        (void)VelkStandardExt::Arabize::UniversalText::StaticType();
        (void)VelkStandardExt::Localize::UIAlignLocalizer::StaticType();
        (void)VelkStandardExt::Theme::StyleTheme::StaticType();
        auto built = platform::SceneLoader::BuildTemplate(nlohmann::json::parse(kCard), "Canvas",
                                                          nullptr, "browser test");
        ASSERT_TRUE(built) << built.error();
        // Read only after the template is built, since the build creates the component that the
        // instance refers to.
        browser = PlayFabManager::instance;
        ASSERT_NE(browser, nullptr);
        Frames(2);
    }

    // Steps the engine up to the given number of frames and stops early once the condition holds.
    // The condition is checked before each step, so one that already holds costs no frame; without
    // a condition the full count runs. A step is 1/60 s of engine time but only about 300
    // microseconds of real time, a pause that lets the server answer meanwhile.
    void Frames(int frames, const std::function<bool()>& until = {}) {
        for (int i = 0; i < frames && !(until && until()); ++i) {
            store.engine.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
    platform::SceneObject* Find(const std::string& path) {
        return platform::FindObjectByPath(path);
    }
    std::string Text(const std::string& path) {
        auto* o = Find(path);
        return o ? platform::GetObjectText(*o).value_or("") : "<none>";
    }
    // Collects the rows in child order, which the tests take as the order of the list. Children
    // without a row component are skipped. Call it again after each tap or change of list, because
    // the browser replaces its rows and the old pointers no longer count.
    std::vector<PlayFabRow*> Rows() {
        std::vector<PlayFabRow*> rows;
        auto* table = Find("/Canvas/ReportCard/Table");
        for (std::size_t i = 0; table && i < table->childCount(); ++i)
            if (auto* row = table->GetChild(i)->GetComponent<PlayFabRow>()) rows.push_back(row);
        return rows;
    }
    static std::string Cell(const platform::Ref<platform::SceneObject>& cell) {
        return cell ? platform::GetObjectText(*cell).value_or("") : "<none>";
    }
    // Fetches with the typed day count and waits for the list (1 s after the reply).
    void Fetch(const std::string& typed) {
        platform::SetObjectText(
            *Find("/Canvas/ReportCard/FilterObject_Leaderboard/dayCount_Leaderboard"), typed);
        browser->GetReports();
        // Waits at most 600 frames, 10 s of engine time, for the request to end. The 80 frames
        // after it make about 1.33 s, enough to pass the 1 s delay before the list appears; fewer
        // than 60 would look at the card too early.
        Frames(600, [&] { return platform::Http::activeRequests() == 0; });
        Frames(80);
    }
};

TEST_F(Browser, ListsUsersNewestFirstThenOneUsersReportsAndComesBackFromADetail) {
    // The reply is deliberately out of order: t1 comes before the more recently active t2, and
    // t2's reports are stored as 100, 300, 200 in their varying digits. Both lastActiveTime values
    // are blank, one an empty string and one null, so the dates expected below can come only from
    // the reports.
    server.Script(
        "/Kelvora/list_report.jsp",
        {ScriptedReply::Json(
            R"({"Error":null,"result":[)"
            R"({"userID":"t1","userName":"First","lastActiveTime":"","answers":[)" +
            Stored(1, "1700000100000", 0, 1) + "]}," +
            R"({"userID":"t2","userName":"<b>Second</b>","lastActiveTime":null,"answers":[)" +
            Stored(2, "1700000100000", 0, 2) + "," + Stored(3, "1700000300000", 1, 3) + "," +
            Stored(4, "1700000200000", 0, 0) + "]}]}")});
    Fetch("30");
    auto requests = server.RequestsTo("/Kelvora/list_report.jsp");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Form()[0], (std::pair<std::string, std::string>{"period", "30"}));
    // The typed count is also stored under the preference that kDayCountPref names, where later
    // fetches can fall back on it.
    EXPECT_EQ(platform::Prefs::GetInt("dayCount"), 30);
    EXPECT_TRUE(Find("/Canvas/ReportCard")->activeInHierarchy());
    EXPECT_TRUE(Find("/Canvas/ReportCard/userReportOverviewPanel")->activeSelf());
    EXPECT_TRUE(Find("/Canvas/ReportCard/FilterObject_Leaderboard")->activeSelf());

    auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Cell(rows[0]->ReportNo), "t2") << "the newer activity first";
    EXPECT_EQ(Cell(rows[0]->ReportTitle), "<b>Second</b>") << "markup is shown as typed";
    // With rich text left on, the label would take the tags as formatting although the stored text
    // still matched.
    EXPECT_FALSE(rows[0]->ReportTitle->GetComponent<platform::Text>()->supportRichText);
    EXPECT_EQ(Cell(rows[0]->ReportScore), admin_browser::LocalDateText("1700000300000"));
    EXPECT_EQ(Cell(rows[1]->ReportScore), admin_browser::LocalDateText("1700000100000"));

    // One trainee's reports, newest first; rows 1 and 3 on the alternate background.
    rows[0]->onTap();
    // The tap has replaced the two user rows, so the list is read afresh before any row is used.
    rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    std::vector<std::string> dates;
    for (auto* row : rows) dates.push_back(Cell(row->ReportTitle));
    EXPECT_EQ(dates, (std::vector<std::string>{admin_browser::LocalDateText("1700000300000"),
                                               admin_browser::LocalDateText("1700000200000"),
                                               admin_browser::LocalDateText("1700000100000")}));
    EXPECT_TRUE(rows[0]->alternate());
    EXPECT_FALSE(rows[1]->alternate());
    EXPECT_TRUE(rows[2]->alternate());
    // The newest report is the one with quiz type 1 and three right answers, hence this label and
    // the score 99 below. The leading space belongs to the label and must match.
    EXPECT_EQ(Cell(rows[0]->ReportNo), " اختبار ما بعد التدريب");
    EXPECT_EQ(Cell(rows[1]->ReportNo), "اختبار ما قبل التدريب");
    EXPECT_EQ(Cell(rows[0]->ReportScore), "99");
    EXPECT_EQ(Text("/Canvas/playerNamePanel/playerName"), "<b>Second</b>");
    // The 30 typed in the filter of the user list carries over to the filter of the single
    // trainee, so fetching again from here keeps the period.
    EXPECT_EQ(Text("/Canvas/ReportCard/FilterObject_User/dayCount"), "30");
    EXPECT_TRUE(Find("/Canvas/ReportCard/FilterObject_User")->activeSelf());
    EXPECT_FALSE(Find("/Canvas/ReportCard/FilterObject_Leaderboard")->activeSelf());

    // Without a report screen to take the report the same list stays.
    rows[1]->onTap();
    Frames(40);
    rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(Find("/Canvas/ReportCard/userReportDetailPanel")->activeSelf());
    EXPECT_TRUE(Find("/Canvas/playerNamePanel")->activeSelf());
    // Going back lists the last trainee again. Three rows, not six, show that the old ones are
    // cleared first.
    browser->OnUserReportBack();
    rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Cell(rows[0]->ReportTitle), admin_browser::LocalDateText("1700000300000"));
    EXPECT_EQ(Text("/Canvas/playerNamePanel/playerName"), "<b>Second</b>");
}

TEST_F(Browser, AReportGoesToTheReportScreenAndBackToTheSameTraineesReports) {
    auto* object = platform::SceneObject::Create("reportPanel");
    auto* screen = object->AddComponent<ReportGUI>();
    auto* type = platform::SceneObject::Create("Type", object)->AddComponent<platform::Text>();
    // Only the kind label is wired on this report screen, so it is the one sign that a report
    // arrived.
    screen->Type = platform::Ref<platform::Text>(type);
    server.Script("/Kelvora/list_report.jsp",
                  {ScriptedReply::Json(R"({"result":[{"userID":"t1","userName":"One","answers":[)" +
                                       Stored(1, "1700000100000", 1, 2) + "]}]}")});
    Fetch("5");
    ASSERT_EQ(Rows().size(), 1u);
    Rows()[0]->onTap();
    // Still one row, but of another kind: the first tap turned the trainee's row into the row of
    // that trainee's single report, and the second tap opens it.
    ASSERT_EQ(Rows().size(), 1u);
    Rows()[0]->onTap();
    EXPECT_EQ(type->text, " اختبار ما بعد التدريب") << "the report screen shows the report";
    EXPECT_TRUE(Rows().empty()) << "the browser's card is cleared for the report screen";

    // A text that is no report leads back to the browser instead of an empty screen.
    type->text.clear();
    // The true result says only that the object took the message. That the text was refused shows
    // in the label, which was cleared before and stays empty.
    EXPECT_TRUE(object->SendMessage("ShowReport", "not a report"));
    EXPECT_TRUE(type->text.empty());

    // One row is expected even if the refused report has already brought the list back, so listing
    // twice must not double it.
    browser->OnUserReportBack();
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Text("/Canvas/playerNamePanel/playerName"), "One");
}

TEST_F(Browser, DayCountsOutsideTheRangeAreBroughtIntoItAndAFailedFetchSaysSo) {
    struct Case {
        const char* typed;
        const char* sent;
    } cases[] = {{"0", "1"}, {"10000", "3650"}, {"soon", "3650"}, {"12", "12"}};
    // One failing reply for each case. The request count below grows by exactly one per fetch, so
    // a failed fetch is not repeated by itself.
    server.Script("/Kelvora/list_report.jsp",
                  std::vector<ScriptedReply>(std::size(cases), ScriptedReply::Status(500, "down")));
    std::size_t n = 0;
    for (const auto& c : cases) {
        Fetch(c.typed);
        auto requests = server.RequestsTo("/Kelvora/list_report.jsp");
        ASSERT_EQ(requests.size(), ++n);
        // "0" is raised to 1 and "10000" lowered to 3650. "soon" is no number, so the stored count
        // is sent; its 3650 equals the count of the case before it, so keep these two in this
        // order.
        EXPECT_EQ(requests.back().Form()[0].second, c.sent) << c.typed;
        // The field is rewritten with the count that was really sent, so the administrator sees
        // the period in use.
        EXPECT_EQ(Text("/Canvas/ReportCard/FilterObject_Leaderboard/dayCount_Leaderboard"), c.sent);
        EXPECT_TRUE(Rows().empty());
        EXPECT_TRUE(Find("/Canvas/ReportCard/emptyText")->activeSelf());
        EXPECT_EQ(Text("/Canvas/ReportCard/emptyText"), "The reports could not be fetched");
    }
}

TEST_F(Browser, AListWaitsWithItsHeaderAndStaysAwayOnceTheAdministratorLeft) {
    server.Script("/Kelvora/list_report.jsp",
                  {ScriptedReply::Json(R"({"result":[{"userID":"t1","userName":"One","answers":[)" +
                                       Stored(1, "1700000100000", 0, 2) + "]}]}")});
    browser->GetReports();
    // No frame has run since GetReports, so the header and the notice must be set within the call
    // itself, not when the reply comes.
    EXPECT_TRUE(Find("/Canvas/ReportCard/userReportOverviewPanel")->activeSelf());
    EXPECT_EQ(Text("/Canvas/ReportCard/emptyText"), "Please wait...");
    // Leaves while the request is still under way. The waits after it are as long as those in
    // Fetch, so a list that was going to appear would have done so by then.
    browser->GotoAdminMenu();
    Frames(600, [&] { return platform::Http::activeRequests() == 0; });
    Frames(80);
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(browser->AllReports.empty()) << "the late reply is not listed";
}

TEST_F(Browser, FiguresSayWhenASectionHasNothingYet) {
    // Pre-training tests only, every answer right: nothing gained, missed or confused.
    server.Script("/Kelvora/list_report.jsp",
                  {ScriptedReply::Json(
                      R"({"Error":null,"result":[)"
                      R"({"userID":"t1","userName":"First","lastActiveTime":"","answers":[)" +
                      Stored(1, "1700000100000", 0, 3) + "]}]}")});
    Fetch("30");
    // Called from the list of users, so the figures count over everyone, here a single trainee.
    browser->ShowFigures();
    Frames(2);
    std::vector<std::string> titles;
    for (PlayFabRow* row : Rows()) titles.push_back(Cell(row->ReportTitle));
    // Each of the three sections gives a heading row and, having no figures, one filler row, which
    // makes six.
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Learned: wrong before, right after", "Nothing to show yet",
                                        "Missed most", "Nothing to show yet",
                                        "Taken for one another", "Nothing to show yet"}));
}

TEST_F(Browser, UserListShowsIdsAndNames) {
    auto trainee = std::make_shared<Users::Applicant>();
    trainee->id = "t100";
    trainee->name = std::string(500, 'n');
    // The null entry must be passed over without leaving an empty row. The list appears within the
    // call, with no fetch and no frame needed.
    browser->ShowUsers({trainee, nullptr});
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Cell(rows[0]->ReportNo), "t100");
    // The 500-character name is cut to the limit and the ellipsis is added after it, so the shown
    // text is one character longer than kMaxShownChars.
    EXPECT_EQ(Cell(rows[0]->ReportTitle), std::string(admin_browser::kMaxShownChars, 'n') + "…");
    EXPECT_EQ(Cell(rows[0]->ReportScore), "");
    EXPECT_TRUE(Find("/Canvas/ReportCard/usersPanel")->activeSelf());
    EXPECT_FALSE(Find("/Canvas/ReportCard/FilterObject_User")->activeSelf());
    EXPECT_FALSE(Find("/Canvas/ReportCard/FilterObject_Leaderboard")->activeSelf());
}

TEST(BrowserPasswords, FiveDigitsNeverANine) {
    std::set<char> seen;
    // 400 passwords of 5 digits make 2000 draws from nine values, so the chance that a digit stays
    // unseen in a correct run is negligible.
    for (int i = 0; i < 400; ++i) {
        std::string pass = PlayFabManager::getPass(5);
        ASSERT_EQ(pass.size(), 5u);
        for (char c : pass) {
            ASSERT_TRUE(c >= '0' && c <= '8') << pass;
            seen.insert(c);
        }
    }
    EXPECT_EQ(seen.size(), 9u) << "every digit from 0 to 8 turns up";
    // The Arabic letters take two bytes each in UTF-8, so the text is 8 bytes long. That is no
    // multiple of three, so the round trip also covers an incomplete last group.
    EXPECT_EQ(PlayFabManager::Base64Decode(PlayFabManager::Base64Encode("رقم 5")), "رقم 5");
}

}  // namespace
