/*
 * Runs a test from its first question to the submitted report, and shows and hides two message
 * boxes and a progress bar. LoadQuiz takes the questions from UserGameData, and SetupQuestion has
 * SignsQuisPool show the one at qIndex. OnNext stores the tapped option in ReportCard and moves
 * on, until OnSubmit or OnTimesUp hands the report to ReportManager through Submit. The flags
 * timeup and submitted_ close a test to further taps: LoadQuiz clears only submitted_, so after a
 * timeout OnReset must run before questions can be answered again. Messages go through Show and
 * Hide, whose shared counter shows_ keeps a late clear from emptying a newer text.
 */
#include "tests/quiz_manager_gui.h"

#include <cmath>
#include <cstdio>

#include "lib/localize/localization.h"
#include "lib/utils/color_utiles.h"
#include "lib/utils/ui_util.h"
#include "lib/utils/utiles_text.h"
#include "platform/graphic.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/object_text.h"
#include "platform/single_instance.h"
#include "reports/report_manager.h"
#include "reports/screen_flow.h"
#include "tests/game_config.h"
#include "tests/signs_quis_pool.h"
#include "tests/user_game_data.h"

QuizManagerGUI* QuizManagerGUI::Instance = nullptr;

MIRELUNE_REGISTER(QuizManagerGUI, "QuizManagerGUI", platform::Behaviour,
                  t.Field("contentStatePanel", &QuizManagerGUI::contentStatePanel);
                  t.Field("contentStatus", &QuizManagerGUI::contentStatus);
                  t.Field("contentStatePanel2", &QuizManagerGUI::contentStatePanel2);
                  t.Field("contentStatus2", &QuizManagerGUI::contentStatus2);
                  t.Field("contentSlider", &QuizManagerGUI::contentSlider);
                  t.Field("quizPanel", &QuizManagerGUI::quizPanel);
                  t.Field("weaponPartsPanel", &QuizManagerGUI::weaponPartsPanel);
                  t.Operation("OnSubmit", &QuizManagerGUI::OnSubmit);
                  t.Operation("OnTimesUp", &QuizManagerGUI::OnTimesUp);
                  t.Operation("HideMessage", &QuizManagerGUI::HideMessage);
                  t.Operation("HideMessage2", &QuizManagerGUI::HideMessage2);
                  t.Operation("HideMessage2Slider", &QuizManagerGUI::HideMessage2Slider);
                  t.Operation("OnReset", &QuizManagerGUI::OnReset);)

using platform::Color;
using platform::SceneObject;

void QuizManagerGUI::Awake() { platform::ClaimInstance(Instance, this); }

void QuizManagerGUI::OnDestroy() { platform::ReleaseInstance(Instance, this); }

namespace {

void SetTextColour(SceneObject* label, Color c) {
    if (!label) return;
    if (auto* g = label->GetComponent<platform::Graphic>()) g->color = c;
}

}  // namespace

// The colours callers pass (red for errors, yellow for notices) are lightened where they
// would not read well on the box's dark ground: thin strokes of a pure red on near-black
// look dark, so the mark is 7:1 rather than the 4.5:1 that any text must reach.
void QuizManagerGUI::Show(int box, const std::string& text, Color c) {
    SceneObject* panel = Panel(box);
    SceneObject* label = Label(box);
    // Outdates any ClearWhenHidden still waiting from an earlier Hide, so this text is not emptied
    // by it.
    ++shows_[box];
    // Without a panel, or a panel without an Image, there is no ground to measure against and the
    // colour is used as passed.
    if (const auto* ground = panel ? panel->GetComponent<platform::Image>() : nullptr)
        c = VelkStandardExt::COLORUTILES::ReadableOn(c, ground->color, 7);
    SetTextColour(label, c);
    if (label) platform::SetObjectText(*label, text);
    VelkStandardExt::UIUtil::SetFadeEnable(panel, true);
}

// The text fades out with its box and is emptied once the box is gone: black text on the
// box's near-black would vanish at once and leave an empty box on screen.
void QuizManagerGUI::Hide(int box) {
    SceneObject* panel = Panel(box);
    // A box already gone is left alone, so a scheduled hide that arrives after a manual one
    // neither starts a fade nor changes the count.
    if (!panel || !panel->activeSelf()) return;
    VelkStandardExt::UIUtil::SetFadeEnable(panel, false);
    // The count is taken after raising it. Starting from 0, a show makes it 1 and this hide 2; if
    // a new show makes it 3 during the fade, the waiting clear still holds 2 and leaves the new
    // text.
    const unsigned shown = ++shows_[box];
    if (isActiveAndEnabled())
        StartCoroutine(ClearWhenHidden(box, shown));
    else
        Clear(box);
}

void QuizManagerGUI::Clear(int box) {
    SceneObject* label = Label(box);
    SetTextColour(label, Color::Black());
    if (label) platform::SetObjectText(*label, "");
}

