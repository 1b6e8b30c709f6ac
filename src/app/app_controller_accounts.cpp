// The account forms. The login runs its local path against the user registry; every step
// that needs the training server ends as an unreachable server does, with the failure shown.
#include <algorithm>
#include <cctype>

#include "accounts/app_controller_network.h"
#include "app/app_controller.h"
#include "platform/log.h"
#include "platform/object_text.h"
#include "platform/white_space.h"
#include "reports/play_fab_manager.h"
#include "reports/report_manager.h"
#include "tests/quiz_manager_gui.h"

using platform::Color;
using platform::Task;
using platform::WaitForSeconds;

namespace {

// Shown where a server exchange would go; the same path as a connection failure.
constexpr const char* kNoServer = "No connection to the training server";

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return text;
}

QuizManagerGUI* Boxes() { return QuizManagerGUI::Instance; }

void Message(const std::string& text, Color c) {
    if (Boxes()) Boxes()->ShowMessage(text, c);
}

void Message2(const std::string& text, Color c) {
    if (Boxes()) Boxes()->ShowMessage2(text, c);
}

}  // namespace

void AppController::OnLoginSubmit() { Begin(LoginSteps()); }

Task AppController::LoginSteps() {
    std::string typedId = TextOf(username);
    std::string typedPassword = TextOf(password);
    if (typedId.empty() || typedPassword.empty()) {
        Message("Username/Password empty", Color::Yellow());
        ClearText(password);
        co_return;
    }
    Message2("أرجو الإنتظار", Color::Yellow());
    currentUser = Users::Login(typedId, typedPassword);
    if (!currentUser || Lower(currentUser->id) == "admin") {
        // FIXME: the server path ("login.jsp") comes with the training-server client; until
        // then a login the registry cannot decide is refused as an unreachable server is.
        platform::Log::Error("ERROR: login.jsp: " + std::string(kNoServer));
        co_await LoginRefusal();
        co_return;
    }
    if (auto* network = AppControllerNetwork::instance) {
        network->_username = typedId;
        network->_password = typedPassword;
    }
    if (ReportManager::instance) ReportManager::instance->SetFilePaths();
    HideMessage2();
    FadeOut(loginPanel);
    co_await WaitForSeconds{kHalfFade};
    co_await LocalLoginResult(typedId);
}

Task AppController::LocalLoginResult(std::string typedId) {
    if (currentUser && currentUser->IsAdministrator()) {
        FadeIn(AdminPanel);
    } else {
        FadeOut(AdminPanel);
        FadeIn(instructionsPanel);
        if (auto* network = AppControllerNetwork::instance) {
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
    }
    if (currentUser) onUserLoginSucceed.Invoke();
    co_return;
}

Task AppController::LoginRefusal() {
    Message2("معطيات خاطئة", Color::Red());
    co_await WaitForSeconds{kErrorSeconds};
    HideMessage2();
    ClearText(password);
}

Task AppController::ShowFailure(std::string message, bool yellow) {
    Message2(message, yellow ? Color::Yellow() : Color::Red());
    co_await WaitForSeconds{kErrorSeconds};
    HideMessage2();
}

void AppController::OnRegisterSubmit() { Begin(RegisterSubmitSteps()); }

Task AppController::RegisterSubmitSteps() {
    if (platform::TrimWhiteSpace(TextOf(regPw)).empty() ||
        platform::TrimWhiteSpace(TextOf(regDisplayName)).empty() ||
        platform::TrimWhiteSpace(TextOf(regUserName)).empty()) {
        co_await ShowFailure("يرجى إدخال جميع المعلومات", false);
        co_return;
    }
    Message2("أرجو الإنتظار", Color::Yellow());
    // FIXME: "register.jsp" comes with the training-server client.
    platform::Log::Error("ERROR: register.jsp: " + std::string(kNoServer));
    co_await ShowFailure(kNoServer, false);
}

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
    Message2("أرجو الإنتظار", Color::Yellow());
    // FIXME: "change_password.jsp" comes with the training-server client.
    platform::Log::Error("ERROR: change_password.jsp: " + std::string(kNoServer));
    co_await ShowFailure(kNoServer, false);
}

void AppController::OnSettingsSubmit() { Begin(SettingsSubmitSteps()); }

Task AppController::SettingsSubmitSteps() {
    std::string url = TextOf(ServerURLInput);
    if (url.empty()) {
        Message("Server address cannot be empty", Color::Yellow());
        co_return;
    }
    Message("Server address updated", Color::Yellow());
    if (url.back() != '/') url += '/';
    if (auto* network = AppControllerNetwork::instance) network->setServerURL(url);
    co_await WaitForSeconds{1};
    OnSettingsBack();
}

void AppController::OnUserEdit(std::shared_ptr<Users::User> user) {
    editUser = std::move(user);
    if (auto* browser = PlayFabManager::instance) {
        if (browser->editTitle && editUser)
            platform::SetObjectText(*browser->editTitle, "الرقم : " + editUser->id);
        browser->SetRandomPasswordForEdit();
    }
    FadeIn(EditPanel);
}

void AppController::OnEditSubmit() {
    if (!editUser) return;
    Begin(EditSubmitSteps());
}

Task AppController::EditSubmitSteps() {
    Message2("Please wait", Color::Yellow());
    // FIXME: "reset_password.jsp" comes with the training-server client.
    platform::Log::Error("ERROR: reset_password.jsp: " + std::string(kNoServer));
    co_await ShowFailure(kNoServer, false);
}

void AppController::OnEditBack() {
    editUser.reset();
    FadeOut(EditPanel);
}
