// The interface's own tween components: each sits on the object whose property it animates
// and is driven by the tween engine (platform/ui_tweener.h). Begin starts one from the present
// value; a duration of 0 or less applies the end value at once and leaves the tween disabled.
// The alpha tweens keep within their start and end values whatever the value curve does; the
// others follow its overshoot.
#pragma once

#include <string>

#include "platform/fade_group.h"
#include "platform/graphic.h"
#include "platform/layout_rect.h"
#include "platform/ui_tweener.h"

class TweenAnchoredPosition : public platform::UITweener {
    MIRELUNE_COMPONENT(TweenAnchoredPosition)
  public:
    platform::Vector2 from, to;
    platform::Ref<platform::LayoutRect> mTrans;

    static TweenAnchoredPosition* Begin(platform::SceneObject& go, float duration,
                                        platform::Vector2 pos);

  protected:
    void OnUpdate(float factor, bool isFinished) override;
};

class TweenAnchorMaxMin : public platform::UITweener {
    MIRELUNE_COMPONENT(TweenAnchorMaxMin)
  public:
    platform::Vector2 from1, from2, to1, to2;
    platform::Ref<platform::LayoutRect> mTrans;

    static TweenAnchorMaxMin* Begin(platform::SceneObject& go, float duration,
                                    platform::Vector2 pos1, platform::Vector2 pos2);

  protected:
    void OnUpdate(float factor, bool isFinished) override;
};

class TweenCanvasAlpha : public platform::UITweener {
    MIRELUNE_COMPONENT(TweenCanvasAlpha)
  public:
    float from = 1, to = 1;
    platform::Ref<platform::LayoutRect> mTrans;
    platform::Ref<platform::FadeGroup> mFadeGroup;

    static TweenCanvasAlpha* Begin(platform::SceneObject& go, float duration, float alpha);

  protected:
    void OnUpdate(float factor, bool isFinished) override;
};

class TweenAlpha : public platform::UITweener {
    MIRELUNE_COMPONENT(TweenAlpha)
  public:
    float from = 1, to = 1;
    platform::Ref<platform::LayoutRect> mTrans;
    platform::Ref<platform::Graphic> mPanel;

    // 0 without a graphic.
    float alpha() const;
    void SetAlpha(float value);

    static TweenAlpha* Begin(platform::SceneObject& go, float duration, float alpha);

  protected:
    void Awake() override;
    void OnUpdate(float factor, bool isFinished) override;
};

// Anchored position (x, y), rotation and scale, each part only when enabled.
class TweenLocalARS : public platform::UITweener {
    MIRELUNE_COMPONENT(TweenLocalARS)
  public:
    platform::Vector3 fromP;
    float fromR = 0;
    platform::Vector3 fromS{1, 1, 1};
    platform::Vector3 toP;
    float toR = 0;
    platform::Vector3 toS{1, 1, 1};
    bool posEnabled = true, rotEnabled = true, scaleEnabled = true;
    platform::Ref<platform::LayoutRect> mTrans;

    static TweenLocalARS* Begin(platform::SceneObject& go, float duration, platform::Vector3 pos,
                                float rot, platform::Vector3 scale, bool posEnabled,
                                bool rotEnabled, bool scaleEnabled);

  protected:
    void OnUpdate(float factor, bool isFinished) override;
};

// Local position, rotation and scale together.
class TweenLocalPRS : public platform::UITweener {
    MIRELUNE_COMPONENT(TweenLocalPRS)
  public:
    platform::Vector3 fromP;
    float fromR = 0;
    platform::Vector3 fromS{1, 1, 1};
    platform::Vector3 toP;
    float toR = 0;
    platform::Vector3 toS{1, 1, 1};
    platform::Ref<platform::LayoutRect> mTrans;

    static TweenLocalPRS* Begin(platform::SceneObject& go, float duration, platform::Vector3 pos,
                                float rot, platform::Vector3 scale);

  protected:
    void OnUpdate(float factor, bool isFinished) override;
};

namespace platform {
class AudioMixer;
}

// The named exposed parameter of an audio mixer, from its present value.
class TweenMixerVolume : public platform::UITweener {
    MIRELUNE_COMPONENT(TweenMixerVolume)
  public:
    float from = 0, to = 1;
    platform::AudioMixer* mAudioMixer = nullptr;
    std::string mValueName;

    static TweenMixerVolume* Begin(platform::SceneObject& go, platform::AudioMixer* mixer,
                                   const std::string& valueName, float duration, float value);

  protected:
    void OnUpdate(float factor, bool isFinished) override;
};
