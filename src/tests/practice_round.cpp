/*
 * Runs one practice round from building the plan to the summary. Begin takes the plan and copies
 * one question per due sign into a list; the question view's MoveOn calls Answered, which scores
 * the choice, saves the schedule and shows the feedback, and Next moves the index on until Finish
 * writes the summary. The flag answered_ keeps this order: Answered works only while it is false,
 * Next only while it is true. The schedule inside the plan is shared state, changed by each answer
 * and read again for the summary.
 */
#include "tests/practice_round.h"

#include <unordered_map>

#include "lib/localize/localization.h"
#include "lib/utils/utiles_text.h"
#include "platform/event_system.h"
#include "platform/log.h"
#include "platform/object_text.h"
#include "platform/random.h"
#include "platform/selectable.h"
#include "platform/single_instance.h"
#include "reports/browser_lists.h"
#include "reports/report_manager.h"
#include "signs/sign_favourites.h"
#include "signs/videos_locations.h"
#include "tests/playback_speed.h"
#include "tests/signs_quis_pool.h"
#include "tests/user_game_data.h"

MIRELUNE_REGISTER(PracticeQuestionView, "PracticeQuestionView", QuizTemplateText, )
MIRELUNE_REGISTER(PracticeSignPlayer, "PracticeSignPlayer", SignVideoQuestion, )

PracticeRound* PracticeRound::instance = nullptr;

MIRELUNE_REGISTER(PracticeRound, "PracticeRound", platform::Behaviour,
                  t.Field("view", &PracticeRound::view);
                  t.Field("player", &PracticeRound::player);
                  t.Field("feedback", &PracticeRound::feedback);
                  t.Field("signName", &PracticeRound::signName);
                  t.Field("nextButton", &PracticeRound::nextButton);
                  t.Field("questionObjects", &PracticeRound::questionObjects);
                  t.Field("summary", &PracticeRound::summary);
                  t.Field("summaryResult", &PracticeRound::summaryResult);
                  t.Field("summaryLearned", &PracticeRound::summaryLearned);
                  t.Field("summaryNext", &PracticeRound::summaryNext);
                  t.Operation("Begin", &PracticeRound::Begin);
                  t.Operation("Next", &PracticeRound::Next);)

using admin_browser::LanguageDigits;
using admin_browser::LanguageNumber;
using VelkStandardExt::Localize::Localization;
using VelkStandardExt::UTILES::Format;

void PracticeQuestionView::MoveOn() {
    if (PracticeRound::instance) PracticeRound::instance->Answered();
}

double PracticeSignPlayer::StartSpeed() const { return playback_speed::Stored(); }

void PracticeRound::Awake() { platform::ClaimInstance(instance, this); }

void PracticeRound::OnDestroy() { platform::ReleaseInstance(instance, this); }

namespace {

std::string Text(std::string_view key) { return Localization::GetString(key, ""); }

}  // namespace

// A sign listed in two subjects comes back twice; Schedule::Due drops the repeat. Without the pool
// the list is empty, so no sign counts as due.
std::vector<std::string> PracticeRound::CourseSigns() {
    std::vector<std::string> signs;
    if (!UserGameData::Instance) return signs;
    for (const auto& subject : UserGameData::Instance->videos)
        for (const auto& sign : subject.videos) signs.push_back(sign.resourcePath);
    return signs;
}

PracticeRound::Plan PracticeRound::PlanFor(const std::string& userId,
                                           const std::vector<std::string>& courseSigns, int today) {
    Plan plan;
    plan.userId = userId;
    // With no user the plan stays empty, and Begin goes straight to the summary.
    if (userId.empty()) return plan;
    plan.schedule = practice::Load(userId);
    // ReportsToMerge notes in this same schedule which file lines it has read, so what it returns
    // must be merged here; otherwise, once the schedule is saved, those reports would be passed
    // over.
    plan.schedule.MergeReports(practice::ReportsToMerge(userId, plan.schedule), today);
    plan.schedule.MergeKept(SignFavourites::Load(userId).paths(), today);
    // Asked last, since both merges can add signs or move their due days.
    plan.due = plan.schedule.Due(courseSigns, today);
    return plan;
}

PracticeRound::Plan PracticeRound::CurrentPlan() {
    auto user = ReportManager::currentUser ? ReportManager::currentUser() : nullptr;
    return PlanFor(user ? user->id : std::string(), CourseSigns(), practice::Today());
}

void PracticeRound::Begin() {
    plan_ = CurrentPlan();
    questions_.clear();
    index_ = 0;
    right_ = 0;
    // Each sign's two questions of the pool ("which sign", "does it mean"); one is asked.
    std::unordered_map<std::string, std::vector<const Question*>> bySign;
    if (UserGameData::Instance)
        for (const auto& subject : UserGameData::Instance->questions)
            for (const auto& question : subject.questions)
                bySign[practice::SignOf(question)].push_back(&question);
    // Signs without a question in the pool are skipped and take no place in the round: if the
    // first due sign has none, the round still fills up from those after it.
    for (const auto& sign : plan_.due) {
        if (questions_.size() >= static_cast<size_t>(practice::kRoundSize)) break;
        auto found = bySign.find(sign);
        if (found == bySign.end() || found->second.empty()) continue;
        const auto& kinds = found->second;
        const Question* chosen =
            kinds[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(kinds.size())))];
        // The question is copied, so the round doesn't depend on the pointers into the pool after
        // Begin returns.
        questions_.push_back({sign, *chosen});
    }
    platform::Log::Info("practice: " + std::to_string(plan_.due.size()) + " signs due, " +
                        std::to_string(questions_.size()) + " in this round");
    if (questions_.empty()) {
        Finish();
        return;
    }
    ShowQuestion();
}

