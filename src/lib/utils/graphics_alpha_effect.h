// The application's panel opacity: sets the renderer alpha of every graphic in the panel's
// subtree, and sets it again after each frame's updates, so a graphic that resets its own
// alpha is overridden. It has no animation of its own; the caller sets Alpha.
#pragma once

#include <vector>

#include "platform/behaviour.h"
#include "platform/graphic.h"
#include "platform/ref.h"

class PanelAlphaEffect : public platform::Behaviour {
    MIRELUNE_COMPONENT(PanelAlphaEffect)
  public:
    float Duration = 1;  // kept for authored data; the effect does not animate
    std::vector<platform::Ref<platform::Graphic>> graphics;
    bool enabled = false;
    float alpha = 1;

    float Alpha() const { return alpha; }
    void SetAlpha(float value);
    bool Enabled() const { return enabled; }
    // Turning it on collects the graphics if none were, starts from Alpha 0 and activates
    // the object.
    void SetEnabled(bool value);

  protected:
    void Start() override;
    void LateUpdate() override;

  private:
    void CollectGraphics();
    void Apply();
};
