// The sign viewer of the sign library: walks through the visible subjects sign by sign and
// plays the current sign with the browsing player. The current subject and sign are the
// indices of two button groups (−1 while the list is off screen). The sign strip and the
// pager are reached by message ("MakeSignsList", "ScrollToItem"), so any component that
// answers those names serves.
#pragma once

#include <string>

#include "lib/hud/tab_buttons_group.h"
#include "platform/behaviour.h"
#include "platform/bound_event.h"
#include "platform/button.h"
#include "platform/scene_object.h"
#include "platform/text.h"
#include "signs/videos_subject.h"

class MovieQuestionNewGUI;

class MovieQuestionsListNewGUI : public platform::Behaviour {
    MIRELUNE_COMPONENT(MovieQuestionsListNewGUI)
  public:
    static MovieQuestionsListNewGUI* instance;
    static MovieQuestionsListNewGUI* Instance() { return instance; }

    platform::Ref<MovieQuestionNewGUI> questionGUI;
    platform::Ref<platform::SceneObject> signsList;
    platform::Ref<platform::SceneObject> signsPager;
    platform::Ref<VelkStandardExt::HUD::TabButtonsGroup> categoriesGroup;
    platform::Ref<VelkStandardExt::HUD::TabButtonsGroup> signsGroup;
    platform::Ref<platform::Button> NextButton;
    platform::Ref<platform::Text> SignIndex;
    platform::BoundEvent<> OnQuestionsFinished;

    std::string currentVideoClip() const;
    std::string currentVideoClipOrig() const;
    // Shaped for display.
    std::string currentCategoryName() const;
    std::string currentSignName() const;
    int signsCount() const;
    int categoriesCount() const;

    int categoryIndex() const;
    // An index outside the visible subjects changes nothing.
    void setCategoryIndex(int value);
    int questionIndex() const;
    // An index outside the current subject's signs changes nothing.
    void setQuestionIndex(int value);

    void PlayQuestion();
    void ReplayQuestion();
    void NextQuestion();
    void NextCategory();
    void OnQuestionIndexChange(int qIndex);
    void OnCategoryIndexChange(int catIndex);

  protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    const VideosSubject* currentSubject() const;
    const VideoContact* currentSign() const;
    void ShowSignIndex(int qIndex);

    platform::ListenerId categoryListener_ = 0, signListener_ = 0;
};
