// QuizTemplateText: the question view. It shows the question text, its number and up to
// four option buttons in a mixed order, remembers the tapped option and moves the test run
// on shortly after a tap.
//
// Frame by frame after Setup (frame times of the game clock):
//   Setup          options filled and mixed; the previous tap still counts
//   +0.01 s        enable(): the tap is cleared, the view answers taps again; a focus
//                  that keys had put on an option moves to the first option shown
//   tap            selectedAnswer set; timeOfSelection grows from the next frame on
//   > 0.1 s        QuizManagerGUI::OnNext, once (a second tap before then only changes
//                  the option)
#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/button.h"
#include "platform/scene_object.h"
#include "records/question.h"
#include "tests/question_display.h"

class QuizTemplateText : public platform::Behaviour, public QuestionView {
    MIRELUNE_COMPONENT(QuizTemplateText)
  public:
    static constexpr float kEnableDelay = 0.01f;
    static constexpr float kMoveOnDelay = 0.1f;

    platform::Ref<platform::SceneObject> questionNumberLabel;
    platform::Ref<platform::SceneObject> questionLabel;
    std::vector<platform::Ref<platform::Button>> Options;
    platform::Ref<platform::SceneObject> optionsRoot;
    Question question;
    bool finished = false;
    int selectedAnswer_ = -1;
    float timeOfSelection = 0;

    void Setup(const Question& q) override;
    platform::SceneObject* panel() override { return &gameObject(); }
    int selectedAnswer() const override { return selectedAnswer_; }
    void SetupQuestionNumber(int questionIndex, int TotalQuestions) override;
    std::vector<int> GetSelectedOptionIndex() const;
    bool IsAnyOptionSelected() const { return selectedAnswer_ != -1; }
    void enable();
    // After the next Setup, puts the focus on the first option shown, as after an answer
    // given from the keyboard (for a screen whose own button had the focus meanwhile).
    void FocusFirstOptionWhenEnabled() { focusToFirstOption_ = true; }
    void shuffleChildren(platform::SceneObject& parent);
    // The untranslated option text of a button of Options; empty for any other object.
    std::string OptionText(const platform::SceneObject& button) const;

  protected:
    void OnEnable() override;
    void Update() override;
    // What a tap leads to once kMoveOnDelay has passed: the test run's next question.
    virtual void MoveOn();

  private:
    platform::Task EnableLater();
    // Places the options in their display order when optionsRoot carries a layout group;
    // until the options are on screen the arrangement waits (arrangePending_).
    void ArrangeOptions();
    bool FocusIsOnAnOption() const;
    // The option shown first, in display order; null when none is shown.
    platform::Button* FirstShownOption() const;
    bool arrangePending_ = false;
    bool focusToFirstOption_ = false;
    std::vector<platform::ListenerId> taps_;
    std::vector<std::string> optionTexts_;
};
