// The account forms: login (the local registry first, the training server for the
// administrator and for whoever the registry does not let in), registration, the forced
// password change, the administrator's user edit and the server address. Every server
// exchange shows a waiting text in the second box, waits for the reply without blocking a
// frame, and shows a refusal or failure there for two seconds. No password or token is
// ever logged or shown.
#include <algorithm>
#include <cctype>

#include "accounts/app_controller_network.h"
#include "accounts/server_reply.h"
#include "app/app_controller.h"
#include "platform/log.h"
#include "platform/object_text.h"
#include "platform/white_space.h"
#include "records/login_reply.h"
#include "records/password_reply.h"
#include "reports/play_fab_manager.h"
#include "reports/report_manager.h"
#include "tests/quiz_manager_gui.h"

using platform::Color;
using platform::Log;
using platform::Task;
using platform::WaitForSeconds;

namespace {

constexpr const char* kWait = "أرجو الإنتظار";
constexpr const char* kRefused = "معطيات خاطئة";
// Keys of the first box's notices after a registration and a password reset; {0} is the id.
constexpr const char* kRegistered = "Registered: {0}";
constexpr const char* kPasswordReset =
    "Password reset: the old one no longer works. {0} must change it at the next login.";

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // the bytes of Arabic text can be in a plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Looked up at each use and null while no instance is set; Message and Message2 then do nothing,
// so the forms need no test of their own before showing a text.
QuizManagerGUI* Boxes() { return QuizManagerGUI::Instance; }

void Message(const std::string& text, Color c) {
    if (Boxes()) Boxes()->ShowMessage(text, c);
}

void Message2(const std::string& text, Color c) {
    if (Boxes()) Boxes()->ShowMessage2(text, c);
}

AppControllerNetwork* Network() { return AppControllerNetwork::instance; }

// The record of an administrator whom the server accepted but the registry does not know.
std::shared_ptr<Users::User> AdministratorFromServer(const std::string& id,
                                                     const std::string& password,
                                                     const LoginReply& reply) {
    // A missing or empty name in the reply falls back to the typed id, so the record is never
    // nameless. The password goes in as its MD5 digest, not as typed. The caller puts the record
    // in currentUser; nothing here adds it to the registry.
    auto administrator = std::make_shared<Users::Administrator>();
    administrator->id = id;
    administrator->name = server_reply::Empty(reply.name) ? id : *reply.name;
    administrator->password = Users::GetMd5Hash(password);
    return administrator;
}

}  // namespace

// The hooks are static and capture nothing. They look up the box or the report manager when
// called, so they stay valid if that object is replaced and do nothing while there is none.
void AppController::ConnectNetworkClient() {
    AppControllerNetwork::showMessage = [](const std::string& text, Color c) { Message(text, c); };
    AppControllerNetwork::hideMessage = [] {
        if (Boxes()) Boxes()->HideMessage();
    };
    AppControllerNetwork::syncReport = [] {
        if (ReportManager::instance) ReportManager::instance->SyncReport();
    };
    PlayFabManager::showMessage2 = [](const std::string& text, Color c) { Message2(text, c); };
    PlayFabManager::hideMessage2 = [] {
        if (Boxes()) Boxes()->HideMessage2();
    };
}

// ---- Login ----

void AppController::OnLoginSubmit() { Begin(LoginSteps()); }

Task AppController::LoginSteps() {
    std::string typedId = TextOf(username);
    std::string typedPassword = TextOf(password);
    if (typedId.empty() || typedPassword.empty()) {
        Message("Username/Password empty", Color::Yellow());
        ClearText(password);
        co_return;
    }
    Message2(kWait, Color::Yellow());
    currentUser = Users::Login(typedId, typedPassword);
    if (currentUser && Lower(currentUser->id) != "admin") {
        co_await LoginCommonStep(typedId, typedPassword);
        co_await LocalLoginResult(typedId);
        co_return;
    }
    // No local match, or the administrator, who always needs the server.
    co_await ServerLogin(std::move(typedId), std::move(typedPassword));
}

