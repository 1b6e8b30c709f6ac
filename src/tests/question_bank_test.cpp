// The question bank: the visible subjects, the pool, test generation and what the question
// view is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "accounts/app_controller_network.h"
#include "lib/localize/localization.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/temp_folder_test.h"
#include "signs/videos_locations.h"
#include "tests/game_question_type.h"
#include "tests/signs_quis_pool.h"
#include "tests/user_game_data.h"

namespace {

using VelkStandardExt::Localize::LanguageCode;
using VelkStandardExt::Localize::Localization;

// The lines end in CRLF and the third is indented, so the comparisons with the plain texts below
// hold only if loading trims each line. The position of a line matters, because SignsQuisPool
// reads them by index.
const char* kAnswers =
    "ما هذه الإشارة؟\r\nلا شيء مما سبق\r\n  هل تعني هذه الإشارة {0}؟\r\nصحيح\r\nخطأ\r\n";
const std::string kNone = "لا شيء مما سبق";
const std::string kCorrect = "صحيح";
const std::string kWrong = "خطأ";

// Builds a subject whose other names derive from the category: "Colors" gets the text "Colors
// text" and the Arabic name "Colors ar". Clip paths count from 0, so its first sign is
// "clips/Colors/0".
VideosSubject Subject(const std::string& category, std::vector<std::string> names) {
    VideosSubject s;
    s.englishCategory = category;
    s.text = category + " text";
    s.arabicCategory = category + " ar";
    for (size_t i = 0; i < names.size(); ++i)
        s.videos.push_back({"", names[i], "clips/" + category + "/" + std::to_string(i), ""});
    return s;
}

// Each test gets its own resource folder, a small translation store and one object carrying the
// network and game data components. The stores behind the static calls outlive a test, so TearDown
// has to reset them.
struct QuestionBank : ::testing::Test {
    platform::test_support::TempFolder assets;
    platform::Engine engine;
    UserGameData* data = nullptr;
    AppControllerNetwork* network = nullptr;

