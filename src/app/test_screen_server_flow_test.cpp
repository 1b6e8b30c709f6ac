// A test taken on screen by a trainee who logged in through a kelvora-server process on
// loopback: the finished report is synchronised, leaves the offline file and comes back from
// the server into the online file.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/app_flow_test_support.h"
#include "app/kelvora_process_test.h"
#include "platform/files.h"
#include "platform/object_text.h"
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

std::string Deployment(const std::string& url) {
    return R"({"serverURL": ")" + url + R"(", "liveBuild": false,
  "offlineAccounts": [{"kind": "Administrator", "id": "Admin", "password": "offline-admin-pw"}]})";
}

void Set(MainScene& scene, const char* field, const std::string& text) {
    platform::SetObjectText(*scene.Find(field), text);
}

TEST(TestScreenAgainstKelvora, AFinishedTestReachesTheServerAndLeavesTheOfflineFile) {
    platform::test_support::TempFolder folder;
    const std::string data = folder / "server";
    ASSERT_TRUE(Server(data, "user create t200 --name 'Trainee Two'", "51734"));
    ASSERT_TRUE(Server(data, "course create --title Signs --lesson Numbers --test pretest"));
    ASSERT_TRUE(Server(data, "course enrol 1 t200"));
    KelvoraProcess server(folder.path(), "e2e-admin-pw");
    ASSERT_FALSE(server.url().empty()) << server.log();
    MainScene scene(Deployment(server.url()));
    ASSERT_TRUE(scene.started) << scene.startError;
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

    ASSERT_TRUE(Done(scene.driver.Click("Button - PreTest")));
    scene.Frames(30);
    ASSERT_TRUE(scene.Active("QuizPanel"));
    const std::string option = "/Canvas/QuizPanel/Question View/Options/Option 1";
    for (int q = 0; q < 20 && scene.Active("QuizPanel") && !QuizManagerGUI::Instance->timeup; ++q) {
        ASSERT_TRUE(Done(scene.driver.Click(option)));
        scene.Frames(10);
    }
    scene.Frames(30);
    ASSERT_TRUE(scene.Active("endTestPanel"));

    const std::string offline = ReportManager::instance->offlineFile;
    const std::string online = ReportManager::instance->onlineFile;
    EXPECT_EQ(offline, "t200_report_offline.json");
    for (int frame = 0; frame < 600 && platform::Files::Exists(offline); ++frame) scene.Frames(1);
    EXPECT_FALSE(platform::Files::Exists(offline)) << server.log();
    auto kept = ReportManager::LoadFromFile(online);
    ASSERT_EQ(kept.size(), 1u) << server.log();
    EXPECT_EQ(kept[0].Answers.size(), 20u);
    EXPECT_EQ(kept[0].QuizType, 0);
    EXPECT_EQ(kept[0].CorrectAnsCount(), ReportManager::instance->lastReport->CorrectAnsCount());
}

}  // namespace
