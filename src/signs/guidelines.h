// The guidelines viewer: the slides of every group whose course the user has, one at a
// time, with a counter and next and previous buttons that wrap around. With no group for
// the user's courses the screen leaves at once.
#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/scene_object.h"
#include "platform/text.h"
#include "signs/guide_info.h"

class Guidelines : public platform::Behaviour {
    MIRELUNE_COMPONENT(Guidelines)
  public:
    std::vector<GuideInfo> guidesInfo;
    platform::Ref<platform::SceneObject> nextButton, prevButton;
    platform::Ref<platform::Text> indexLabel;
    int currentGunIndex = -1;
    std::vector<platform::Ref<platform::SceneObject>> currentGuidelines;
    // Receives "OnGuidesBack" when nothing applies.
    platform::Ref<platform::SceneObject> appController;

    // Whether a group belongs to one of the user's courses (exactly; "All" is no wildcard).
    bool isAvailable() const;
    void SetupGuidelines();
    void NextInfo();
    void PrevInfo();

  protected:
    void OnEnable() override;

  private:
    static const std::vector<std::string>& courses();
    void Show();
};
