// QuizManagerGUI: the test run's screen object. It also carries the two application-wide
// message boxes: the first shows translated texts, the second texts exactly as given and a
// progress bar. Each box hides itself 3 seconds after it is shown; a scheduled hide is never
// cancelled, so a second show within those 3 seconds closes with the first one's schedule.
#pragma once

#include <string>

#include "platform/behaviour.h"
#include "platform/geometry.h"
#include "platform/scene_object.h"
#include "platform/slider.h"
#include "tests/game_question_type.h"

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

    void ShowMessage(const std::string& msg, platform::Color c);
    void HideMessage();
    void ShowMessage2(const std::string& msg, platform::Color c);
    void HideMessage2();
    void ShowMessage2Slider(int currentValue, int maxValue, platform::Color cc);
    void HideMessage2Slider();

    void LoadQuiz(GameQuestionType type);
    void OnReset();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void Show(platform::SceneObject* panel, platform::SceneObject* label, const std::string& text,
              platform::Color c);
    static void Hide(platform::SceneObject* panel, platform::SceneObject* label);
    platform::Task HideLater(bool second);
    // The scheduled hides run on the engine's clock even while this object is inactive.
    void Schedule(bool second);
};
