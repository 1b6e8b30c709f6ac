// A running Main Scene for flow tests: its own data folder and deployment settings, the
// fixed frame step, no drawing unless a test asks for it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app_runtime.h"
#include "app/automation.h"
#include "platform/fade_group.h"
#include "platform/object_text.h"
#include "platform/scene_object.h"
#include "platform/temp_folder_test.h"

namespace app::test_support {

// Passwords of the test deployment (made up for the tests, not a deployment's).
inline constexpr const char* kPasswordS = "s-test-pw";
inline constexpr const char* kPasswordAdmin = "admin-test-pw";

inline std::string TestDeployment(bool liveBuild, bool startWithDefaultLogin = false) {
    return std::string(R"({"serverURL": "https://127.0.0.1:9/Kelvora/", "liveBuild": )") +
           (liveBuild ? "true" : "false") + R"(, "startWithDefaultLogin": )" +
           (startWithDefaultLogin ? "true" : "false") +
           R"(, "defaultLogin": {"id": "s", "password": ")" + kPasswordS + R"("},
  "offlineAccounts": [{"kind": "Administrator", "id": "Admin", "password": ")" +
           kPasswordAdmin + R"("},
    {"kind": "Applicant", "id": "s", "password": ")" +
           kPasswordS + R"(", "validUntil": "2099-12-31"},
    {"kind": "Applicant", "id": "a", "password": "a-test-pw", "validUntil": "2099-12-31"},
    {"kind": "Applicant", "id": "d", "password": "d-test-pw", "validUntil": "2099-12-31"}]})";
}

// A driver step as a test assertion that shows the step's reason when it fails.
inline ::testing::AssertionResult Done(const platform::Status& step) {
    if (step) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << step.error();
}

class MainScene {
  public:
    // A data folder that outlives the scene, so that a later scene starts on what this one
    // left, as the program does when it is started again; empty: one of the scene's own.
    struct DataFolder {
        std::string path;
    };
    explicit MainScene(const std::string& deployment, bool render = false)
        : MainScene(deployment, DataFolder{}, render) {}
    MainScene(const std::string& deployment, const DataFolder& data, bool render = false) {
        folder_.Write("deployment.json", deployment);
        RuntimeOptions options;
        options.dataDir = data.path.empty() ? folder_ / "data" : data.path;
        options.deployment = folder_ / "deployment.json";
        options.render = render;
        options.drawEveryFrame = false;
        auto error = runtime.Start(options);
        started = !error;
        if (error) startError = error->message;
    }

    platform::SceneObject* Find(const std::string& name) const { return driver.Find(name); }
    bool Active(const std::string& name) const {
        auto* o = Find(name);
        return o && o->activeInHierarchy();
    }
    float Alpha(const std::string& name) const {
        auto* o = Find(name);
        auto* group = o ? o->GetComponent<platform::FadeGroup>() : nullptr;
        return group ? group->Alpha() : (o && o->activeInHierarchy() ? 1.0f : 0.0f);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Step();
    }
    void Login(const std::string& id, const std::string& password) {
        ASSERT_TRUE(Done(driver.Type("username", id)));
        ASSERT_TRUE(Done(driver.Type("password", password)));
        ASSERT_TRUE(Done(driver.Click("Button - Login")));
    }

    // From the login form, through the instructions, to the trainee menu.
    void LoginToMenu(const std::string& id, const std::string& password) {
        Frames(31);
        Login(id, password);
        Frames(60);
        EXPECT_TRUE(Done(driver.Send("AppController", "OnInstructionsOK")));
        Frames(60);
    }

    platform::test_support::TempFolder folder_;
    AppRuntime runtime;
    Automation driver{runtime};
    bool started = false;
    std::string startError;
};

inline std::string TextOf(const MainScene& scene, const std::string& name) {
    auto* o = scene.Find(name);
    return o ? platform::GetObjectText(*o).value_or("<no text>") : "<no object>";
}

inline void Set(MainScene& scene, const char* field, const std::string& text) {
    platform::SetObjectText(*scene.Find(field), text);
}

// The login form keeps what was typed last when it comes back after a registration.
inline void LogIn(MainScene& scene, const std::string& id, const std::string& password) {
    Set(scene, "username", "");
    Set(scene, "password", "");
    scene.Login(id, password);
}

}  // namespace app::test_support