void PracticeRound::LockOptions(bool locked) {
    if (!view) return;
    for (const auto& option : view->Options)
        if (option) option->SetInteractable(!locked);
}

namespace {

// Whether the keyboard has the focus on `object`.
bool KeyboardFocusOn(const platform::SceneObject* object) {
    auto* events = platform::EventSystem::current();
    return object && events && events->focusFromKeyboard() &&
           events->currentSelectedGameObject() == object;
}

}  // namespace

void PracticeRound::ShowQuestion() {
    // Opens the question for Answered and makes Next wait for an answer.
    answered_ = false;
    // Who goes on with Return answers the next question with Return too.
    const bool fromKeys = nextButton && KeyboardFocusOn(&nextButton->gameObject());
    if (summary) summary->SetActive(false);
    for (const auto& object : questionObjects)
        if (object) object->SetActive(true);
    if (feedback) feedback->SetActive(false);
    // The focus was read above because this hides the button that may hold it.
    if (nextButton) nextButton->gameObject().SetActive(false);
    const Item& item = questions_[index_];
    // Undoes the lock left by the previous answer.
    LockOptions(false);
    if (view) {
        view->Setup(SignsQuisPool::DisplayQuestion(item.question));
        if (fromKeys) view->FocusFirstOptionWhenEnabled();
        view->SetupQuestionNumber(static_cast<int>(index_), static_cast<int>(questions_.size()));
    }
    if (player) player->Play(item.sign);
}

void PracticeRound::ShowFeedback(bool right, const std::string& sign) {
    if (!feedback) return;
    std::string category, name;
    VideosLocations::GetSignInfo(sign, category, name);
    feedback->SetActive(true);
    platform::SetObjectText(*feedback, Text(right ? "Right!" : "Not this time"));
    // A sign without a known name clears the line, so the previous sign's name doesn't stay on
    // show.
    if (signName)
        platform::SetObjectText(*signName, name.empty() ? std::string()
                                                        : Format(Text("This sign: {0}"),
                                                                 SignsQuisPool::Translate(name)));
}

void PracticeRound::Answered() {
    // A second call for the same question ends here, so it is scored and saved once. After the
    // last question index_ equals the size, which ends the call too.
    if (answered_ || index_ >= questions_.size() || !view) return;
    const int selected = view->selectedAnswer();
    // Without a selection the question stays open, as answered_ is still false.
    if (selected < 0) return;
    answered_ = true;
    auto* events = platform::EventSystem::current();
    // Read before LockOptions makes the options non-interactable, which could move the focus.
    const bool fromKeys =
        events && events->focusFromKeyboard() && events->currentSelectedGameObject() != nullptr;
    const Item& item = questions_[index_];
    const bool right = selected == item.question.correctAnswer;
    if (right) ++right_;
    plan_.schedule.Answer(item.sign, right, practice::Today());
    // A failed save is logged and the round goes on. The answer stays in plan_.schedule, and as
    // each save writes the whole schedule, the next one that succeeds includes it.
    if (auto saved = practice::Save(plan_.userId, plan_.schedule); !saved)
        platform::Log::Error("practice: " + saved.error());
    LockOptions(true);
    ShowFeedback(right, item.sign);
    // The sign again, now that its name is known.
    if (player) player->Play(item.sign);
    if (nextButton) {
        nextButton->gameObject().SetActive(true);
        // The keyboard goes on to Next; a tap leaves no focus ring behind.
        if (fromKeys)
            nextButton->Select();
        else if (events)
            events->SetSelectedGameObject(nullptr);
    }
}

void PracticeRound::Next() {
    if (!answered_) return;
    // In a round of three, the step from index 2 to 3 leaves the list and leads to Finish.
    ++index_;
    if (index_ < questions_.size())
        ShowQuestion();
    else
        Finish();
}

void PracticeRound::Finish() {
    // Makes a further Next do nothing once the summary is up.
    answered_ = false;
    for (const auto& object : questionObjects)
        if (object) object->SetActive(false);
    if (feedback) feedback->SetActive(false);
    if (nextButton) nextButton->gameObject().SetActive(false);
    if (player) player->gameObject().SetActive(false);
    const int today = practice::Today();
    auto write = [](const platform::Ref<platform::SceneObject>& label, const std::string& text) {
        if (label) platform::SetObjectText(*label, text);
    };
    write(summaryResult, questions_.empty()
                             ? Text("Nothing to practise today")
                             : Format(Text("{0} of {1} right"), LanguageNumber(right_),
                                      LanguageNumber(static_cast<long long>(questions_.size()))));
    write(summaryLearned,
          Format(Text("Signs learned: {0}"), LanguageNumber(plan_.schedule.Learned())));
    std::string next;
    // Signs can still be due now: those beyond the round's size, or those the pool has no question
    // for.
    if (!plan_.schedule.Due(CourseSigns(), today).empty()) {
        next = Text("today");
    } else if (auto day = plan_.schedule.NextDue(today)) {
        // Compared with the schedule's own day, which can be ahead of the clock. If that day is
        // 20000, a next due day of 20001 reads "tomorrow" and 20003 is written as a date.
        next = *day == plan_.schedule.Day(today) + 1 ? Text("tomorrow")
                                                     : LanguageDigits(practice::DayText(*day));
    }
    write(summaryNext, next.empty() ? std::string() : Format(Text("Next signs due: {0}"), next));
    if (summary) summary->SetActive(true);
}
