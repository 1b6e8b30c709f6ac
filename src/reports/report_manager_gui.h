// The trainee's report screen.
#pragma once

#include "platform/behaviour.h"
#include "platform/scene_object.h"

class ReportManagerGui : public platform::Behaviour {
    MIRELUNE_COMPONENT(ReportManagerGui)
  public:
    static ReportManagerGui* instance;

    // Drops the manager's lastReport through ReportManager::instance; when there is no manager, it
    // does nothing.
    void OnReset();

  protected:
    void Awake() override;
    void OnDestroy() override;
};
