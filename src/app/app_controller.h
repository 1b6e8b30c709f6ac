// AppController: the one controller of the main scene. It holds every screen panel and moves
// the user between them; each move is a step sequence: fade out what is left, pause for half
// a fade, fade in what comes next. It never checks which screen is showing: each operation
// names the panels it hides and shows.
//
// Sections: start-up and fields (app_controller.cpp), transitions
// (app_controller_transitions.cpp), account forms (app_controller_accounts.cpp), theme
// switch (app_controller_theme.cpp).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/deployment.h"
#include "accounts/users.h"
#include "platform/behaviour.h"
#include "platform/bound_event.h"
#include "platform/raw_image.h"
#include "platform/scene_object.h"

class AppController : public platform::Behaviour {
    MIRELUNE_COMPONENT(AppController)
  public:
    using ObjectRef = platform::Ref<platform::SceneObject>;

    static constexpr float kHalfFade = 0.25f;  // PanelFadeEffect.Duration × 0.5
    // The pause between screens: half a panel fade, shorter while motion is reduced.
    static float HalfFade();
    static constexpr float kQuitDelay = 0.15f;
    static constexpr float kErrorSeconds = 2;

    static bool startWithDefaultLogin;
    static bool liveBuild;
    static AppController* instance;
    static std::shared_ptr<Users::User> currentUser;
    // The deployment's default login, typed into the login form by the automatic login.
    static std::optional<Deployment::Credentials> defaultLogin;

    ObjectRef AdminPanel;
    ObjectRef RegisterPanel;
    ObjectRef EditPanel;
    ObjectRef QuizPanel;
    ObjectRef loginPanel;
    ObjectRef changePasswordPanel;
    ObjectRef username, password;
    ObjectRef guidePanel;
    ObjectRef questionsPanel;
    ObjectRef searchPanel;
    ObjectRef endTestPanel;
    ObjectRef instructionsPanel;
    ObjectRef menuPanel;
    ObjectRef reportPanel;
    ObjectRef settingsPanel;
    ObjectRef notenrolledPanel;
    ObjectRef practicePanel;
    ObjectRef ServerURLInput;
    ObjectRef regPw, regUserName, regDisplayName;
    ObjectRef changePW1, changePW2;
    platform::BoundEvent<> onUserLoginSucceed;
    platform::BoundEvent<> onUserLogout;
    platform::Ref<platform::RawImage> fullScreemImage;
    std::shared_ptr<Users::User> editUser;

    // Transitions.
    void OnInstructionsOK();
    void OnMenu();
    void OnPreTest();
    void OnPostTest();
    void OnVideo();
    void OnWeaponGuide();
    void OnPractice();
    void OnGuidesBack();
    void OnNoEnrollmentOk();
    void OnResult();
    void OnSearch(bool searchEnable);
    void OnTestDone();
    // A finished test that the device could not store: the report store asks for the box.
    void OnReportNotStored();
    void OnLogout();
    platform::Task OnLogOut();
    void OnQuit();
    void OnLogin();
    void OnAdminBack();
    void OnLoginSuccess();
    void OnLoginAdminSuccess();
    void OnRegister();
    void OnRegisterBack();
    void OnResults();
    void OnUsers();
    void OnSettings();
    void OnSettingsBack();
    platform::Task OnPlayFabReportBack();
    platform::Task ShowPlayfabReports();
    platform::Task OnFailure();
    platform::Task OnPlayFabResultFailure();
    void OnRegisterAdminSuccess();
    void OnAdmin();

    // Account forms.
    void OnLoginSubmit();
    void OnRegisterSubmit();
    void OnChangePasswordOk();
    void OnSettingsSubmit();
    void OnUserEdit(std::shared_ptr<Users::User> user);
    void OnEditSubmit();
    void OnEditBack();

    void doSwitchTheme();

    // The administrator's user list: the cached applicants without "admin" and "s".
    static Users::UserList UsersForAdministrator(const Users::UserList* applicants);
    // The end-of-test score text for a report in the current language.
    static std::string ScoreText(int answers, int correct, bool arabic);

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Begin(platform::Task steps);
    void StartUp();
    static void FadeIn(const ObjectRef& panel);
    static void FadeOut(const ObjectRef& panel);
    static void Show(const ObjectRef& panel, bool active);
    static ObjectRef BrowserCard();
    static void ClearText(const ObjectRef& field);
    static std::string TextOf(const ObjectRef& field);
    static bool CoursesPresent();
    static void HideMessage();
    static void HideMessage2();

    // Every screen change: fades `hide` out at once, pauses half a fade, runs `between` and
    // fades `show` in (either may be empty).
    static platform::Task Crossfade(std::vector<ObjectRef> hide, std::function<void()> between,
                                    ObjectRef show);
    platform::Task MenuItemSteps(ObjectRef show, bool needsCourses, int quiz);
    platform::Task InstructionsOKSteps();
    platform::Task MenuSteps();
    platform::Task PracticeSteps();
    platform::Task GuidesBackSteps();
    platform::Task NoEnrollmentOkSteps();
    platform::Task ResultSteps();
    platform::Task TestDoneSteps();
    platform::Task LogoutSteps();
    static void EndSession();
    void ShowLiveBuildStart();
    platform::Task QuitSteps();
    platform::Task AdminBackSteps();
    platform::Task LoginSuccessSteps(bool adminOnly);
    platform::Task RegisterSteps();
    platform::Task RegisterBackSteps();
    platform::Task ResultsSteps();
    platform::Task UsersSteps();
    platform::Task SettingsSteps();
    platform::Task SettingsBackSteps();

    platform::Task LoginSteps();
    platform::Task ServerLogin(std::string typedId, std::string typedPassword);
    platform::Task LoginCommonStep(std::string typedId, std::string typedPassword);
    platform::Task LocalLoginResult(std::string typedId);
    platform::Task LoginRefusal();
    platform::Task RegisterSubmitSteps();
    platform::Task ChangePasswordSteps();
    platform::Task SettingsSubmitSteps();
    platform::Task EditSubmitSteps();
    platform::Task ShowFailure(std::string message, bool yellow);
    // OnUserEdit by message: the cached applicant of that id.
    void OnUserEditById(std::string id);
    // Lends the training-server client the message boxes and the report synchronisation.
    static void ConnectNetworkClient();

    platform::Task ThemeSwitchSteps();

    int languageListener_ = 0;
};