Task AppController::ServerLogin(std::string typedId, std::string typedPassword) {
    AppControllerNetwork* network = Network();
    if (!network) {
        Log::Error("ERROR: login.jsp: the scene has no training-server client");
        co_await LoginRefusal();
        co_return;
    }
    auto request = network->Post(
        "login.jsp",
        {{"userID", typedId}, {"password", typedPassword}, {"app", AppControllerNetwork::kApp}});
    co_await request;
    std::string error;
    auto reply = server_reply::Read<LoginReply>(*request, error);
    if (reply && !server_reply::Empty(reply->error)) error = *reply->error;
    if (!reply || !error.empty()) {
        Log::Error("ERROR: login.jsp: " + error);
        co_await LoginRefusal();
        co_return;
    }
    network->SetToken(reply->token.value_or(""), typedId);
    const bool administrator = reply->role == 1;
    if (administrator) {
        currentUser = Users::Login(typedId, typedPassword);
        if (!currentUser || !currentUser->IsAdministrator())
            currentUser = AdministratorFromServer(typedId, typedPassword, *reply);
        network->SynchApplicants();
    } else {
        // A trainee without a display name is shown by the user id.
        std::string name = server_reply::Empty(reply->name) ? typedId : *reply->name;
        currentUser = Users::RegisterLocal(name, typedId, typedPassword);
        network->GetCourses();
        network->SetAllCouses();
        network->OpenAllMenus();
    }
    co_await LoginCommonStep(typedId, typedPassword);
    if (!administrator && ReportManager::instance) ReportManager::instance->SyncReport();

    if (administrator) {
        FadeIn(AdminPanel);
    } else {
        FadeOut(AdminPanel);
        if (reply->needChangePass) {
            ClearText(changePW1);
            ClearText(changePW2);
            FadeIn(changePasswordPanel);
        } else {
            FadeIn(instructionsPanel);
        }
    }
    if (currentUser) onUserLoginSucceed.Invoke();
}

Task AppController::LoginCommonStep(std::string typedId, std::string typedPassword) {
    if (AppControllerNetwork* network = Network()) {
        // What was typed when the form was sent: the fields may have changed meanwhile.
        network->_username = std::move(typedId);
        network->_password = std::move(typedPassword);
        // A token left by someone else is never this user's.
        if (!network->HasTokenFor(network->_username)) network->ClearToken();
    }
    if (ReportManager::instance) ReportManager::instance->SetFilePaths();
    HideMessage2();
    FadeOut(loginPanel);
    co_await WaitForSeconds{HalfFade()};
}

Task AppController::LocalLoginResult(std::string typedId) {
    // LoginSteps sends the id "admin" to the server, so this branch is for registry administrators
    // with another id.
    if (currentUser && currentUser->IsAdministrator()) {
        FadeIn(AdminPanel);
    } else {
        FadeOut(AdminPanel);
        FadeIn(instructionsPanel);
        if (AppControllerNetwork* network = Network()) {
            // Lower-cased, so "D" and "d" open the same menus. The ids "a" and "d" each get their
            // own set; every other trainee gets all courses and menus, with no course request to
            // the server.
            std::string id = Lower(typedId);
            if (id == "a") {
                network->SetNamesOnly();
            } else if (id == "d") {
                network->SetSocialAndPoliceThings();
            } else {
                network->SetAllCouses();
                network->OpenAllMenus();
            }
        }
        // Reports left by an earlier run go out now when the server knows this trainee; the
        // synchronisation asks for a token with the password just typed.
        if (ReportManager::instance) ReportManager::instance->SyncWaitingReports();
    }
    if (currentUser) onUserLoginSucceed.Invoke();
    // Nothing in this body waits, so this statement is what makes it a coroutine; without it the
    // function would have to return a Task itself.
    co_return;
}

