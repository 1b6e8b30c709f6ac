// Logs the lifecycle of its object, one line per event whose flag is set:
// "========================" + the object's name + " Awake " (or " Start ", " OnEnable ",
// " OnDisable ", " OnDestroy ", " OnTransformParentChanged "), and on each scene load
// "Level Loaded " + scene name + ", mode : " + the load mode's name.
#pragma once

#include <string>

#include "platform/behaviour.h"
#include "platform/event.h"

namespace VelkStandardExt::Utiles {

class Debugger : public platform::Behaviour {
    MIRELUNE_COMPONENT(Debugger)
  public:
    bool awake = true;
    bool start = true;
    bool onEnable = true;
    bool onDisable = true;
    bool onDestroy = true;
    bool onLevelWasLoaded = true;
    bool onTransformChanged = true;

  protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override;

  private:
    void Report(bool flag, const char* event) const;
    platform::ListenerId sceneLoaded_ = 0;
};

}  // namespace VelkStandardExt::Utiles
