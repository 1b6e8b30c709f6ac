// Tests taken on screen by trainees of a kelvora-server process on loopback: a finished
// report is synchronised, leaves the offline file and comes back from the server into the
// online file; a report finished while the server is away waits in the offline file, across
// a restart of the application, until the server can be reached again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "accounts/app_controller_network.h"
#include "app/app_controller.h"
#include "app/app_flow_test_support.h"
#include "app/kelvora_process_test.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/object_text.h"
#include "reports/report_file.h"
#include "reports/report_manager.h"
#include "tests/quiz_manager_gui.h"

using app::test_support::Done;
using app::test_support::KelvoraProcess;
using app::test_support::MainScene;

namespace {

// Runs a command of the server's command line on its data folder, `input` on its standard
// input.
bool Server(const std::string& data, const std::string& arguments, const std::string& input = "") {
    std::string command = std::string("'") + KELVORA_SERVER_BINARY + "' " + arguments +
                          " --data '" + data + "' >/dev/null 2>&1";
    FILE* in = popen(command.c_str(), "w");
    if (!in) return false;
    std::fprintf(in, "%s\n", input.c_str());
    return pclose(in) == 0;
}

// How many answers of `trainee` the server holds, from its own export.
int AnswersOnServer(const std::string& data, const std::string& trainee) {
    std::string command = std::string("'") + KELVORA_SERVER_BINARY +
                          "' report export --format json --data '" + data + "' 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return -1;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
    if (pclose(out) != 0) return -1;
    const std::string row = "\"trainee\":\"" + trainee + "\"";
    int count = 0;
    for (auto at = text.find(row); at != std::string::npos; at = text.find(row, at + 1)) ++count;
    return count;
}

std::string Deployment(const std::string& url, const std::string& more = "") {
    return R"({"serverURL": ")" + url + R"(", "liveBuild": false,)" + more + R"(
  "offlineAccounts": [{"kind": "Administrator", "id": "Admin", "password": "offline-admin-pw"})" +
           R"(, {"kind": "Applicant", "id": "t300", "password": "t300-pw", "validUntil": "2099-12-31"}]})";
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The trainee t200, enrolled in a course of numbers, whose first login asks for a password
// of its own.
void CreateTrainee(const std::string& serverData) {
    ASSERT_TRUE(Server(serverData, "user create t200 --name 'Trainee Two'", "51734"));
    ASSERT_TRUE(Server(serverData, "course create --title Signs --lesson Numbers --test pretest"));
    ASSERT_TRUE(Server(serverData, "course enrol 1 t200"));
}

// From the login form to the menu, through the change of the first password.
void FirstLoginToMenu(MainScene& scene, const KelvoraProcess& server) {
    scene.Frames(31);
    scene.Login("t200", "51734");
    scene.Frames(40);
    ASSERT_TRUE(scene.Active("changePasswordPanel")) << server.log();
    Set(scene, "changePW1", "t200-own-pw");
    Set(scene, "changePW2", "t200-own-pw");
    ASSERT_TRUE(Done(scene.driver.Click("Button - Change OK")));
    scene.Frames(80);
    ASSERT_TRUE(scene.Active("instructionsPanel"));
    ASSERT_TRUE(Done(scene.driver.Send("AppController", "OnInstructionsOK")));
    scene.Frames(40);
    ASSERT_TRUE(scene.Active("menuPanel"));
}

void StartPreTest(MainScene& scene) {
    ASSERT_TRUE(Done(scene.driver.Click("Button - PreTest")));
    scene.Frames(30);
    ASSERT_TRUE(scene.Active("QuizPanel"));
}

// Taps the first option of every question to the end of the test.
void FinishTest(MainScene& scene) {
    const std::string option = "/Canvas/QuizPanel/Question View/Options/Option 1";
    for (int q = 0; q < 20 && scene.Active("QuizPanel") && !QuizManagerGUI::Instance->timeup; ++q) {
        ASSERT_TRUE(Done(scene.driver.Click(option)));
        scene.Frames(10);
    }
    scene.Frames(30);
    ASSERT_TRUE(scene.Active("endTestPanel"));
}

// How many logged lines hold `fragment`.
int LinesWith(const platform::LogCapture& log, const std::string& fragment) {
    int n = 0;
    for (const auto& line : log.lines) n += line.text.find(fragment) != std::string::npos;
    return n;
}

// Steps frames until `file` is gone, at most `frames` of them.
void FramesUntilGone(MainScene& scene, const std::string& file, int frames) {
    for (int frame = 0; frame < frames && platform::Files::Exists(file); ++frame) scene.Frames(1);
}

TEST(TestScreenAgainstKelvora, AFinishedTestReachesTheServerAndLeavesTheOfflineFile) {
    platform::test_support::TempFolder folder;
    const std::string data = folder / "server";
    CreateTrainee(data);
    KelvoraProcess server(folder.path(), "e2e-admin-pw");
    ASSERT_FALSE(server.url().empty()) << server.log();
    MainScene scene(Deployment(server.url()));
    ASSERT_TRUE(scene.started) << scene.startError;
    FirstLoginToMenu(scene, server);
    StartPreTest(scene);
    FinishTest(scene);

    const std::string offline = ReportManager::instance->offlineFile;
    const std::string online = ReportManager::instance->onlineFile;
    EXPECT_EQ(offline, "t200_report_offline.json");
    FramesUntilGone(scene, offline, 600);
    EXPECT_FALSE(platform::Files::Exists(offline)) << server.log();
    auto kept = ReportManager::LoadFromFile(online);
    ASSERT_EQ(kept.size(), 1u) << server.log();
    EXPECT_EQ(kept[0].Answers.size(), 20u);
    EXPECT_EQ(kept[0].QuizType, 0);
    EXPECT_EQ(kept[0].CorrectAnsCount(), ReportManager::instance->lastReport->CorrectAnsCount());
}

TEST(TestScreenAgainstKelvora, AReportFinishedWhileTheServerIsAwayIsSentAfterARestart) {
    platform::test_support::TempFolder folder;
    const std::string data = folder / "server";
    const std::string appData = folder / "app";
    CreateTrainee(data);
    KelvoraProcess server(folder.path(), "e2e-admin-pw");
    ASSERT_FALSE(server.url().empty()) << server.log();
    // Names in the data folder of the scene that runs.
    const std::string offline = "t200_report_offline.json";
    const std::string online = "t200_report_online.json";
    int correct = -1;
    {
        MainScene scene(Deployment(server.url()), MainScene::DataFolder{appData});
        ASSERT_TRUE(scene.started) << scene.startError;
        FirstLoginToMenu(scene, server);
        StartPreTest(scene);
        server.Stop();
        FinishTest(scene);
        correct = ReportManager::instance->lastReport->CorrectAnsCount();
        // Retries every 3 seconds find nobody and change nothing.
        scene.Frames(480);
        auto waiting = ReportManager::LoadFromFile(offline);
        ASSERT_EQ(waiting.size(), 1u);
        EXPECT_EQ(waiting[0].Answers.size(), 20u);
        const std::string text = FileText(appData + "/" + offline);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_FALSE(platform::Files::Exists(online));
    }

    // The program again, on the same data, before the server is back.
    const std::string firstUrl = server.url();
    MainScene scene(Deployment(firstUrl), MainScene::DataFolder{appData});
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(31);
    ASSERT_TRUE(server.Restart()) << server.log();
    // A port taken meanwhile gives the server a new address; the administrator would set it.
    if (server.url() != firstUrl) AppControllerNetwork::instance->setServerURL(server.url());
    ASSERT_EQ(ReportManager::LoadFromFile(offline).size(), 1u);
    scene.Login("t200", "t200-own-pw");
    scene.Frames(40);
    ASSERT_TRUE(scene.Active("instructionsPanel")) << server.log();
    FramesUntilGone(scene, offline, 600);
    EXPECT_FALSE(platform::Files::Exists(offline)) << server.log();
    // Long enough for a retry that should not come.
    scene.Frames(240);
    auto kept = ReportManager::LoadFromFile(online);
    ASSERT_EQ(kept.size(), 1u) << server.log();
    EXPECT_EQ(kept[0].Answers.size(), 20u);
    EXPECT_EQ(kept[0].CorrectAnsCount(), correct);
    EXPECT_EQ(AnswersOnServer(data, "t200"), 20) << server.log();
}

// A trainee whom the device lets in by itself (here at start-up, with the deployment's
// default login) has never asked the server; the reports waiting from an earlier run still
// go out, on a token asked with the same password.
TEST(TestScreenAgainstKelvora, ALoginOnTheDeviceSendsTheReportsThatWait) {
    platform::test_support::TempFolder folder;
    const std::string data = folder / "server";
    const std::string appData = folder / "app";
    ASSERT_TRUE(Server(data, "user create t300 --name 'Trainee Three'", "t300-pw"));
    KelvoraProcess server(folder.path(), "e2e-admin-pw");
    ASSERT_FALSE(server.url().empty()) << server.log();
    Report waiting;
    waiting.questions.resize(1);
    waiting.questions[0].text = "SGN:clips/Numbers/one";
    waiting.questions[0].answers = {"واحد", "اثنان", "ثلاثة"};
    waiting.Answers.resize(1);
    waiting.Answers[0].optionIndex = {0};
    waiting.CreatedAt = "1700000000000";
    std::filesystem::create_directories(appData);
    std::ofstream(appData + "/t300_report_offline.json", std::ios::binary)
        << report_file::Encode(ReportManager::Evaluate(waiting)) << '\n';

    MainScene scene(Deployment(server.url(), R"( "startWithDefaultLogin": true,
  "defaultLogin": {"id": "t300", "password": "t300-pw"},)"),
                    MainScene::DataFolder{appData});
    ASSERT_TRUE(scene.started) << scene.startError;
    FramesUntilGone(scene, "t300_report_offline.json", 600);
    EXPECT_FALSE(platform::Files::Exists("t300_report_offline.json")) << server.log();
    auto kept = ReportManager::LoadFromFile("t300_report_online.json");
    ASSERT_EQ(kept.size(), 1u) << server.log();
    EXPECT_EQ(kept[0].Answers.size(), 1u);
    EXPECT_EQ(AnswersOnServer(data, "t300"), 1) << server.log();
}

// A trainee who logged in through the server and left: the next person's test never goes
// to the server as that trainee's. Here the next person is t300, an account of the device
// that the server also knows, whose report goes with a token of its own.
TEST(TestScreenAgainstKelvora, AReportGoesUnderWhoeverTookItNotUnderTheTraineeWhoLeft) {
    platform::test_support::TempFolder folder;
    const std::string data = folder / "server";
    CreateTrainee(data);
    ASSERT_TRUE(Server(data, "user create t300 --name 'Trainee Three'", "t300-pw"));
    KelvoraProcess server(folder.path(), "e2e-admin-pw");
    ASSERT_FALSE(server.url().empty()) << server.log();
    MainScene scene(Deployment(server.url()));
    ASSERT_TRUE(scene.started) << scene.startError;
    FirstLoginToMenu(scene, server);
    ASSERT_TRUE(Done(scene.driver.Click("Button - Logout")));
    scene.LoginToMenu("t300", "t300-pw");
    ASSERT_TRUE(scene.Active("menuPanel"));
    ASSERT_EQ(AppController::currentUser->id, "t300");
    StartPreTest(scene);
    FinishTest(scene);
    FramesUntilGone(scene, "t300_report_offline.json", 600);
    EXPECT_FALSE(platform::Files::Exists("t300_report_offline.json")) << server.log();
    EXPECT_EQ(AnswersOnServer(data, "t200"), 0) << server.log();
    EXPECT_EQ(AnswersOnServer(data, "t300"), 20) << server.log();
}

// After an administrator leaves, a device account the server does not know takes a test: the
// report waits for that trainee, and the server is not asked to take it every 3 seconds
// with the administrator's token.
TEST(TestScreenAgainstKelvora, AfterAnAdministratorLeavesADeviceAccountsReportWaitsQuietly) {
    platform::test_support::TempFolder folder;
    KelvoraProcess server(folder.path(), "e2e-admin-pw");
    ASSERT_FALSE(server.url().empty()) << server.log();
    MainScene scene(Deployment(server.url()));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(31);
    scene.Login("admin", "e2e-admin-pw");
    scene.Frames(40);
    ASSERT_TRUE(scene.Active("AdminPanel")) << server.log();
    EXPECT_GT(scene.Alpha("/Canvas/UserNameTag"), 0);
    ASSERT_TRUE(Done(scene.driver.Send("AppController", "OnAdminBack")));
    // Back on the login screen the administrator's name tag has gone.
    scene.Frames(40);
    EXPECT_EQ(scene.Alpha("/Canvas/UserNameTag"), 0);
    EXPECT_EQ(app::test_support::TextOf(scene, "/Canvas/UserNameTag/Name"), "");
    scene.LoginToMenu("t300", "t300-pw");
    ASSERT_TRUE(scene.Active("menuPanel"));
    StartPreTest(scene);
    platform::LogCapture log;
    FinishTest(scene);
    scene.Frames(600);  // ten seconds
    EXPECT_EQ(LinesWith(log, "sync_answers.jsp"), 0);
    EXPECT_EQ(LinesWith(log, "ERROR: login.jsp"), 1) << "the trainee's own password, once";
    EXPECT_TRUE(log.Contains("the reports wait for the next login"));
    EXPECT_EQ(ReportManager::LoadFromFile("t300_report_offline.json").size(), 1u);
}

// A token that the server has ended (here by a password reset to the same password) is
// renewed once with the remembered password and the report goes; when the password has
// changed as well, the report waits for the next login instead of asking again and again.
TEST(TestScreenAgainstKelvora, ATokenTheServerEndedIsRenewedOnce) {
    platform::test_support::TempFolder folder;
    const std::string data = folder / "server";
    CreateTrainee(data);
    KelvoraProcess server(folder.path(), "e2e-admin-pw");
    ASSERT_FALSE(server.url().empty()) << server.log();
    MainScene scene(Deployment(server.url()));
    ASSERT_TRUE(scene.started) << scene.startError;
    FirstLoginToMenu(scene, server);
    ASSERT_TRUE(Server(data, "user reset-password t200", "t200-own-pw"));
    StartPreTest(scene);
    FinishTest(scene);
    FramesUntilGone(scene, "t200_report_offline.json", 600);
    EXPECT_FALSE(platform::Files::Exists("t200_report_offline.json")) << server.log();
    EXPECT_EQ(AnswersOnServer(data, "t200"), 20) << server.log();

    ASSERT_TRUE(Server(data, "user reset-password t200", "someone-elses-pw"));
    ASSERT_TRUE(Done(scene.driver.Send("AppController", "OnMenu")));
    scene.Frames(40);
    StartPreTest(scene);
    platform::LogCapture log;
    FinishTest(scene);
    scene.Frames(600);  // ten seconds
    EXPECT_EQ(LinesWith(log, "sync_answers.jsp: Invalid or expired token"), 1);
    EXPECT_EQ(LinesWith(log, "ERROR: login.jsp"), 1);
    EXPECT_EQ(ReportManager::LoadFromFile("t200_report_offline.json").size(), 1u);
    EXPECT_EQ(AnswersOnServer(data, "t200"), 20);
}

// The server is away when a trainee logs in on the device and takes a test; once it is back
// the report reaches it with no new login.
TEST(TestScreenAgainstKelvora, AReportReachesAServerThatCameBackWithoutANewLogin) {
    platform::test_support::TempFolder folder;
    const std::string data = folder / "server";
    ASSERT_TRUE(Server(data, "user create t300 --name 'Trainee Three'", "t300-pw"));
    KelvoraProcess server(folder.path(), "e2e-admin-pw");
    ASSERT_FALSE(server.url().empty()) << server.log();
    const std::string firstUrl = server.url();
    server.Stop();
    MainScene scene(Deployment(firstUrl));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.LoginToMenu("t300", "t300-pw");
    ASSERT_TRUE(scene.Active("menuPanel"));
    StartPreTest(scene);
    FinishTest(scene);
    scene.Frames(300);  // a few attempts find nobody
    ASSERT_EQ(ReportManager::LoadFromFile("t300_report_offline.json").size(), 1u);
    ASSERT_TRUE(server.Restart()) << server.log();
    if (server.url() != firstUrl) AppControllerNetwork::instance->setServerURL(server.url());
    FramesUntilGone(scene, "t300_report_offline.json", 4000);
    EXPECT_FALSE(platform::Files::Exists("t300_report_offline.json")) << server.log();
    EXPECT_EQ(AnswersOnServer(data, "t300"), 20) << server.log();
}

}  // namespace