platform::Task QuizManagerGUI::ClearWhenHidden(int box, unsigned shown) {
    // The panel is looked up again on each check, and a missing one counts as hidden, so the wait
    // also ends if the panel goes away.
    platform::WaitUntil hidden{[this, box] {
        SceneObject* panel = Panel(box);
        return !panel || !panel->activeSelf();
    }};
    co_await hidden;
    // Shown again meanwhile: the new text stays.
    if (shows_[box] == shown) Clear(box);
}

std::string QuizManagerGUI::FirstBoxText() const {
    const std::string text =
        VelkStandardExt::Localize::Localization::GetString(shownKey_, shownKey_);
    return shownWithArgument_ ? VelkStandardExt::UTILES::Format(text, shownArgument_) : text;
}

void QuizManagerGUI::ShowMessage(const std::string& msg, Color c) {
    shownKey_ = msg;
    // The argument of an earlier message stays in shownArgument_; this flag is what keeps
    // FirstBoxText from using it.
    shownWithArgument_ = false;
    Show(0, FirstBoxText(), c);
    Schedule(false);
}

void QuizManagerGUI::ShowMessage(const std::string& msg, const std::string& argument, Color c) {
    shownKey_ = msg;
    shownArgument_ = argument;
    shownWithArgument_ = true;
    Show(0, FirstBoxText(), c);
    Schedule(false);
}

// A language change rewrites the first box's text in place instead of calling Show, so its colour,
// the show count and the scheduled hide stay as they are. A hidden or emptied box is skipped.
void QuizManagerGUI::OnEnable() {
    languageListener_ =
        VelkStandardExt::Localize::Localization::Instance().OnLanguageChanged.AddListener([this] {
            SceneObject* panel = Panel(0);
            SceneObject* label = Label(0);
            if (!panel || !panel->activeSelf() || !label || shownKey_.empty()) return;
            if (platform::GetObjectText(*label).value_or("").empty()) return;
            platform::SetObjectText(*label, FirstBoxText());
        });
}

void QuizManagerGUI::OnDisable() {
    VelkStandardExt::Localize::Localization::Instance().OnLanguageChanged.RemoveListener(
        languageListener_);
    languageListener_ = 0;
}

void QuizManagerGUI::HideMessage() { Hide(0); }

// No key is kept for this text, so a change of language leaves it as it was given.
void QuizManagerGUI::ShowMessage2(const std::string& msg, Color c) {
    Show(1, msg, c);
    Schedule(true);
}

void QuizManagerGUI::HideMessage2() { Hide(1); }

// The timer carries only the box, not the show count, so it hides whatever text the box holds when
// the time is up.
platform::Task QuizManagerGUI::HideLater(bool second) {
    co_await platform::WaitForSeconds{kMessageSeconds};
    if (second)
        HideMessage2();
    else
        HideMessage();
}

void QuizManagerGUI::Schedule(bool second) {
    if (!isActiveAndEnabled()) {
        platform::Log::Error("QuizManagerGUI is inactive; the message box will not hide by itself");
        return;
    }
    StartCoroutine(HideLater(second));
}

void QuizManagerGUI::ShowMessage2Slider(int currentValue, int maxValue, Color) {
    if (!contentSlider) return;
    auto& bar = contentSlider->gameObject();
    if (!bar.activeSelf()) bar.SetActive(true);
    contentSlider->minValue = 0;
    contentSlider->maxValue = static_cast<float>(maxValue);
    contentSlider->SetValueWithoutNotify(static_cast<float>(currentValue));
    // A maximum of 0 would divide by zero; the bar then reads 0 %.
    double percent = maxValue != 0 ? static_cast<double>(currentValue) / maxValue * 100.0 : 0.0;
    char text[32];
    // In the default rounding mode halves go to the even number: 1 of 3 reads "33 %", 1 of 8
    // (12.5) reads "12 %" and 3 of 8 (37.5) reads "38 %".
    std::snprintf(text, sizeof text, "%.0f %%", std::nearbyint(percent));
    if (contentStatus2) platform::SetObjectText(*contentStatus2, text);
}

void QuizManagerGUI::HideMessage2Slider() {
    // The percentage shares contentStatus2 with the second box's message. Returning here when the
    // bar is already hidden keeps this call from emptying such a message.
    if (!contentSlider || !contentSlider->gameObject().activeSelf()) return;
    contentSlider->gameObject().SetActive(false);
    contentSlider->minValue = 0;
    contentSlider->maxValue = 1;
    contentSlider->SetValueWithoutNotify(0);
    if (contentStatus2) platform::SetObjectText(*contentStatus2, "");
}

