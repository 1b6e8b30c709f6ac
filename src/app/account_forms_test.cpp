// The account forms of the Main Scene against a scripted server: what each form sends, field
// by field, and what every kind of reply shows and leaves on screen.
#include <gtest/gtest.h>

#include "accounts/app_controller_network.h"
#include "app/app_controller.h"
#include "app/app_flow_test_support.h"
#include "platform/graphic.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/object_text.h"
#include "platform/test_http_server.h"

using app::test_support::Done;
using app::test_support::kPasswordAdmin;
using app::test_support::MainScene;
using platform::Color;
using platform::test_support::FormFields;
using platform::test_support::ScriptedReply;

namespace {

// Runs the whole Main Scene against a scripted server and follows each account form from the typed
// fields to the request, the status text and the panel left on screen. A test scripts the
// endpoint, builds a new scene with Start, fills the fields by object name, submits, and steps
// frames to pass the waits and fades. The scene is rebuilt for each case, while the server and its
// list of requests last for the whole test, so cases that count requests clear the list first. The
// client and controller are reached through static instance pointers, which must be read after
// Start.
class AccountForms : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(server.listening()); }
    // The test's scene is already gone here. Requests are aborted before the server stops, and the
    // process-wide HTTP defaults are restored because one test shortens the timeout.
    void TearDown() override {
        platform::Http::AbortAll();
        server.Stop();
        platform::Http::defaults() = {};
    }

    // The address and the password are pasted into the JSON without escaping, so neither may hold
    // a quote or a backslash. The applicant's far validUntil keeps that account from expiring
    // under the tests.
    std::string Deployment(const std::string& url) const {
        return R"({"serverURL": ")" + url + R"(", "liveBuild": false,
  "offlineAccounts": [{"kind": "Administrator", "id": "Admin", "password": ")" +
               std::string(kPasswordAdmin) + R"("},
    {"kind": "Applicant", "id": "s", "password": "s-pw", "validUntil": "2099-12-31"}]})";
    }
    // An empty address means the scripted server. The user list is scripted before the scene is
    // built because the scene asks for it while starting; the 403 is not a trainee list, so no
    // trainees come from the server.
    std::unique_ptr<MainScene> Start(std::string url = "") {
        if (url.empty()) url = server.base() + "/Kelvora/";
        server.Script("/Kelvora/get_users.jsp", {ScriptedReply::Status(403)});
        auto scene = std::make_unique<MainScene>(Deployment(url));
        // EXPECT and not ASSERT, since the fatal form returns without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(scene->started) << scene->startError;
        // 31 frames at 60 a second are just over half a second.
        scene->Frames(31);
        return scene;
    }
    static std::string TextOf(const MainScene& scene, const std::string& name) {
        auto* o = scene.Find(name);
        // The placeholders keep a missing object, or one without text, from passing for an empty
        // field in the checks that expect "".
        return o ? platform::GetObjectText(*o).value_or("<no text>") : "<no object>";
    }
    // Red, lightened so that it reads on the message box.
    static bool IsErrorRed(Color c) { return c.r == 1 && c.g < 0.7f && c.g == c.b; }
    // The named object must exist, as it is dereferenced unchecked; one without a graphic gives
    // the clear colour.
    static Color ColourOf(const MainScene& scene, const std::string& name) {
        auto* graphic = scene.Find(name)->GetComponent<platform::Graphic>();
        return graphic ? graphic->color : Color::Clear();
    }
    static void Set(MainScene& scene, const char* field, const std::string& text) {
        platform::SetObjectText(*scene.Find(field), text);
    }
    // Takes the latest request, because starting the scene may already have sent one to the same
    // endpoint. With none at all it gives an empty form, so the comparison fails instead of
    // reading past the end.
    FormFields LastForm(const std::string& endpoint) const {
        auto requests = server.RequestsTo("/Kelvora/" + endpoint);
        return requests.empty() ? FormFields{} : requests.back().Form();
    }

    platform::test_support::TestHttpServer server;
};