    void SetUp() override {
        assets.Write("StaticAnswers.txt", kAnswers);
        platform::Resources::SetRoot(assets.path());
        // Cleared here and again in TearDown, so that lines loaded under one test's resource root
        // are not carried into another.
        SignsQuisPool::ClearStaticAnswers();
        std::vector<LanguageCode> languages{LanguageCode::EN, LanguageCode::AR};
        // Each row holds a key and its texts in the order of the languages above, English and then
        // Arabic. "Blank" has an Arabic text but an empty English one, which the display test
        // uses.
        auto store = std::make_unique<Localization>(
            languages, std::vector<VelkStandardExt::Localize::LocalizationItem>{
                           {"What is it?", {"What is it?", "ما هذه الإشارة؟"}, ""},
                           {"Mean {0}?", {"Does it mean {0}?", "هل تعني هذه الإشارة {0}؟"}, ""},
                           {"One", {"One", "واحد"}, ""},
                           {"Blank", {"", "فارغ"}, ""}});
        store->SetCurrentLanguage(LanguageCode::AR);
        Localization::SetInstanceForTests(std::move(store));
        auto* object = platform::SceneObject::Create("Managers");
        network = object->AddComponent<AppControllerNetwork>();
        data = object->AddComponent<UserGameData>();
        // A fixed seed makes the tests that do not seed the generator themselves repeatable.
        platform::Random::InitState(7);
    }
    void TearDown() override {
        Localization::SetInstanceForTests(nullptr);
        SignsQuisPool::ClearStaticAnswers();
        VideosLocations::DestroyInstance();
    }
};

TEST_F(QuestionBank, StaticAnswersAreTheTrimmedLines) {
    const auto& lines = SignsQuisPool::staticAnswers();
    // This stops the test before the indexing below could run past the end of a short list.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[SignsQuisPool::DoThisSignMean], "هل تعني هذه الإشارة {0}؟");
    EXPECT_EQ(lines[SignsQuisPool::ItIsWrong], kWrong);
}

TEST_F(QuestionBank, CourseListDecidesTheVisibleSubjects) {
    struct Case {
        std::vector<std::string> courses;
        std::vector<std::string> visible;
    };
    // "All" on its own allows every category, but next to a named course only the named one
    // counts. Matching is case-sensitive: "colors" does not allow "Colors". An empty course list
    // allows nothing.
    const Case cases[] = {
        {{}, {}},
        {{"All"}, {"Numbers", "Colors", "Social Relations"}},
        {{"All", "Colors"}, {"Colors"}},
        {{"colors", "Social Relations"}, {"Social Relations"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> visible;
        for (const char* category : {"Numbers", "Colors", "Social Relations"})
            if (UserGameData::CourseAllows(c.courses, category)) visible.push_back(category);
        EXPECT_EQ(visible, c.visible) << ::testing::PrintToString(c.courses);
    }
}

TEST_F(QuestionBank, LoginBuildsThePoolFromTheCatalogueSubjectsTheCoursesAllow) {
    auto& catalogue = VideosLocations::Instance()->videos;
    // Two subjects go into the catalogue and the course list names one, so the pool must come out
    // with a single entry.
    catalogue = {Subject("Numbers", {"a", "b", "c", "d"}),
                 Subject("Colors", {"e", "f", "g", "h", "i"})};
    network->courcesIds = {"Colors"};
    data->onUserLoginSucceed();
    ASSERT_EQ(data->videos.size(), 1u);
    EXPECT_EQ(data->videos[0].englishCategory, "Colors");
    ASSERT_EQ(data->questions.size(), 1u);
    EXPECT_EQ(data->questions[0].category, "Colors");
    EXPECT_EQ(data->questions[0].text, "Colors text");
    EXPECT_EQ(data->questions[0].arabictext, "Colors ar");
    // Each sign gives two questions, so the five signs of Colors give ten.
    EXPECT_EQ(data->questions[0].questions.size(), 10u);
    std::string category, text;
    // After the login a sign of a subject outside the courses can no longer be looked up, so the
    // filter reaches the catalogue's lookup as well as the pool.
    EXPECT_FALSE(VideosLocations::GetSignInfo("clips/Numbers/0", category, text));
    EXPECT_TRUE(VideosLocations::GetSignInfo("clips/Colors/0", category, text));

    // A second login without courses must replace the lists of the first with empty ones rather
    // than add to them, and generating a test from an empty pool must return an empty test.
    network->courcesIds.clear();
    data->onUserLoginSucceed();
    EXPECT_TRUE(data->videos.empty());
    EXPECT_TRUE(data->questions.empty());
    EXPECT_TRUE(data->GenerateTest().empty());
}

// Every question of many pools keeps the rules of its kind.
TEST_F(QuestionBank, PoolQuestionsKeepTheirKindsRules) {
    std::vector<VideosSubject> subjects{Subject("Numbers", {"w", "x", "y", "z"}),
                                        Subject("Colors", {"p", "q", "r", "s", "t", "u"})};
    std::set<size_t> optionCounts;
    bool sawNoneRight = false, sawOwnName = false, sawOtherName = false;
    // The kind of wrong options and the name asked about are random, so many seeds are run and the
    // flags and counts collected on the way are checked after the loop.
    for (int seed = 0; seed < 200; ++seed) {
        platform::Random::InitState(seed);
        auto pool = SignsQuisPool::GetQuestions(subjects);
        ASSERT_EQ(pool.size(), 2u);
        for (size_t i = 0; i < pool.size(); ++i) {
            const auto& signs = subjects[i].videos;
            ASSERT_EQ(pool[i].questions.size(), 2 * signs.size());
            for (size_t k = 0; k < pool[i].questions.size(); ++k) {
                const Question& q = pool[i].questions[k];
                // Questions 2n and 2n + 1 belong to sign n, the even one asking for the name and
                // the odd one asking yes or no. Question 5, for example, is the yes-or-no question
                // of sign 2.
                const VideoContact& sign = signs[k / 2];
                EXPECT_EQ(q.weaponIndex, static_cast<int>(i));
                // The pool puts the right answer first, whatever the kind of question; the checks
                // of answers[0] below rely on it.
                EXPECT_EQ(q.correctAnswer, 0);
                EXPECT_FALSE(q.arabictext);
                std::set<std::string> distinct(q.answers.begin(), q.answers.end());
                // A set drops duplicates, so equal sizes mean that no option is repeated.
                EXPECT_EQ(distinct.size(), q.answers.size()) << *q.text;
                if (k % 2 == 0) {
                    EXPECT_EQ(*q.text, "SGN:" + sign.resourcePath);
                    optionCounts.insert(q.answers.size());
                    // When "none of these" is the right answer, the sign's own name must not be
                    // among the options, or there would be two right answers. Otherwise the own
                    // name comes first.
                    bool noneFirst = q.answers[0] == kNone;
                    sawNoneRight |= noneFirst;
                    if (noneFirst) {
                        EXPECT_EQ(distinct.count(sign.text), 0u) << *q.text;
                    } else {
                        EXPECT_EQ(q.answers[0], sign.text);
                    }
                } else {
                    EXPECT_EQ(*q.text, "SGY:" + sign.resourcePath);
                    ASSERT_EQ(q.answers.size(), 3u);
                    // The third answer of a yes-or-no question is the name it asks about, not an
                    // option. If it is the sign's own name, "correct" must come first, otherwise
                    // "wrong". Names within each subject here are distinct, so comparing texts is
                    // enough to tell.
                    bool own = q.answers[2] == sign.text;
                    (own ? sawOwnName : sawOtherName) = true;
                    EXPECT_EQ(q.answers[0], own ? kCorrect : kWrong);
                    EXPECT_EQ(q.answers[1], own ? kWrong : kCorrect);
                }
            }
        }
    }
    // Over all seeds both option counts have to turn up, as do the three random outcomes;
    // otherwise the rules above would have been checked on fewer cases than intended.
    EXPECT_EQ(optionCounts, (std::set<size_t>{3, 4}));
    EXPECT_TRUE(sawNoneRight && sawOwnName && sawOtherName);
}

TEST_F(QuestionBank, SameSeedGivesTheSamePoolAndTest) {
    std::vector<VideosSubject> subjects{Subject("Numbers", {"w", "x", "y", "z", "v"})};
    // Seeds the generator, builds a pool, draws a test from it and flattens the question texts and
    // answers into one list. Comparing two such lists checks the choice of questions, their order
    // and the order of their options together.
    auto run = [&] {
        platform::Random::InitState(42);
        auto pool = SignsQuisPool::GetQuestions(subjects);
        auto test = UserGameData::GenerateTest(pool);
        std::vector<std::string> out;
        for (auto& q : test) {
            out.push_back(*q.text);
            for (auto& a : q.answers) out.push_back(a);
        }
        return out;
    };
    EXPECT_EQ(run(), run());
}

// Subjects smaller than a question needs, and signs sharing a name, give the options that
// exist: never a repeated option and never a hang.
TEST_F(QuestionBank, SmallSubjectsAndSharedNamesGiveDistinctOptions) {
    // "One" has no second name to offer as a wrong option, "Two" has a single one, and "Twins" has
    // two signs called "a", so another sign's name may equal the sign's own.
    std::vector<VideosSubject> subjects{Subject("One", {"a"}), Subject("Two", {"a", "b"}),
                                        Subject("Twins", {"a", "a", "b"})};
    for (int seed = 0; seed < 100; ++seed) {
        platform::Random::InitState(seed);
        auto pool = SignsQuisPool::GetQuestions(subjects);
        for (size_t j = 0; j < pool.size(); ++j) {
            for (size_t k = 0; k < pool[j].questions.size(); ++k) {
                const Question& q = pool[j].questions[k];
                const std::string& own = subjects[j].videos[k / 2].text;
                std::set<std::string> distinct(q.answers.begin(), q.answers.end());
                EXPECT_EQ(distinct.size(), q.answers.size()) << *q.text;
                EXPECT_GE(q.answers.size(), 1u);
                // A yes-or-no question never asks "wrong" about a name the sign carries.
                if (q.text->starts_with("SGY:") && q.answers[0] == kWrong) {
                    EXPECT_NE(q.answers[2], own) << *q.text;
                }
            }
        }
        // With a single sign there is no other name to ask about, so its yes-or-no question has
        // the same answers for every seed.
        ASSERT_EQ(pool[0].questions.size(), 2u);
        EXPECT_EQ(pool[0].questions[1].answers, (std::vector<std::string>{kCorrect, kWrong, "a"}));
    }
}

TEST_F(QuestionBank, TestIsTwentyShuffledQuestionsOfThePoolOrAllOfASmallOne) {
    struct Case {
        size_t signs;
        size_t expected;
    };
    // At two questions a sign, 17 signs make a pool of 34, which is cut to 20, while 6 signs make
    // 12, all of which are used.
    for (Case c : {Case{17, 20}, Case{6, 12}}) {
        std::vector<std::string> names;
        for (size_t i = 0; i < c.signs; ++i) names.push_back("n" + std::to_string(i));
        auto pool = SignsQuisPool::GetQuestions({Subject("S", names)});
        std::vector<std::string> poolTexts;
        // The question text holds the kind and the clip path, which differ for every question of
        // this pool, so these strings can serve as identities.
        for (auto& q : pool[0].questions) poolTexts.push_back(*q.text + (q.answers[0]));
        bool reordered = false;
        for (int seed = 0; seed < 20; ++seed) {
            platform::Random::InitState(seed);
            auto test = UserGameData::GenerateTest(pool);
            ASSERT_EQ(test.size(), c.expected);
            std::vector<std::string> texts;
            for (auto& q : test) texts.push_back(*q.text + q.answers[0]);
            // No question may be drawn twice, and the loop after this checks that each one drawn
            // comes from the pool.
            std::set<std::string> unique(texts.begin(), texts.end());
            EXPECT_EQ(unique.size(), texts.size());
            for (auto& t : texts)
                EXPECT_NE(std::find(poolTexts.begin(), poolTexts.end(), t), poolTexts.end());
            // Compares the test with the equally long start of the pool. A shuffle may by chance
            // leave the order as it was, so one changed order among the 20 seeds is enough.
            reordered |= !std::equal(texts.begin(), texts.end(), poolTexts.begin());
        }
        EXPECT_TRUE(reordered);
    }
}

// Makes a question in the pool's form. The subject index of 3 is there to show that
// DisplayQuestion carries it over.
Question Stored(const std::string& text, std::vector<std::string> answers) {
    Question q;
    q.text = text;
    q.answers = std::move(answers);
    q.weaponIndex = 3;
    return q;
}

TEST_F(QuestionBank, DisplayQuestionByKindAndLanguage) {
    struct Case {
        LanguageCode language;
        Question stored;
        std::string text;
        std::vector<std::string> answers;
    };
    // For a yes-or-no question the third stored answer moves into the text in place of {0} and
    // leaves the options. For a which-sign question all options stay, in Arabic even when the
    // question's text is English.
    const Case cases[] = {
        {LanguageCode::AR,
         Stored("SGY:clips/x", {kWrong, kCorrect, "واحد"}),
         "هل تعني هذه الإشارة واحد؟",
         {kWrong, kCorrect}},
        {LanguageCode::EN,
         Stored("SGY:clips/x", {kCorrect, kWrong, "واحد"}),
         "Does it mean One?",
         {kCorrect, kWrong}},
        // A name the store does not know stays Arabic; a key without text shows nothing.
        {LanguageCode::EN,
         Stored("SGY:clips/x", {kCorrect, kWrong, "مجهول"}),
         "Does it mean مجهول?",
         {kCorrect, kWrong}},
        {LanguageCode::EN,
         Stored("SGY:clips/x", {kCorrect, kWrong, "فارغ"}),
         "Does it mean ?",
         {kCorrect, kWrong}},
        {LanguageCode::EN,
         Stored("SGN:clips/x", {"واحد", kNone, "اثنان"}),
         "What is it?",
         {"واحد", kNone, "اثنان"}},
        {LanguageCode::AR,
         Stored("SGN:clips/x", {"واحد", "اثنان", "ثلاثة"}),
         "ما هذه الإشارة؟",
         {"واحد", "اثنان", "ثلاثة"}},
    };
    for (const auto& c : cases) {
        Localization::Instance().SetCurrentLanguage(c.language);
        Question display = SignsQuisPool::DisplayQuestion(c.stored);
        EXPECT_EQ(display.text, c.text);
        EXPECT_EQ(display.answers, c.answers) << c.text;
        EXPECT_EQ(display.weaponIndex, 3);
        EXPECT_EQ(display.correctAnswer, 0);
    }
}

// Keeps what it is given to show. The null panel and the -1 are the values QuestionView allows for
// no panel and no tapped option.
struct RecordingView : QuestionView {
    std::vector<Question> shown;
    void Setup(const Question& display) override { shown.push_back(display); }
    platform::SceneObject* panel() override { return nullptr; }
    int selectedAnswer() const override { return -1; }
};

struct RecordingPlayer : SignQuestionPlayer {
    std::vector<std::string> played;
    void Play(const std::string& path) override { played.push_back(path); }
};

TEST_F(QuestionBank, ShowQuestionReachesTheViewAndPlayerOrRunsWithoutThem) {
    Question q = Stored("SGN:clips/Numbers/2", {"واحد", "اثنان", "ثلاثة"});
    // No SignsQuisPool component exists yet, so there is no view to return; the call must still go
    // through.
    EXPECT_EQ(SignsQuisPool::ShowQuestion(q), nullptr);

    auto* holder = platform::SceneObject::Create("Pool");
    auto* pool = holder->AddComponent<SignsQuisPool>();
    RecordingView view;
    RecordingPlayer player;
    pool->quizTemplateText = &view;
    pool->signVideoQuestion = &player;
    // The holder is switched off first so that the check below proves that showing a question
    // switches it on.
    holder->SetActive(false);
    EXPECT_EQ(SignsQuisPool::ShowQuestion(q), &view);
    EXPECT_TRUE(holder->activeSelf());
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.shown[0].text, "ما هذه الإشارة؟");
    // The player receives the clip path without the "SGN:" that marks the kind of question.
    EXPECT_EQ(player.played, std::vector<std::string>{"clips/Numbers/2"});
}

TEST(EnumExtender, GivesTheTextAttributeOrTheNumber) {
    EXPECT_EQ(EnumExtender::ToText(GameQuestionType::PreTest), "اختبار ما قبل التدريب");
    EXPECT_EQ(EnumExtender::ToText(GameQuestionType::PostTest), "اختبار ما بعد التدريب");
    // The value 7 has no text of its own, so its number is given instead.
    EXPECT_EQ(EnumExtender::ToText(static_cast<GameQuestionType>(7)), "7");
}

}  // namespace