void QuizManagerGUI::LoadQuiz(GameQuestionType type) {
    std::vector<Question> test;
    if (UserGameData::Instance) test = UserGameData::Instance->GenerateTest();
    // A missing UserGameData ends here too. Nothing of the previous run has been changed yet at
    // this point.
    if (test.empty()) {
        platform::Log::Error("LoadQuiz: the question pool is empty; no test starts");
        // The menu first: its return hides the message boxes.
        SendToScreenFlow("OnMenu");
        ShowMessage(GameConfig::NO_QUESTIONS_AVAILABLE, Color::Red());
        return;
    }
    ReportCard = Report{};
    ReportCard.QuizType = static_cast<int>(type);
    questionsIndex.clear();
    PreOrPosttest = std::move(test);
    // Questions are asked in the generated order, up to questionsCount: with 2000, a pool of 2500
    // gives the indices 0 to 1999.
    for (size_t i = 0; i < PreOrPosttest.size() && static_cast<int>(i) < questionsCount; ++i)
        questionsIndex.push_back(static_cast<int>(i));
    qIndex = 0;
    submitted_ = false;
    // The whole generated list is copied, beyond the cap too, so each answer's questionId is a
    // valid index into the report's questions.
    ReportCard.questions = PreOrPosttest;
    SetupQuestion();
}

void QuizManagerGUI::FadeOutView() {
    if (template_ && template_->panel())
        VelkStandardExt::UIUtil::SetFadeEnable(template_->panel(), false);
}

void QuizManagerGUI::SetupQuestion() {
    // Must come before template_ is replaced, since it fades the panel of the view that template_
    // still points to.
    FadeOutView();
    template_ = SignsQuisPool::ShowQuestion(PreOrPosttest[static_cast<size_t>(questionIndex())]);
    if (template_) template_->SetupQuestionNumber(qIndex, static_cast<int>(questionsIndex.size()));
    if (quizPanel) quizPanel->SetActive(true);
}

// Reads the question through qIndex, so it must run before qIndex is raised. Without a selection
// optionIndex stays empty, which marks the question as unanswered.
void QuizManagerGUI::addResult() {
    ReportAnswer answer;
    answer.questionId = questionIndex();
    if (int selected = SelectedAnswer(); selected != -1) answer.optionIndex = {selected};
    ReportCard.Answers.push_back(answer);
}

void QuizManagerGUI::OnNext(bool) {
    if (timeup || submitted_ || questionsIndex.empty()) return;
    if (SelectedAnswer() == -1) {
        ShowMessage(GameConfig::NO_OPTION_SELECTED, Color::Red());
        return;
    }
    HideMessage();
    addResult();
    ++qIndex;
    if (qIndex < static_cast<int>(questionsIndex.size()))
        SetupQuestion();
    else
        OnSubmit();
}

void QuizManagerGUI::OnSubmit() {
    if (timeup || submitted_ || questionsIndex.empty()) return;
    // When OnNext calls this after the last question, qIndex is already past the end, but
    // template_ still points to the last view, so its selection passes this check.
    if (SelectedAnswer() == -1) {
        ShowMessage(GameConfig::NO_OPTION_SELECTED, Color::Red());
        return;
    }
    HideMessage();
    FadeOutView();
    if (weaponPartsPanel) weaponPartsPanel->SetActive(false);
    Submit();
}

void QuizManagerGUI::Submit() {
    // Set before the report is handed over, so a tap or timer arriving during that call is turned
    // away.
    submitted_ = true;
    if (ReportManager::instance)
        ReportManager::instance->SubmitReport(ReportCard);
    else
        platform::Log::Error("QuizManagerGUI: no report store; the report is not kept");
}

void QuizManagerGUI::OnTimesUp() {
    if (timeup || submitted_ || questionsIndex.empty()) return;
    timeup = true;
    int count = static_cast<int>(questionsIndex.size());
    platform::Log::Info("OnTimesUp, current question index is " + std::to_string(qIndex + 1) +
                        " and remainings are " + std::to_string(count - qIndex - 1));
    // An option tapped but not yet confirmed still counts. With five questions and qIndex 2, a
    // tapped option becomes the third answer and the loop below adds empty ones for indices 3 and
    // 4, so the report has five.
    if (qIndex < count && SelectedAnswer() != -1) {
        HideMessage();
        addResult();
        ++qIndex;
    }
    FadeOutView();
    for (; qIndex < count; ++qIndex) {
        ReportAnswer unanswered;
        unanswered.questionId = questionIndex();
        ReportCard.Answers.push_back(unanswered);
    }
    // Calls Submit directly, because OnSubmit returns at once when timeup is set.
    Submit();
}

void QuizManagerGUI::OnReset() {
    // Leaves submitted_ alone, so a test already sent stays closed until LoadQuiz starts the next
    // one.
    timeup = false;
    if (quizPanel) VelkStandardExt::UIUtil::SetFadeEnable(quizPanel.get(), false);
    HideMessage();
    HideMessage2();
}
