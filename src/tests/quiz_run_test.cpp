// The test run without a screen: questions asked in order, one answer per question, the time
// limit, and the report handed to the report store.
#include <gtest/gtest.h>

#include <filesystem>

#include "accounts/app_controller_network.h"
#include "lib/localize/localization.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/object_text.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/temp_folder_test.h"
#include "platform/text.h"
#include "reports/report_manager.h"
#include "signs/videos_locations.h"
#include "tests/quiz_manager_gui.h"
#include "tests/signs_quis_pool.h"
#include "tests/user_game_data.h"

namespace {

// Counts the calls that reach the screen flow. It is registered under the name "AppController", so
// the quiz code finds it in place of the real one.
struct FlowStandIn : platform::Behaviour {
    MIRELUNE_COMPONENT(FlowStandIn)
  public:
    int menus = 0, testsDone = 0;
    void OnMenu() { ++menus; }
    void OnTestDone() { ++testsDone; }
};

}  // namespace

MIRELUNE_REGISTER(FlowStandIn, "AppController", platform::Behaviour,
                  t.Operation("OnMenu", &FlowStandIn::OnMenu);
                  t.Operation("OnTestDone", &FlowStandIn::OnTestDone);)

namespace {

// Taps whatever the test says.
struct TappingView : QuestionView {
    int selected = -1;
    int shown = 0;
    // A new question starts without a selection, as with a real view, so a test has to tap again
    // for each question.
    void Setup(const Question&) override {
        ++shown;
        selected = -1;
    }
    platform::SceneObject* panel() override { return nullptr; }
    int selectedAnswer() const override { return selected; }
};

// Makes one subject with the given number of signs, named n0, n1 and so on; 0 gives a subject
// without signs and so without questions.
VideosSubject Subject(int signs) {
    VideosSubject s;
    s.englishCategory = "Numbers";
    for (int i = 0; i < signs; ++i)
        s.videos.push_back({"", "n" + std::to_string(i), "clips/n/" + std::to_string(i), ""});
    return s;
}

// Sets up the whole run on real files and components, with only the screen flow, the user and the
// question view replaced.
struct QuizRun : ::testing::Test {
    platform::test_support::TempFolder folder;
    platform::Engine engine;
    QuizManagerGUI* quiz = nullptr;
    UserGameData* data = nullptr;
    ReportManager* reports = nullptr;
    FlowStandIn* flow = nullptr;
    platform::SceneObject* status = nullptr;
    TappingView view;

