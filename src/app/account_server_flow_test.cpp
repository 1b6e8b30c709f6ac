// The account forms end to end against a kelvora-server process on loopback: the
// administrator registers a trainee, the trainee changes the forced password, the
// administrator resets it, and the downloaded trainee list lets a trainee with a test in
// progress in after the server has gone.
#include <gtest/gtest.h>

#include <fstream>

#include "accounts/app_controller_network.h"
#include "app/app_controller.h"
#include "app/app_flow_test_support.h"
#include "app/kelvora_process_test.h"
#include "lib/localize/localization.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/object_text.h"
#include "platform/test_http_server.h"
#include "reports/play_fab_manager.h"

using app::test_support::Done;
using app::test_support::KelvoraProcess;
using app::test_support::MainScene;

namespace {

constexpr const char* kAdminPassword = "e2e-admin-pw";

std::string Deployment(const std::string& url) {
    // The offline administrator's password differs from the server's: the server's
    // administrator is not known to the registry.
    return R"({"serverURL": ")" + url + R"(", "liveBuild": false,
  "offlineAccounts": [{"kind": "Administrator", "id": "Admin", "password": "offline-admin-pw"},
    {"kind": "Applicant", "id": "s", "password": "s-pw", "validUntil": "2099-12-31"}]})";
}

TEST(AccountsAgainstKelvora, RegisterChangeResetAndLogInOfflineAfterwards) {
    platform::test_support::TempFolder folder;
    KelvoraProcess server(folder.path(), kAdminPassword);
    ASSERT_FALSE(server.url().empty()) << server.log();
    MainScene scene(Deployment(server.url()));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(31);
    EXPECT_FALSE(platform::Files::Exists("applicants.json"))
        << "the server lists trainees to administrators only";

    // The administrator logs in through the server and registers a trainee.
    LogIn(scene, "admin", kAdminPassword);
    EXPECT_EQ(TextOf(scene, "contentStatus2"), "أرجو الإنتظار");
    scene.Frames(40);
    ASSERT_TRUE(scene.Active("AdminPanel")) << server.log();
    ASSERT_TRUE(AppController::currentUser);
    EXPECT_TRUE(AppController::currentUser->IsAdministrator());
    EXPECT_EQ(AppController::currentUser->id, "admin");
    EXPECT_FALSE(AppControllerNetwork::instance->token.empty());
    EXPECT_TRUE(platform::Files::Exists("applicants.json"));

    ASSERT_TRUE(Done(scene.driver.Send("AppController", "OnRegister")));
    scene.Frames(40);
    ASSERT_TRUE(scene.Active("RegisterPanel"));
    Set(scene, "regUserName", "t100");
    Set(scene, "regDisplayName", "Trainee One");
    Set(scene, "regPw", "48213");
    ASSERT_TRUE(Done(scene.driver.Click("Button - Register Submit")));
    scene.Frames(40);
    EXPECT_FALSE(scene.Active("RegisterPanel"));
    EXPECT_TRUE(scene.Active("/Canvas/loginPanel/Window"));
    // The empty login form says that the registration went through, and for whom.
    EXPECT_TRUE(scene.Active("contentStatePanel"));
    EXPECT_EQ(TextOf(scene, "contentStatus"), "Registered: t100");
    Users::UserList* cached = AppControllerNetwork::instance->GetApplicants();
    ASSERT_NE(cached, nullptr);
    ASSERT_FALSE(cached->empty());
    EXPECT_EQ((*cached)[0]->id, "t100");
    EXPECT_EQ((*cached)[0]->password, Users::GetMd5Hash("48213"));

    // The trainee must choose a password first, then reaches the menu.
    LogIn(scene, "t100", "48213");
    scene.Frames(40);
    ASSERT_TRUE(scene.Active("changePasswordPanel"));
    EXPECT_EQ(AppController::currentUser->name, "Trainee One");
    Set(scene, "changePW1", "new-pass-1");
    Set(scene, "changePW2", "new-pass-1");
    ASSERT_TRUE(Done(scene.driver.Click("Button - Change OK")));
    scene.Frames(80);
    EXPECT_FALSE(scene.Active("changePasswordPanel"));
    ASSERT_TRUE(scene.Active("instructionsPanel"));
    ASSERT_TRUE(Done(scene.driver.Send("AppController", "OnInstructionsOK")));
    scene.Frames(40);
    EXPECT_TRUE(scene.Active("menuPanel"));

    // A wrong password is refused by the server.
    ASSERT_TRUE(Done(scene.driver.Click("Button - Logout")));
    scene.Frames(40);
    LogIn(scene, "t100", "48213");
    scene.Frames(2);
    EXPECT_EQ(TextOf(scene, "contentStatus2"), "معطيات خاطئة");
    scene.Frames(130);
    EXPECT_EQ(TextOf(scene, "password"), "");

    // The administrator resets the trainee's password; the new list arrives.
    LogIn(scene, "admin", kAdminPassword);
    scene.Frames(40);
    ASSERT_TRUE(scene.Active("AdminPanel"));
    ASSERT_TRUE(Done(scene.driver.Send("AppController", "OnUserEdit", "t100")));
    scene.Frames(31);
    ASSERT_TRUE(scene.Active("EditPanel"));
    EXPECT_EQ(TextOf(scene, "editTitle"), "الرقم : t100");
    EXPECT_EQ(TextOf(scene, "/Canvas/EditPanel/Card/Label - New password"), "New password");
    const std::string reset = TextOf(scene, "editPw");
    ASSERT_EQ(reset.size(), 5u);
    ASSERT_TRUE(Done(scene.driver.Click("Button - Edit Submit")));
    scene.Frames(40);
    EXPECT_FALSE(scene.Active("EditPanel"));
    EXPECT_TRUE(scene.Active("contentStatePanel"));
    EXPECT_EQ(TextOf(scene, "contentStatus"),
              "Password reset: the old one no longer works. t100 must change it at the next "
              "login.");
    cached = AppControllerNetwork::instance->GetApplicants();
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ((*cached)[0]->password, Users::GetMd5Hash(reset));

    // With a test in progress and the server gone, the cached trainee logs in offline.
    auto marker = platform::Files::FullPath("progress/t100.json");
    ASSERT_TRUE(marker);
    std::ofstream(*marker) << "{}";
    AppControllerNetwork::instance->registeredApplicants.reset();
    Users::SetAll(nullptr);
    server.Stop();
    ASSERT_TRUE(Done(scene.driver.Send("AppController", "OnLogout")));
    scene.Frames(40);
    LogIn(scene, "t100", reset);
    scene.Frames(40);
    EXPECT_TRUE(scene.Active("instructionsPanel"));
    EXPECT_EQ(AppController::currentUser->id, "t100");
    EXPECT_EQ(AppControllerNetwork::instance->courcesIds, std::vector<std::string>{"All"});

    // Without the server, whoever the registry does not let in is refused.
    ASSERT_TRUE(Done(scene.driver.Send("AppController", "OnInstructionsOK")));
    scene.Frames(40);
    ASSERT_TRUE(Done(scene.driver.Send("AppController", "OnLogout")));
    scene.Frames(40);
    LogIn(scene, "t100", "new-pass-1");
    scene.Frames(2);
    EXPECT_EQ(TextOf(scene, "contentStatus2"), "معطيات خاطئة");
    scene.Frames(130);

    // The server address form refuses an empty address and stores a new one.
    ASSERT_TRUE(Done(scene.driver.Send("AppController", "OnSettings")));
    scene.Frames(40);
    ASSERT_TRUE(scene.Active("settingsPanel"));
    EXPECT_EQ(TextOf(scene, "ServerURLInput"), server.url());
    using VelkStandardExt::Localize::Localization;
    Set(scene, "ServerURLInput", "");
    ASSERT_TRUE(Done(scene.driver.Send("AppController", "OnSettingsSubmit")));
    EXPECT_EQ(TextOf(scene, "contentStatus"),
              Localization::GetString("Server address cannot be empty", ""));
    scene.Frames(100);
    EXPECT_TRUE(scene.Active("settingsPanel"));
    EXPECT_EQ(AppControllerNetwork::instance->serverURL(), server.url());
    Set(scene, "ServerURLInput", "http://127.0.0.1:8081/Kelvora");
    ASSERT_TRUE(Done(scene.driver.Send("AppController", "OnSettingsSubmit")));
    EXPECT_EQ(TextOf(scene, "contentStatus"),
              Localization::GetString("Server address updated", ""));
    EXPECT_EQ(AppControllerNetwork::instance->serverURL(), "http://127.0.0.1:8081/Kelvora/");
    scene.Frames(100);
    EXPECT_TRUE(scene.Active("AdminPanel"));
}

