// Where a test question is shown: the question view and the player of the sign's clip. The
// test screen's components implement these and the scene names them to SignsQuisPool;
// without them, questions are still generated, shown, answered and reported, with nothing on
// screen.
#pragma once

#include <string>
#include <vector>

#include "records/question.h"

namespace platform {
class SceneObject;
}

class QuestionView {
  public:
    virtual ~QuestionView() = default;
    // Shows a display question: its text, and its answers as option buttons in that order.
    virtual void Setup(const Question& display) = 0;
    // The panel that fades in and out with each question; may be null.
    virtual platform::SceneObject* panel() = 0;
    // The index in the display question's answers of the tapped option; -1 when none.
    virtual int selectedAnswer() const = 0;
    // Shows "n/total" for the question at `questionIndex` (from 0).
    virtual void SetupQuestionNumber(int questionIndex, int TotalQuestions) {
        (void)questionIndex;
        (void)TotalQuestions;
    }
};

class SignQuestionPlayer {
  public:
    virtual ~SignQuestionPlayer() = default;
    virtual void Play(const std::string& resourcePath) = 0;
};
