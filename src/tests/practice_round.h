// The practice screen: up to practice::kRoundSize of the trainee's due signs, asked with the
// test's question kinds and players but without a clock. After each answer the right one is
// shown and the sign is played again; Next goes on. Each answer is kept in the trainee's
// practice schedule at once, so a round cut short loses nothing. Practice sends no report.
//
//   Begin      due list built; first question shown (or the summary, when nothing is due)
//   tap        +0.1 s: answer kept, options locked, "Right!" or the sign's name, replay,
//              Next shown and focused
//   Next       the next question, or the summary: right answers, signs learned, next due
#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/button.h"
#include "platform/scene_object.h"
#include "records/question.h"
#include "tests/practice_schedule.h"
#include "tests/quiz_template_text.h"
#include "tests/sign_video_question.h"

// The test's question view, answering the practice round instead of the test run.
class PracticeQuestionView : public QuizTemplateText {
    MIRELUNE_COMPONENT(PracticeQuestionView)
  protected:
    void MoveOn() override;
};

// The test's player at the speed the trainee chose for the sign library.
class PracticeSignPlayer : public SignVideoQuestion {
    MIRELUNE_COMPONENT(PracticeSignPlayer)
  protected:
    double StartSpeed() const override;
};

class PracticeRound : public platform::Behaviour {
    MIRELUNE_COMPONENT(PracticeRound)
  public:
    static PracticeRound* instance;

    platform::Ref<PracticeQuestionView> view;
    platform::Ref<PracticeSignPlayer> player;
    // "Right!" or "Not this time", and under it the sign's name.
    platform::Ref<platform::SceneObject> feedback;
    platform::Ref<platform::SceneObject> signName;
    platform::Ref<platform::Button> nextButton;
    // Shown while a question is asked; hidden for the summary.
    std::vector<platform::Ref<platform::SceneObject>> questionObjects;
    platform::Ref<platform::SceneObject> summary;
    platform::Ref<platform::SceneObject> summaryResult;
    platform::Ref<platform::SceneObject> summaryLearned;
    platform::Ref<platform::SceneObject> summaryNext;

    // What the logged-in trainee has due today, with their schedule as it stands after
    // counting the reports and "My signs" (not saved until something is practised).
    struct Plan {
        std::string userId;
        practice::Schedule schedule;
        std::vector<std::string> due;
    };
    static Plan PlanFor(const std::string& userId, const std::vector<std::string>& courseSigns,
                        int today);
    // The plan of the logged-in trainee and the visible course.
    static Plan CurrentPlan();
    // The course's signs in catalogue order, from the question pool.
    static std::vector<std::string> CourseSigns();

    void Begin();
    void Answered();
    void Next();

    int asked() const { return static_cast<int>(questions_.size()); }
    int right() const { return right_; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    struct Item {
        std::string sign;
        Question question;
    };
    void ShowQuestion();
    void Finish();
    void ShowFeedback(bool right, const std::string& sign);
    void LockOptions(bool locked);

    Plan plan_;
    std::vector<Item> questions_;
    size_t index_ = 0;
    int right_ = 0;
    bool answered_ = false;
};
