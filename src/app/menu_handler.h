// MenuHandler: each time the trainee menu becomes active it enables the items that the
// user's menu list (AppControllerNetwork.testIds) names. The live-build menu does not carry
// the rule: that start fills no menu list, so the rule would disable every item there.
#pragma once

#include "platform/behaviour.h"
#include "platform/scene_object.h"
#include "signs/guidelines.h"

class MenuHandler : public platform::Behaviour {
    MIRELUNE_COMPONENT(MenuHandler)
  public:
    static MenuHandler* Instance;

    platform::Ref<platform::SceneObject> preTest;
    platform::Ref<platform::SceneObject> videos;
    platform::Ref<platform::SceneObject> postTest;
    platform::Ref<platform::SceneObject> result;
    platform::Ref<platform::SceneObject> guide;
    platform::Ref<Guidelines> guidelines;

    // Whether the rule applies in this run (not in the live-build configuration).
    static bool RuleApplies();
    void ApplyMenuItems();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
};
