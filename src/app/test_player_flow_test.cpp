// The test screen's player and answer timer in the Main Scene, as the test run drives them:
// a catalogue clip plays through, the answer countdown waiting, and starts from its end.
#include <gtest/gtest.h>

#include <utility>

#include "app/app_flow_test_support.h"
#include "lib/localize/localization.h"
#include "platform/object_text.h"
#include "platform/raw_image.h"
#include "platform/text.h"
#include "platform/video_test_clips.h"
#include "tests/sign_video_question.h"
#include "tests/timer_new_gui.h"

namespace {

using app::test_support::Done;
using app::test_support::MainScene;
using app::test_support::TestDeployment;

TEST(TestPlayerFlow, ACatalogueClipPlaysOnTheTestScreenAndRestartsTheAnswerTimer) {
    MainScene scene(TestDeployment(true), /*render=*/true);
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(2);
    auto* player = scene.Find("/Canvas/QuizPanel/Test Player")->GetComponent<SignVideoQuestion>();
    auto* timer = scene.Find("/Canvas/QuizPanel/Answer Timer")->GetComponent<TimerNewGUI>();
    ASSERT_TRUE(player && timer);

    player->Play("clips/Numbers/one");  // the screen is not up yet: kept for later
    EXPECT_EQ(player->signToPlay, "clips/Numbers/one");
    scene.Find("/Canvas/QuizPanel")->SetActive(true);
    scene.Frames(60);
    EXPECT_EQ(
        scene.Find("/Canvas/QuizPanel/Test Player/Length")->GetComponent<platform::Text>()->text,
        "00:02");
    EXPECT_FALSE(scene.Active("/Canvas/QuizPanel/Test Player/Button - Replay"));
    auto* surface =
        scene.Find("/Canvas/QuizPanel/Test Player/Surface")->GetComponent<platform::RawImage>();
    ASSERT_TRUE(surface->enabled() && surface->texture());
    EXPECT_EQ(surface->texture()->Width(), 240);  // the placeholder clips' size
    // While the sign is shown the time to answer stands at its full length.
    EXPECT_EQ(timer->time, 0);
    EXPECT_TRUE(timer->held());
    EXPECT_EQ(
        scene.Find("/Canvas/QuizPanel/Answer Timer/Seconds")->GetComponent<platform::Text>()->text,
        "30");

    for (int i = 0; i < 300 && player->playing; ++i) scene.Frames(1);
    EXPECT_FALSE(player->playing);
    EXPECT_LT(timer->time, 0.05f);
    EXPECT_TRUE(timer->timerEnabled);
    scene.Frames(40);
    EXPECT_TRUE(scene.Active("/Canvas/QuizPanel/Test Player/Button - Replay"));
    EXPECT_EQ(
        scene.Find("/Canvas/QuizPanel/Answer Timer/Seconds")->GetComponent<platform::Text>()->text,
        "29");
}

// Each player's Replay button, once its clip has been shown, in Arabic.
TEST(TestPlayerFlow, TheReplayLabelsFollowTheInterfaceLanguage) {
    using VelkStandardExt::Localize::LanguageCode;
    using VelkStandardExt::Localize::Localization;
    // Each pair holds the menu button that opens a screen and the path of the Replay label on it.
    const std::pair<const char*, const char*> cases[] = {
        {"Button - PreTest", "/Canvas/QuizPanel/Test Player/Button - Replay/Text"},
        {"Button - Videos", "/Canvas/questionsPanel/Card/Sign Player/Button - Replay/Text"}};
    for (auto [item, label] : cases) {
        // A new scene for each case, so that the second starts from the menu and not from the
        // panels opened by the first.
        MainScene scene(TestDeployment(true));
        ASSERT_TRUE(scene.started) << scene.startError;
        scene.Frames(1);
        ASSERT_TRUE(Done(scene.driver.Send("AppController", "OnInstructionsOK")));
        scene.Frames(60);
        Localization::Instance().SetCurrentLanguage(LanguageCode::AR);
        ASSERT_TRUE(Done(scene.driver.Click(item)));
        // The label becomes active only when its button is shown after the clip, so the wait is
        // bounded and the assertion names the label that never came.
        for (int frame = 0; frame < 600 && !scene.Active(label); ++frame) scene.Frames(1);
        ASSERT_TRUE(scene.Active(label)) << label;
        EXPECT_EQ(platform::GetObjectText(*scene.Find(label)).value_or(""), "إعادة التشغيل")
            << label;
        // Arabic was set before the screen opened; this switch happens with the label already
        // visible, so its text has to change in place by the next frame.
        Localization::Instance().SetCurrentLanguage(LanguageCode::EN);
        scene.Frames(1);
        EXPECT_EQ(platform::GetObjectText(*scene.Find(label)).value_or(""), "Replay") << label;
    }
}

}  // namespace