// A server address that redirects elsewhere (here to the real server on another port) does
// not get the login form sent on: the login fails with the redirect's status.
TEST(AccountsAgainstKelvora, ALoginIsNotSentWhereARedirectPoints) {
    platform::test_support::TempFolder folder;
    KelvoraProcess server(folder.path(), kAdminPassword);
    ASSERT_FALSE(server.url().empty()) << server.log();
    for (int status : {302, 307}) {
        SCOPED_TRACE(status);
        platform::test_support::TestHttpServer redirector;
        ASSERT_TRUE(redirector.listening());
        redirector.Script("/Kelvora/login.jsp", {platform::test_support::ScriptedReply::Redirect(
                                                    status, server.url() + "login.jsp")});
        redirector.Script("/Kelvora/get_users.jsp",
                          {platform::test_support::ScriptedReply::Status(403)});
        MainScene scene(Deployment(redirector.base() + "/Kelvora/"));
        ASSERT_TRUE(scene.started) << scene.startError;
        scene.Frames(31);
        platform::LogCapture log;
        LogIn(scene, "admin", kAdminPassword);
        scene.Frames(10);
        EXPECT_EQ(TextOf(scene, "contentStatus2"), "معطيات خاطئة");
        EXPECT_TRUE(log.Contains("ERROR: login.jsp: HTTP/1.1 " + std::to_string(status)));
        scene.Frames(130);
        EXPECT_FALSE(scene.Active("AdminPanel"));
        EXPECT_EQ(AppControllerNetwork::instance->token, "");
        EXPECT_EQ(redirector.RequestsTo("/Kelvora/login.jsp").size(), 1u);
    }
}

}  // namespace