Task AppController::LoginRefusal() {
    // Whatever the device held of an earlier login goes with the refusal.
    if (AppControllerNetwork* network = Network()) network->Reset();
    Message2(kRefused, Color::Red());
    co_await WaitForSeconds{kErrorSeconds};
    HideMessage2();
    ClearText(password);
}

// The wait is part of the step, so a caller that awaits it ends only after the box has closed. The
// forms call it before fading out their panel, which leaves the entries in place for another try.
Task AppController::ShowFailure(std::string message, bool yellow) {
    Message2(message, yellow ? Color::Yellow() : Color::Red());
    co_await WaitForSeconds{kErrorSeconds};
    HideMessage2();
}

// ---- Registration ----

void AppController::OnRegisterSubmit() { Begin(RegisterSubmitSteps()); }

Task AppController::RegisterSubmitSteps() {
    std::string id = TextOf(regUserName), name = TextOf(regDisplayName), pw = TextOf(regPw);
    if (platform::TrimWhiteSpace(pw).empty() || platform::TrimWhiteSpace(name).empty() ||
        platform::TrimWhiteSpace(id).empty()) {
        co_await ShowFailure("يرجى إدخال جميع المعلومات", false);
        co_return;
    }
    AppControllerNetwork* network = Network();
    if (!network) co_return;
    Message2(kWait, Color::Yellow());
    platform::Http::Form form{
        {"userID", id}, {"password", pw}, {"name", name}, {"app", AppControllerNetwork::kApp}};
    // Registration is the administrator's: a server that checks who registers reads the token.
    if (!network->token.empty()) form.emplace_back("token", network->token);
    auto request = network->Post("register.jsp", form);
    co_await request;
    if (!request->error().empty()) {
        Log::Error("ERROR: register.jsp: " + request->error());
        co_await ShowFailure(request->error(), false);
        co_return;
    }
    Log::Info("OnRegistration : " + server_reply::Loggable(request->text()));
    std::string error;
    auto reply = server_reply::Read<LoginReply>(*request, error);
    if (reply && !server_reply::Empty(reply->error)) error = *reply->error;
    if (!error.empty()) {
        Log::Error("register.jsp: " + error);
        co_await ShowFailure(error, false);
        co_return;
    }
    network->SynchApplicants();
    HideMessage2();
    // The form is gone and the login form is empty: say what happened, after the
    // synchronisation, which clears the first box when it starts.
    if (Boxes()) Boxes()->ShowMessage(kRegistered, id, Color::Yellow());
    FadeOut(RegisterPanel);
    // The administrator's own login is still typed in; the next person at the device must
    // not be able to press Log in with it.
    ClearText(username);
    ClearText(password);
    FadeIn(loginPanel);
}

// ---- Password change ----

void AppController::OnChangePasswordOk() { Begin(ChangePasswordSteps()); }

Task AppController::ChangePasswordSteps() {
    std::string first = TextOf(changePW1);
    std::string second = TextOf(changePW2);
    if (first.empty() || second.empty()) {
        co_await ShowFailure("يجب أن كلمة السر لا تكون فارغة", true);
        co_return;
    }
    if (first != second) {
        co_await ShowFailure("كلمة السر غير متطابقة", true);
        co_return;
    }
    AppControllerNetwork* network = Network();
    if (!network) co_return;
    Message2(kWait, Color::Yellow());
    auto request =
        network->Post("change_password.jsp", {{"token", network->token}, {"newPassword", first}});
    co_await request;
    if (!request->error().empty()) {
        Log::Error("ERROR: change_password.jsp: " + request->error());
        co_await ShowFailure(request->error(), false);
        co_return;
    }
    HideMessage2();
    std::string error;
    auto reply = server_reply::Read<PasswordReply>(*request, error);
    if (!reply) {
        Log::Error("change_password.jsp: " + error);
        co_await ShowFailure(error, false);
        co_return;
    }
    if (!server_reply::Empty(reply->Error)) {
        Log::Error("change_password.jsp: " + *reply->Error);
        // Named before the await: GCC miscompiles a conditional inside a co_await operand.
        const std::string shown =
            server_reply::Empty(reply->Message) ? *reply->Error : *reply->Message;
        co_await ShowFailure(shown, false);
        co_return;
    }
    Log::Info("change_password.jsp: " + reply->Message.value_or(""));
    // The token renewal logs in with the remembered password, which is now the new one.
    network->_password = first;
    HideMessage2();
    ClearText(changePW1);
    ClearText(changePW2);
    FadeOut(changePasswordPanel);
    co_await WaitForSeconds{0.5f};
    FadeIn(instructionsPanel);
}

