// QuizManagerGUI: the test run's screen object. It also carries the two application-wide
// message boxes: the first shows translated texts, the second texts exactly as given and a
// progress bar. Each box hides itself 3 seconds after it is shown; a scheduled hide is never
// cancelled, so a second show within those 3 seconds closes with the first one's schedule.
#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/geometry.h"
#include "platform/scene_object.h"
#include "platform/slider.h"
#include "records/report.h"
#include "tests/game_question_type.h"
#include "tests/question_display.h"

class QuizManagerGUI : public platform::Behaviour {
    MIRELUNE_COMPONENT(QuizManagerGUI)
  public:
    static QuizManagerGUI* Instance;
    static constexpr float kMessageSeconds = 3;

    platform::Ref<platform::SceneObject> contentStatePanel;
    platform::Ref<platform::SceneObject> contentStatus;
    platform::Ref<platform::SceneObject> contentStatePanel2;
    platform::Ref<platform::SceneObject> contentStatus2;
    platform::Ref<platform::Slider> contentSlider;
    platform::Ref<platform::SceneObject> quizPanel;
    platform::Ref<platform::SceneObject> weaponPartsPanel;

    // The running test: the generated questions, the order they are asked in and the report.
    int qIndex = 0;
    std::vector<int> questionsIndex;
    Report ReportCard;
    int questionsCount = 2000;
    // The question view of the current question; null headless.
    QuestionView* template_ = nullptr;
    std::vector<Question> PreOrPosttest;
    bool timeup = false;

    void ShowMessage(const std::string& msg, platform::Color c);
    // The translation of msg with its "{0}" filled by argument (an id, a name), which is not
    // itself translated.
    void ShowMessage(const std::string& msg, const std::string& argument, platform::Color c);
    void HideMessage();
    void ShowMessage2(const std::string& msg, platform::Color c);
    void HideMessage2();
    void ShowMessage2Slider(int currentValue, int maxValue, platform::Color cc);
    void HideMessage2Slider();

    // Starts a test; with no question to ask, the menu comes back with a notice.
    void LoadQuiz(GameQuestionType type);
    void SetupQuestion();
    void OnNext(bool btn);
    void OnSubmit();
    void addResult();
    void OnTimesUp();
    void OnReset();
    int questionIndex() const { return questionsIndex[static_cast<size_t>(qIndex)]; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    // Box 0 is the first message box, 1 the second.
    platform::SceneObject* Panel(int box) const {
        return (box == 0 ? contentStatePanel : contentStatePanel2).get();
    }
    platform::SceneObject* Label(int box) const {
        return (box == 0 ? contentStatus : contentStatus2).get();
    }
    void Show(int box, const std::string& text, platform::Color c);
    void Hide(int box);
    void Clear(int box);
    platform::Task ClearWhenHidden(int box, unsigned shown);
    unsigned shows_[2] = {0, 0};
    // What the first box shows, as a key of the table and its argument, so that the text
    // follows a change of language while it is shown.
    std::string shownKey_, shownArgument_;
    bool shownWithArgument_ = false;
    std::string FirstBoxText() const;
    platform::ListenerId languageListener_ =
        0;  // counts shows and hides, so a late clear keeps a new text
    platform::Task HideLater(bool second);
    int SelectedAnswer() const { return template_ ? template_->selectedAnswer() : -1; }
    void FadeOutView();
    void Submit();
    // Set from a submission until the next test: a late tap or timer cannot send it twice.
    bool submitted_ = false;
    // The scheduled hides run on the engine's clock even while this object is inactive.
    void Schedule(bool second);
};
