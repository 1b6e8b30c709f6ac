// Continuous motions placed on interface objects: Spinner turns its object, RotateAround
// turns it by Euler angles along an axis (stepped or swinging), SpaceTunnel moves it along an
// axis (stepped, wrapped, or held at a forced scale). All run on game time.
#pragma once

#include "platform/behaviour.h"
#include "platform/geometry.h"
#include "platform/input_handler.h"

namespace VelkStandardExt::HUD {

class Spinner : public platform::Behaviour {
    MIRELUNE_COMPONENT(Spinner)
  public:
    float stepSize = 5;  // degrees per second

  protected:
    void Update() override;
};

// Opens the scene "launcher" on a second tap within a second of game time.
class LauncherLaunch : public platform::Behaviour, public platform::InputHandler {
    MIRELUNE_COMPONENT(LauncherLaunch)
  public:
    static constexpr const char* kScene = "launcher";
    float lastClickTime = -1000;

    platform::InputEvents Handles() const override { return platform::InputEvents::PointerClick; }
    void OnPointerClick(const platform::PointerEventData&) override;
};

}  // namespace VelkStandardExt::HUD

class RotateAround : public platform::Behaviour {
    MIRELUNE_COMPONENT(RotateAround)
  public:
    platform::Vector3 axis{0, 0, 1};
    float speed = 10;
    float pingPong = 0;
    int stepSize = 0;
    float time = 0;

    // The angle at `time`: stepped, then folded into [-pingPong, pingPong].
    float Angle() const;

  protected:
    void Update() override;
};

class SpaceTunnel : public platform::Behaviour {
    MIRELUNE_COMPONENT(SpaceTunnel)
  public:
    platform::Vector3 axis{0, 0, 1};
    float speed = 10;
    float minValue = 0, maxValue = 0;
    int stepSize = 0;
    int forceScale = 0;
    float time = 0;

    float Distance() const;

  protected:
    void Update() override;
};

// Shuffles the rows under its object each time it is activated.
class ChildrenRandom : public platform::Behaviour {
    MIRELUNE_COMPONENT(ChildrenRandom)
  protected:
    void OnEnable() override;
};