    void SetUp() override {
        // The five lines stand in the order SignsQuisPool reads them by index; the third takes the
        // sign's name at {0}.
        folder.Write("assets/StaticAnswers.txt", "q\nnone\nmean {0}\nyes\nno\n");
        platform::Resources::SetRoot(folder / "assets");
        SignsQuisPool::ClearStaticAnswers();
        VelkStandardExt::Localize::Localization::SetInstanceForTests(
            std::make_unique<VelkStandardExt::Localize::Localization>());
        platform::Files::SetDataPath(folder / "data");
        (void)platform::Files::Init();
        // The id becomes part of the report file's name, t1_report_offline.json, so the user is in
        // place before SetFilePaths is called below.
        auto user = std::make_shared<Users::Applicant>();
        user->id = "t1";
        ReportManager::currentUser = [user] { return user; };

        auto* managers = platform::SceneObject::Create("Managers");
        // Without any course the login would leave no visible subject, and every pool would be
        // empty.
        managers->AddComponent<AppControllerNetwork>()->SetAllCouses();
        data = managers->AddComponent<UserGameData>();
        reports = managers->AddComponent<ReportManager>();
        reports->SetFilePaths();
        managers->AddComponent<SignsQuisPool>()->quizTemplateText = &view;
        flow = platform::SceneObject::Create("Flow")->AddComponent<FlowStandIn>();
        auto* box = platform::SceneObject::Create("contentStatePanel");
        status = platform::SceneObject::Create("contentStatus", box);
        status->AddComponent<platform::Text>();
        quiz = platform::SceneObject::Create("Quiz")->AddComponent<QuizManagerGUI>();
        quiz->contentStatePanel.Reset(box);
        quiz->contentStatus.Reset(status);
        platform::Random::InitState(3);
    }
    void TearDown() override {
        // The function is static and holds on to this test's user, so it is emptied here.
        ReportManager::currentUser = {};
        VideosLocations::DestroyInstance();
        SignsQuisPool::ClearStaticAnswers();
        VelkStandardExt::Localize::Localization::SetInstanceForTests(nullptr);
    }
    // Replaces the catalogue with one subject and rebuilds the pool from it. 12 signs give 24
    // questions, enough for a full test of 20.
    void Login(int signs) {
        VideosLocations::Instance()->videos = {Subject(signs)};
        data->onUserLoginSucceed();
    }
    // Taps option `option` on the next `count` questions.
    void Answer(int count, int option) {
        for (int i = 0; i < count; ++i) {
            // Set anew in each round, because showing the next question clears the selection.
            view.selected = option;
            quiz->OnNext(false);
        }
    }
    std::vector<Report> Stored() { return ReportManager::LoadFromFile(reports->offlineFile); }
};

TEST_F(QuizRun, AnEmptyPoolBringsTheMenuBackWithANotice) {
    Login(0);
    quiz->LoadQuiz(GameQuestionType::PreTest);
    EXPECT_EQ(flow->menus, 1);
    EXPECT_EQ(platform::GetObjectText(*status), "No questions available");
    EXPECT_TRUE(quiz->PreOrPosttest.empty());
    // No test was started, so the list of questions is empty and both calls must return without
    // submitting anything.
    quiz->OnTimesUp();
    quiz->OnNext(false);
    EXPECT_EQ(flow->testsDone, 0);
}

TEST_F(QuizRun, TappedAnswersAreRecordedInOrderAndTheLastOneSubmits) {
    Login(12);
    quiz->LoadQuiz(GameQuestionType::PostTest);
    ASSERT_EQ(quiz->PreOrPosttest.size(), 20u);
    EXPECT_EQ(view.shown, 1);
    // With nothing selected the notice appears and the question stays.
    quiz->OnNext(false);
    EXPECT_EQ(platform::GetObjectText(*status), "Please select an option");
    EXPECT_EQ(quiz->qIndex, 0);
    // Option 0 is the right one in every generated question, which is why the score below is 100.
    Answer(20, 0);
    // LoadQuiz shows the first question and the first 19 answers show one more each; the 20th
    // submits instead.
    EXPECT_EQ(view.shown, 20);
    EXPECT_EQ(flow->testsDone, 1);
    Answer(1, 0);  // a late tap after the submission
    auto stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].QuizType, 1);
    EXPECT_EQ(stored[0].Score, 100);
    ASSERT_EQ(stored[0].Answers.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(stored[0].Answers[i].questionId, i);
}

// The time runs out on question 8 of 20, with or without a tap on it.
TEST_F(QuizRun, TheTimeLimitFillsTheRemainingAnswers) {
    for (bool tapped : {false, true}) {
        SCOPED_TRACE(tapped);
        // Removes the report of the first pass, so that the second also expects exactly one.
        std::filesystem::remove(folder / "data/t1_report_offline.json");
        // Clears the time-up mark left by the first pass. With it still set, the answers of the
        // second pass would be ignored.
        quiz->OnReset();
        Login(12);
        quiz->LoadQuiz(GameQuestionType::PreTest);
        // Option 1 is wrong every time, so only a tap of option 0 on question 8 can count as
        // correct: one correct answer with the tap, none without.
        Answer(7, 1);
        view.selected = tapped ? 0 : -1;
        platform::LogCapture log;
        quiz->OnTimesUp();
        EXPECT_TRUE(log.Contains("OnTimesUp, current question index is 8 and remainings are 12"));
        // A second time-up and a late tap must not send another report.
        quiz->OnTimesUp();
        quiz->OnNext(false);
        auto stored = Stored();
        ASSERT_EQ(stored.size(), 1u);
        const auto& answers = stored[0].Answers;
        ASSERT_EQ(answers.size(), 20u);
        // Seven questions were answered before the time ran out, and the eighth counts only if it
        // was tapped. The rest have an entry with no option.
        size_t withOption = tapped ? 8 : 7;
        for (size_t i = 0; i < answers.size(); ++i) {
            EXPECT_EQ(answers[i].questionId, static_cast<int>(i));
            EXPECT_EQ(answers[i].optionIndex.size(), i < withOption ? 1u : 0u) << i;
        }
        EXPECT_EQ(stored[0].CorrectAnsCount(), tapped ? 1 : 0);
    }
}

}  // namespace

