// The test screen of the Main Scene as a trainee meets it: taps on the option buttons
// through a whole test, the end screen with the score, the way back to the menu and into the
// next test, and a test ended by the answer timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "app/app_controller.h"
#include "app/app_flow_test_support.h"
#include "lib/localize/localization.h"
#include "platform/event_system.h"
#include "platform/layout_rect.h"
#include "platform/object_text.h"
#include "reports/report_manager.h"
#include "tests/quiz_manager_gui.h"
#include "tests/quiz_template_text.h"
#include "tests/signs_quis_pool.h"

namespace {

using app::test_support::Done;
using app::test_support::MainScene;
using app::test_support::TestDeployment;

constexpr const char* kView = "/Canvas/QuizPanel/Question View";
constexpr const char* kNumber = "/Canvas/QuizPanel/Card/Question Number";
constexpr const char* kQuestion = "/Canvas/QuizPanel/Question View/Question";
constexpr const char* kOptions = "/Canvas/QuizPanel/Question View/Options";

std::string NumberText(int question) {
    return VelkStandardExt::Localize::Localization::GetString("Question", "") + " : " +
           std::to_string(question) + "/20";
}

// The visible option buttons, in the order the trainee sees them.
std::vector<platform::SceneObject*> VisibleOptions(const MainScene& scene) {
    std::vector<platform::SceneObject*> out;
    for (const auto& child : scene.Find(kOptions)->children())
        if (child->activeSelf()) out.push_back(child.get());
    return out;
}

// The live-build trainee on the menu, a pre-training test just started.
struct TestScreen {
    MainScene scene{TestDeployment(true)};
    QuizTemplateText* view = nullptr;

    void StartTest(const char* item) {
        ASSERT_TRUE(Done(scene.driver.Click(item)));
        scene.Frames(30);
        ASSERT_TRUE(scene.Active("QuizPanel"));
        ASSERT_FALSE(scene.Active("menuPanel"));
    }
    void Open() {
        ASSERT_TRUE(scene.started) << scene.startError;
        scene.Frames(1);
        ASSERT_TRUE(Done(scene.driver.Send("AppController", "OnInstructionsOK")));
        scene.Frames(60);
        view = scene.Find(kView)->GetComponent<QuizTemplateText>();
        ASSERT_TRUE(view);
        ASSERT_EQ(SignsQuisPool::instance->quizTemplateText, view);
        StartTest("Button - PreTest");
    }
    // Taps the option at display position `position` (wrapping) and lets the run move on;
    // returns the tapped option's index in the shown question's answers.
    int Tap(size_t position) {
        auto options = VisibleOptions(scene);
        platform::SceneObject* button = options[position % options.size()];
        const std::string text = view->OptionText(*button);
        const auto& answers = view->question.answers;
        int index =
            static_cast<int>(std::find(answers.begin(), answers.end(), text) - answers.begin());
        EXPECT_TRUE(Done(scene.driver.Click(button->Path())));
        scene.Frames(10);
        return index;
    }
};

TEST(TestScreen, TapsAnswerEveryQuestionThenTheScoreShowsAndTheMenuLeadsToTheNextTest) {
    TestScreen t;
    t.Open();
    auto* quiz = QuizManagerGUI::Instance;
    ASSERT_EQ(quiz->PreOrPosttest.size(), 20u);
    std::vector<int> tapped;
    for (int q = 0; q < 20; ++q) {
        SCOPED_TRACE("question " + std::to_string(q + 1));
        ASSERT_EQ(quiz->qIndex, q);
        EXPECT_EQ(TextOf(t.scene, kNumber), NumberText(q + 1));
        Question shown = SignsQuisPool::DisplayQuestion(quiz->PreOrPosttest[q]);
        EXPECT_EQ(TextOf(t.scene, kQuestion), shown.text.value_or(""));
        auto options = VisibleOptions(t.scene);
        ASSERT_EQ(options.size(), shown.answers.size());
        float above = -1;  // screen y grows downwards: the display order runs down the screen
        for (auto* option : options) {
            EXPECT_EQ(TextOf(t.scene, option->Path() + "/Label"),
                      SignsQuisPool::Translate(t.view->OptionText(*option)));
            platform::Vector2 centre;
            ASSERT_TRUE(platform::EventSystem::ScreenCentre(*option, centre));
            EXPECT_GT(centre.y, above + 40) << option->name() << " overlaps the option above";
            above = centre.y;
        }
        tapped.push_back(t.Tap(static_cast<size_t>(q)));
        // The tapped button keeps no focus ring into the next question.
        if (q < 19) {
            EXPECT_EQ(platform::EventSystem::current()->currentSelectedGameObject(), nullptr);
        }
    }
    t.scene.Frames(30);
    EXPECT_TRUE(t.scene.Active("endTestPanel"));
    EXPECT_FALSE(t.scene.Active("QuizPanel"));

    auto stored = ReportManager::LoadFromFile(ReportManager::instance->offlineFile);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].QuizType, 0);
    ASSERT_EQ(stored[0].Answers.size(), 20u);
    for (int q = 0; q < 20; ++q) {
        EXPECT_EQ(stored[0].Answers[q].questionId, q);
        EXPECT_EQ(stored[0].Answers[q].optionIndex, std::vector<int>{tapped[q]}) << q;
    }
    bool arabic = VelkStandardExt::Localize::Localization::Instance().CurrentLanguage() ==
                  VelkStandardExt::Localize::LanguageCode::AR;
    EXPECT_EQ(TextOf(t.scene, "Label - Score"),
              AppController::ScoreText(20, stored[0].CorrectAnsCount(), arabic));

    ASSERT_TRUE(Done(t.scene.driver.Click("Button - End Menu")));
    t.scene.Frames(60);
    EXPECT_TRUE(t.scene.Active("menuPanel"));
    EXPECT_FALSE(t.scene.Active("endTestPanel"));
    t.StartTest("Button - PostTest");
    EXPECT_EQ(quiz->ReportCard.QuizType, 1);
    EXPECT_EQ(TextOf(t.scene, kNumber), NumberText(1));
    t.Tap(0);
    EXPECT_EQ(quiz->qIndex, 1);
    EXPECT_EQ(TextOf(t.scene, kNumber), NumberText(2));
}