TEST_F(AccountForms, ServerLoginResultsByRole) {
    struct Case {
        const char* what;
        const char* typed;
        const char* reply;
        const char* screen;
        const char* name;  // of currentUser
        bool administrator;
    };
    // Role 1 leads to the admin panel and role 0 to the trainee's screens, with needChangePass
    // putting the password panel first. Where the reply has no name, or a null one, the typed id
    // is shown as the name: "t9" stays "t9".
    const Case cases[] = {
        {"administrator the registry does not know", "chief",
         R"({"token":"adm-token","error":null,"name":"Chief","role":1})", "AdminPanel", "Chief",
         true},
        {"the offline administrator, still through the server", "Admin",
         R"({"token":"adm-token","role":1})", "AdminPanel", "Admin", true},
        {"trainee without a display name", "t9",
         R"({"token":"tr-token","name":null,"needChangePass":false,"role":0})", "instructionsPanel",
         "t9", false},
        {"trainee who must change the password", "t9",
         R"({"token":"tr-token","name":"Nine","needChangePass":true,"role":0})",
         "changePasswordPanel", "Nine", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.ClearRequests();
        server.Script("/Kelvora/login.jsp", {ScriptedReply::Json(c.reply)});
        server.Script("/Kelvora/my_course.jsp",
                      {ScriptedReply::Json(R"({"courseInfo":{"courseID":4},"Error":null})")});
        auto scene = Start();
        // Only the offline administrator types the password of the deployment. The others use one
        // with a space and an ampersand, which also tests the encoding of the form.
        std::string password =
            c.administrator && std::string(c.typed) == "Admin" ? kPasswordAdmin : "typed pw&1";
        // Left in the field on purpose, to show later that the password panel opens with it
        // emptied.
        Set(*scene, "changePW1", "left over");
        platform::LogCapture log;
        scene->Login(c.typed, password);
        // Checked before any frame is stepped: the wait message must appear within the login call
        // itself.
        EXPECT_EQ(TextOf(*scene, "contentStatus2"), "أرجو الإنتظار");
        EXPECT_EQ(ColourOf(*scene, "contentStatus2"), Color::Yellow());
        scene->Frames(40);
        EXPECT_TRUE(scene->Active(c.screen));
        EXPECT_FALSE(scene->Active("loginPanel"));
        EXPECT_EQ(LastForm("login.jsp"),
                  (FormFields{{"userID", c.typed}, {"password", password}, {"app", "Mirelune"}}));
        ASSERT_TRUE(AppController::currentUser);
        EXPECT_EQ(AppController::currentUser->IsAdministrator(), c.administrator);
        EXPECT_EQ(AppController::currentUser->id, c.typed);
        EXPECT_EQ(AppController::currentUser->name, c.name);
        // Belongs to the scene just started; a pointer kept from an earlier case would refer to a
        // destroyed scene.
        auto* network = AppControllerNetwork::instance;
        EXPECT_EQ(network->_username, c.typed);
        if (c.administrator) {
            // The startup request went to this endpoint too; the token in the latest one shows
            // that the list was asked for again as the administrator.
            EXPECT_EQ(LastForm("get_users.jsp"),
                      (FormFields{{"app", "Mirelune"}, {"token", "adm-token"}}));
            EXPECT_TRUE(server.RequestsTo("/Kelvora/my_course.jsp").empty());
        } else {
            // A trainee's login goes on to fetch the course with the new token, so courseID 4 from
            // the second reply ends up in the client.
            EXPECT_EQ(LastForm("my_course.jsp"), (FormFields{{"token", "tr-token"}}));
            EXPECT_EQ(network->coursesID, 4);
            EXPECT_EQ(network->courcesIds, std::vector<std::string>{"All"});
            EXPECT_EQ(network->testIds, AppControllerNetwork::allmenus);
        }
        if (std::string(c.screen) == "changePasswordPanel") {
            EXPECT_EQ(TextOf(*scene, "changePW1"), "");
        }
        // "-token" matches both "adm-token" and "tr-token", so one search covers either role.
        for (auto& line : log.lines) {
            EXPECT_EQ(line.text.find(password), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find("-token"), std::string::npos) << line.text;
        }
    }
}

TEST_F(AccountForms, EveryFailedServerLoginLooksTheSame) {
    struct Case {
        const char* what;
        ScriptedReply reply;
    };
    // The user sees one and the same message whether the server refused, failed or never answered;
    // the log is where the failure is recorded.
    const Case cases[] = {
        {"refused", ScriptedReply::Json(R"({"token":null,"error":"Wrong user ID or password"})")},
        {"HTTP 403", ScriptedReply::Status(403, R"({"error":"locked"})")},
        {"HTTP 500", ScriptedReply::Status(500, "<html>")},
        {"not JSON", ScriptedReply::Json("{\"token\":")},
        {"wrong shape", ScriptedReply::Json(R"({"role":"admin"})")},
        {"connection closed", ScriptedReply::Close()},
        {"never finishes", ScriptedReply::Hang()},
    };
    // Bounds the case whose reply never comes; without it the wait would last for the default
    // timeout.
    platform::Http::defaults().timeoutSeconds = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.Script("/Kelvora/login.jsp", {c.reply});
        auto scene = Start();
        auto* network = AppControllerNetwork::instance;
        // Plants an earlier session, so that the empty values checked below prove a removal and
        // not just a fresh start.
        network->SetToken("earlier", "t1");
        network->_username = "t1";
        network->_password = "earlier pw";
        platform::LogCapture log;
        scene->Login("t9", "pw");
        scene->Frames(2);
        EXPECT_EQ(TextOf(*scene, "contentStatus2"), "معطيات خاطئة");
        EXPECT_TRUE(IsErrorRed(ColourOf(*scene, "contentStatus2")));
        EXPECT_EQ(network->token, "");
        EXPECT_EQ(network->_username, "");
        EXPECT_EQ(network->_password, "") << "nothing of an earlier login is left to renew with";
        EXPECT_TRUE(log.Contains("ERROR: login.jsp"));
        scene->Frames(160);  // 2 s, then the box fades out with its text
        EXPECT_EQ(TextOf(*scene, "contentStatus2"), "");
        EXPECT_EQ(TextOf(*scene, "password"), "");
        EXPECT_TRUE(scene->Active("/Canvas/loginPanel/Window"));
        EXPECT_FALSE(scene->Active("instructionsPanel"));
    }
}