#include "platform/button.h"
#include "tests/quiz_template_text.h"

namespace {

// The same run with the question view itself: four option buttons under one parent.
struct QuizView : QuizRun {
    QuizTemplateText* real = nullptr;
    platform::SceneObject* options = nullptr;
    platform::SceneObject* number = nullptr;

    void SetUp() override {
        QuizRun::SetUp();
        auto* object = platform::SceneObject::Create("View");
        real = object->AddComponent<QuizTemplateText>();
        options = platform::SceneObject::Create("Options", object);
        real->optionsRoot.Reset(options);
        for (int i = 0; i < 4; ++i) {
            auto* button = platform::SceneObject::Create("Option " + std::to_string(i), options);
            platform::SceneObject::Create("Label", button)->AddComponent<platform::Text>();
            real->Options.emplace_back(button->AddComponent<platform::Button>());
        }
        number = platform::SceneObject::Create("Number", object);
        number->AddComponent<platform::Text>();
        real->questionNumberLabel.Reset(number);
        // Takes the place of the tapping view that the base SetUp installed, so taps now go
        // through real buttons.
        SignsQuisPool::instance->quizTemplateText = real;
    }
    void Frames(int n) {
        // Each step is a sixtieth of a second, so 6 frames make 0.1 s.
        for (int i = 0; i < n; ++i) engine.Step(1.0 / 60);
    }
    // The option texts of the visible buttons in display order.
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        // Walks the parent's children instead of Options, so the result follows the order on
        // screen after mixing.
        for (const auto& child : options->children())
            if (child->activeSelf()) out.push_back(real->OptionText(*child));
        return out;
    }
};

TEST_F(QuizView, ATapMovesOnAfterATenthOfASecondAndASecondTapReplacesTheFirst) {
    Login(12);
    quiz->LoadQuiz(GameQuestionType::PreTest);
    EXPECT_EQ(platform::GetObjectText(*number), "Question : 1/20");
    Frames(1);  // the view answers taps 0.01 s after it is set up
    real->Options[0]->Press();
    Frames(3);
    real->Options[1]->Press();
    Frames(3);  // 0.1 s since the first tap: not more than 0.1 s yet
    EXPECT_EQ(quiz->qIndex, 0);
    // Now 8 frames, about 0.133 s, have passed since the first tap but only 5, about 0.083 s,
    // since the second. The move shows that the second tap changes the choice without restarting
    // the wait.
    Frames(2);
    ASSERT_EQ(quiz->qIndex, 1);
    ASSERT_EQ(quiz->ReportCard.Answers.size(), 1u);
    EXPECT_EQ(quiz->ReportCard.Answers[0].optionIndex, std::vector<int>{1});
    EXPECT_EQ(platform::GetObjectText(*number), "Question : 2/20");
    // The tap of the last question stays until the view is re-armed, then nothing moves on.
    Frames(30);
    EXPECT_EQ(quiz->qIndex, 1);
    // Answers the other 19 questions. Ten frames, about 0.167 s, cover both the wait after a tap
    // and the moment before the next question takes taps.
    for (int q = 1; q < 20; ++q) {
        real->Options[0]->Press();
        Frames(10);
    }
    EXPECT_EQ(flow->testsDone, 1);
    EXPECT_EQ(Stored().size(), 1u);
}

// "Wrong" and "none of these" always come last; a hidden button takes part unseen.
TEST_F(QuizView, MixingKeepsTheNegativeOptionsLast) {
    Question yesNo;
    yesNo.text = "mean x";
    yesNo.answers = {"yes", "no"};
    Question which;
    which.text = "q";
    // "none" is stored in the middle, so it can be last on screen only if the view moves it there.
    which.answers = {"a", "none", "b"};
    // The order is random, so the rule is checked over many seeds, setting up the same view again
    // with a different number of answers each time.
    for (int seed = 0; seed < 40; ++seed) {
        platform::Random::InitState(seed);
        real->Setup(yesNo);
        EXPECT_EQ(Shown(), (std::vector<std::string>{"yes", "no"}));
        real->Setup(which);
        auto shown = Shown();
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown.back(), "none");
        // Three answers leave the fourth button without a text, and it must stay hidden wherever
        // the mixing puts it.
        EXPECT_FALSE(real->Options[3]->gameObject().activeSelf());
    }
}

}  // namespace