// Return on the focused option answers with it (the arrow keys move the focus among the
// options); the focus then waits on the first option of the next question, wherever the mixing put
// the option just pressed and whether or not the next question hides the fourth button.
TEST(TestScreen, TheKeyboardAnswersEveryQuestionFromTheFirstOption) {
    TestScreen t;
    t.Open();
    auto* quiz = QuizManagerGUI::Instance;
    auto* events = platform::EventSystem::current();
    // Tab runs through the screen's controls in order and reaches the first option.
    for (int press = 0;
         press < 20 && (!events->currentSelectedGameObject() ||
                        events->currentSelectedGameObject()->parent() != t.scene.Find(kOptions));
         ++press)
        ASSERT_TRUE(Done(t.scene.driver.Key("Tab")));
    t.scene.Frames(1);
    std::vector<int> chosen;
    for (int q = 0; q < 20; ++q) {
        SCOPED_TRACE("question " + std::to_string(q + 1));
        ASSERT_EQ(quiz->qIndex, q);
        auto options = VisibleOptions(t.scene);
        ASSERT_FALSE(options.empty());
        auto* focused = events->currentSelectedGameObject();
        ASSERT_EQ(focused, options.front())
            << (focused ? focused->Path() : "nothing") << " has the focus";
        // Now and then the arrow key down takes the second option instead.
        platform::SceneObject* answer = options.front();
        if (q % 4 == 3) {
            ASSERT_TRUE(Done(t.scene.driver.Key("Down")));
            answer = options[1];
            ASSERT_EQ(events->currentSelectedGameObject(), answer);
        }
        const auto& answers = t.view->question.answers;
        chosen.push_back(static_cast<int>(
            std::find(answers.begin(), answers.end(), t.view->OptionText(*answer)) -
            answers.begin()));
        ASSERT_TRUE(Done(t.scene.driver.Key("Return")));
        t.scene.Frames(10);
    }
    t.scene.Frames(30);
    EXPECT_TRUE(t.scene.Active("endTestPanel"));
    auto stored = ReportManager::LoadFromFile(ReportManager::instance->offlineFile);
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_EQ(stored[0].Answers.size(), 20u);
    for (int q = 0; q < 20; ++q)
        EXPECT_EQ(stored[0].Answers[q].optionIndex, std::vector<int>{chosen[q]}) << q;
}

// The canvas rectangle of an object: left, bottom, right, top.
std::array<float, 4> Bounds(const platform::SceneObject& o) {
    auto c = o.GetComponent<platform::LayoutRect>()->GetWorldCorners();
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

bool Overlap(const std::array<float, 4>& a, const std::array<float, 4>& b) {
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

// "Please select an option" on a question of four options leaves every option and the
// countdown in view.
TEST(TestScreen, TheMessageBoxCoversNoOptionAndNotTheTimer) {
    TestScreen t;
    t.Open();
    for (int q = 0; q < 19 && VisibleOptions(t.scene).size() < 4; ++q) t.Tap(0);
    ASSERT_EQ(VisibleOptions(t.scene).size(), 4u) << "no question of four options";
    ASSERT_TRUE(Done(t.scene.driver.Send("QuizManagerGUI", "OnSubmit")));
    t.scene.Frames(30);
    ASSERT_TRUE(t.scene.Active("contentStatePanel"));
    const auto box = Bounds(*t.scene.Find("contentStatePanel"));
    for (auto* option : VisibleOptions(t.scene))
        EXPECT_FALSE(Overlap(box, Bounds(*option))) << option->name();
    EXPECT_FALSE(Overlap(box, Bounds(*t.scene.Find("/Canvas/QuizPanel/Answer Timer"))));
}

// Seven questions answered, then the trainee stops: once question 8's clip has been shown the
// answer timer runs out and ends the test with every question in the report.
TEST(TestScreen, TheAnswerTimerEndsTheTestAndTheReportHoldsEveryQuestion) {
    TestScreen t;
    t.Open();
    for (int q = 0; q < 7; ++q) t.Tap(0);
    ASSERT_EQ(QuizManagerGUI::Instance->qIndex, 7);
    for (int frame = 0; frame < 60 * 60 && !t.scene.Active("endTestPanel"); ++frame)
        t.scene.Frames(1);
    ASSERT_TRUE(t.scene.Active("endTestPanel"));
    EXPECT_TRUE(QuizManagerGUI::Instance->timeup);

    auto stored = ReportManager::LoadFromFile(ReportManager::instance->offlineFile);
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_EQ(stored[0].Answers.size(), 20u);
    for (size_t q = 0; q < 20; ++q)
        EXPECT_EQ(stored[0].Answers[q].optionIndex.size(), q < 7 ? 1u : 0u) << q;
    EXPECT_EQ(ReportManager::instance->lastReport->Answers.size(), 20u);

    // The menu clears the time-out: the next test answers taps again.
    ASSERT_TRUE(Done(t.scene.driver.Click("Button - End Menu")));
    t.scene.Frames(60);
    t.StartTest("Button - PreTest");
    EXPECT_FALSE(QuizManagerGUI::Instance->timeup);
    t.Tap(0);
    EXPECT_EQ(QuizManagerGUI::Instance->qIndex, 1);
}

}  // namespace