// Whatever the screen a session is left from, the token and the remembered password go with
// it: the next person at the device must not send anything as this user.
TEST_F(AccountForms, EveryWayOutOfASessionForgetsTheTokenAndThePassword) {
    struct Case {
        const char* screen;
        const char* operation;
    };
    // The operation names are distinct although two differ only in case: "OnLogout" serves the
    // menu, password and admin panels, "OnLogOut" the end of a test. The admin panel has three
    // ways out, and each must clear the session.
    const Case cases[] = {
        {"menuPanel", "OnLogout"},  {"changePasswordPanel", "OnLogout"},
        {"AdminPanel", "OnLogout"}, {"AdminPanel", "OnAdminBack"},
        {"AdminPanel", "OnLogin"},  {"endTestPanel", "OnLogOut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.operation);
        auto scene = Start();
        // The panels are switched by hand, so each case starts on its screen without playing
        // through the steps that lead there.
        scene->Find("loginPanel")->SetActive(false);
        scene->Find(c.screen)->SetActive(true);
        auto* network = AppControllerNetwork::instance;
        // The token is stored together with its user, so HasTokenFor("t9") would hold until the
        // session is left.
        network->SetToken("session-token", "t9");
        network->_username = "t9";
        network->_password = "t9 pw";
        ASSERT_TRUE(Done(scene->driver.Send("AppController", c.operation)));
        // 40 frames are about 0.67 s, which gives the change of panels time to finish.
        scene->Frames(40);
        EXPECT_TRUE(scene->Active("loginPanel"));
        EXPECT_EQ(network->token, "");
        EXPECT_FALSE(network->HasTokenFor("t9"));
        EXPECT_EQ(network->_username, "");
        EXPECT_EQ(network->_password, "");
    }
}

TEST_F(AccountForms, BadServerAddressesRefuseTheLogin) {
    // One address has a scheme other than HTTP, the other is well formed but its port refuses
    // connections. Both must end in the ordinary failed login, not in a form stuck on the wait
    // message.
    for (std::string url :
         {std::string("ftp://127.0.0.1:21/Kelvora/"),
          std::string("http://127.0.0.1:") + std::to_string(server.RefusedPort()) + "/Kelvora/"}) {
        SCOPED_TRACE(url);
        auto scene = Start(url);
        scene->Login("t9", "pw");
        scene->Frames(2);
        EXPECT_EQ(TextOf(*scene, "contentStatus2"), "معطيات خاطئة");
        // 125 frames are about 2.08 s, just past the 2 s for which the message stays.
        scene->Frames(125);
        EXPECT_TRUE(scene->Active("/Canvas/loginPanel/Window"));
    }
}

TEST_F(AccountForms, RegistrationSendsTheFormAndShowsRefusals) {
    struct Case {
        const char* what;
        ScriptedReply reply;
        const char* shown;  // empty: accepted
    };
    // A refusal shows the server's own error text. For an HTTP failure the status line is shown
    // instead, and the "x" in the body of the 403 is not.
    const Case cases[] = {
        {"refused", ScriptedReply::Json(R"({"error":"User ID already taken"})"),
         "User ID already taken"},
        {"HTTP 403", ScriptedReply::Status(403, R"({"error":"x"})"), "HTTP/1.1 403 Forbidden"},
        {"accepted", ScriptedReply::Json(R"({"token":null,"error":null,"name":"T","role":0})"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.ClearRequests();
        server.Script("/Kelvora/register.jsp", {c.reply});
        auto scene = Start();
        AppControllerNetwork::instance->token = "adm-token";
        // Fills the login fields beforehand, so that finding them empty after an accepted
        // registration means they were cleared.
        Set(*scene, "username", "admin");
        Set(*scene, "password", "admin pw");
        EXPECT_TRUE(Done(scene->driver.Send("AppController", "OnRegister")));
        scene->Frames(40);
        // The id has a space at both ends and one inside. All three must reach the server, as the
        // form sends what was typed without trimming.
        Set(*scene, "regUserName", " t 1 ");
        Set(*scene, "regDisplayName", "Trainee & One");
        Set(*scene, "regPw", "p w");
        ASSERT_TRUE(Done(scene->driver.Click("Button - Register Submit")));
        EXPECT_EQ(TextOf(*scene, "contentStatus2"), "أرجو الإنتظار");
        scene->Frames(2);
        EXPECT_EQ(LastForm("register.jsp"), (FormFields{{"userID", " t 1 "},
                                                        {"password", "p w"},
                                                        {"name", "Trainee & One"},
                                                        {"app", "Mirelune"},
                                                        {"token", "adm-token"}}));
        // The first character of an empty string is the terminating zero, so this branch is taken
        // only when a refusal is expected.
        if (*c.shown) {
            EXPECT_EQ(TextOf(*scene, "contentStatus2"), c.shown);
            EXPECT_TRUE(IsErrorRed(ColourOf(*scene, "contentStatus2")));
            scene->Frames(160);  // 2 s, then the box fades out with its text
            EXPECT_EQ(TextOf(*scene, "contentStatus2"), "");
            // The form stays open after a refusal, so the entries can be corrected and sent again.
            EXPECT_TRUE(scene->Active("RegisterPanel"));
        } else {
            scene->Frames(40);
            EXPECT_FALSE(scene->Active("RegisterPanel"));
            EXPECT_TRUE(scene->Active("/Canvas/loginPanel/Window"));
            EXPECT_EQ(TextOf(*scene, "username"), "");
            EXPECT_EQ(TextOf(*scene, "password"), "");
            // An accepted registration asks for the user list again with the administrator's
            // token, which is how the new trainee can reach the cache.
            EXPECT_EQ(LastForm("get_users.jsp"),
                      (FormFields{{"app", "Mirelune"}, {"token", "adm-token"}}));
        }
    }
}

TEST_F(AccountForms, PasswordChangeShowsTheServersMessageOrMovesOn) {
    struct Case {
        const char* what;
        ScriptedReply reply;
        const char* shown;  // empty: accepted
    };
    // Message is preferred to Error, and Error is the fallback when there is no Message. A Message
    // alone is no refusal: the accepted reply has one too, and only its null Error tells them
    // apart.
    const Case cases[] = {
        {"refused", ScriptedReply::Json(R"({"Message":"Too short","Error":"weak"})"), "Too short"},
        {"refused without a message", ScriptedReply::Json(R"({"Error":"weak"})"), "weak"},
        {"HTTP 500", ScriptedReply::Status(500), "HTTP/1.1 500 Internal Server Error"},
        {"accepted", ScriptedReply::Json(R"({"Message":"Password changed","Error":null})"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.Script("/Kelvora/change_password.jsp", {c.reply});
        auto scene = Start();
        auto* network = AppControllerNetwork::instance;
        network->token = "tr-token";
        // The remembered password starts as "old" so that the end of each case shows whether it
        // was replaced.
        network->_password = "old";
        scene->Find("changePasswordPanel")->SetActive(true);
        Set(*scene, "changePW1", "new one");
        Set(*scene, "changePW2", "new one");
        ASSERT_TRUE(Done(scene->driver.Click("Button - Change OK")));
        EXPECT_EQ(TextOf(*scene, "contentStatus2"), "أرجو الإنتظار");
        scene->Frames(2);
        EXPECT_EQ(LastForm("change_password.jsp"),
                  (FormFields{{"token", "tr-token"}, {"newPassword", "new one"}}));
        if (*c.shown) {
            EXPECT_EQ(TextOf(*scene, "contentStatus2"), c.shown);
            EXPECT_TRUE(IsErrorRed(ColourOf(*scene, "contentStatus2")));
            scene->Frames(125);
            EXPECT_TRUE(scene->Active("changePasswordPanel"));
            // After a refusal the server still expects the old password, so the remembered one
            // must not change.
            EXPECT_EQ(network->_password, "old");
        } else {
            // With the 2 frames above this makes 22, about 0.37 s and short of the half second;
            // the next 20 make 42, or 0.7 s, and the panel must have changed by then.
            scene->Frames(20);
            EXPECT_FALSE(scene->Active("instructionsPanel")) << "after half a second";
            scene->Frames(20);
            EXPECT_TRUE(scene->Active("instructionsPanel"));
            EXPECT_EQ(TextOf(*scene, "changePW1"), "");
            EXPECT_EQ(network->_password, "new one") << "the token renewal needs the new one";
        }
    }
}

TEST_F(AccountForms, UserEditSendsTheNewPasswordAndCountsAnyReplyAsDone) {
    struct Case {
        const char* what;
        ScriptedReply reply;
        bool done;
    };
    // Only the HTTP failure keeps the panel open. A reply with a success status ends the edit even
    // when it carries an Error or is not JSON, since its content does not decide the outcome.
    const Case cases[] = {
        {"HTTP 403", ScriptedReply::Status(403, R"({"Error":"Must be an admin"})"), false},
        {"error reply", ScriptedReply::Json(R"({"Message":null,"Error":"no such user"})"), true},
        {"not JSON", ScriptedReply::Text("ok"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.ClearRequests();
        server.Script("/Kelvora/reset_password.jsp", {c.reply});
        auto scene = Start();
        AppControllerNetwork::instance->token = "adm-token";
        // Only the id is set, as the title and the request need nothing more of the trainee.
        auto trainee = std::make_shared<Users::Applicant>();
        trainee->id = "t 7";
        AppController::instance->OnUserEdit(trainee);
        scene->Frames(31);
        ASSERT_TRUE(scene->Active("EditPanel"));
        EXPECT_EQ(TextOf(*scene, "editTitle"), "الرقم : t 7");
        // The password is made up anew when the panel opens, so it is read from the screen and
        // later compared with the one sent.
        std::string generated = TextOf(*scene, "editPw");
        ASSERT_EQ(generated.size(), 5u);
        // Five characters, each from 0 to 8; the digit 9 is not in the allowed set.
        EXPECT_EQ(generated.find_first_not_of("012345678"), std::string::npos) << generated;
        ASSERT_TRUE(Done(scene->driver.Click("Button - Edit Submit")));
        EXPECT_EQ(TextOf(*scene, "contentStatus2"), "Please wait");
        scene->Frames(2);
        EXPECT_EQ(LastForm("reset_password.jsp"), (FormFields{{"userID", "t 7"},
                                                              {"password", generated},
                                                              {"app", "Mirelune"},
                                                              {"token", "adm-token"}}));
        scene->Frames(40);
        EXPECT_EQ(scene->Active("EditPanel"), !c.done);
        // The controller lets go of the edited user when the edit is done, but keeps it after a
        // failure so that the same form can be submitted again.
        EXPECT_EQ(AppController::instance->editUser == nullptr, c.done);
        // The list was cleared before Start, so the scene's own startup request is the first; a
        // finished edit adds a second to refresh the users.
        EXPECT_EQ(server.RequestsTo("/Kelvora/get_users.jsp").size(), c.done ? 2u : 1u);
    }
}

}  // namespace