// ---- Server address ----

void AppController::OnSettingsSubmit() { Begin(SettingsSubmitSteps()); }

Task AppController::SettingsSubmitSteps() {
    std::string url = TextOf(ServerURLInput);
    if (url.empty()) {
        Message("Server address cannot be empty", Color::Yellow());
        co_return;
    }
    Message("Server address updated", Color::Yellow());
    // Adds the closing slash only where it is missing: "host/app" becomes "host/app/", and
    // "host/app/" stays. back() needs a non-empty string, which the return above ensures.
    if (url.back() != '/') url += '/';
    if (AppControllerNetwork* network = Network()) network->setServerURL(url);
    // Time to read the confirmation, since SettingsBackSteps hides the message as soon as it
    // starts.
    co_await WaitForSeconds{1};
    OnSettingsBack();
}

// ---- User edit ----

void AppController::OnUserEdit(std::shared_ptr<Users::User> user) {
    // Stored first because the title below reads editUser, and because OnEditSubmit does nothing
    // without it. The parameter is empty after the move.
    editUser = std::move(user);
    if (auto* browser = PlayFabManager::instance) {
        if (browser->editTitle && editUser)
            platform::SetObjectText(*browser->editTitle, "الرقم : " + editUser->id);
        browser->SetRandomPasswordForEdit();
    }
    FadeIn(EditPanel);
}

void AppController::OnUserEditById(std::string id) {
    Users::UserList* applicants = Network() ? Network()->GetApplicants() : nullptr;
    if (applicants) {
        for (auto& user : *applicants) {
            // The id must match exactly, letter case included, and the first match wins. The edit
            // form then shares the cached record instead of holding a copy.
            if (user && user->id == id) {
                OnUserEdit(user);
                return;
            }
        }
    }
    Log::Error("OnUserEdit: no cached user \"" + id + "\"");
}

void AppController::OnEditSubmit() {
    if (!editUser) return;
    Begin(EditSubmitSteps());
}

Task AppController::EditSubmitSteps() {
    AppControllerNetwork* network = Network();
    auto* browser = PlayFabManager::instance;
    if (!network || !editUser) co_return;
    std::string newPassword =
        browser && browser->editPw ? platform::GetObjectText(*browser->editPw).value_or("") : "";
    Message2("Please wait", Color::Yellow());
    // Back may close the form while the reply is on its way.
    const std::string userId = editUser->id;
    auto request = network->Post("reset_password.jsp", {{"userID", userId},
                                                        {"password", newPassword},
                                                        {"app", AppControllerNetwork::kApp},
                                                        {"token", network->token}});
    co_await request;
    Log::Info("OnEdit : " + server_reply::Loggable(request->text()));
    if (!request->error().empty()) {
        Log::Error("ERROR: reset_password.jsp: " + request->error());
        co_await ShowFailure(request->error(), false);
        co_return;
    }
    network->SynchApplicants();
    HideMessage2();
    // The new password is in the field only until the form closes; what it means for the
    // trainee is said once it has.
    if (Boxes()) Boxes()->ShowMessage(kPasswordReset, userId, Color::Yellow());
    OnEditBack();
}

void AppController::OnEditBack() {
    // With the user gone, OnEditSubmit ignores further presses until OnUserEdit picks someone.
    editUser.reset();
    FadeOut(EditPanel);
}
