// The launch screen: an opening animation with its sound, an intro text that types itself,
// and a launch button shown once the text is complete. The button closes the pre-launch
// screen, the launch animation and sound play, and the intro hands over to the main scene:
// a screenshot of the intro covers the main scene as it comes up and fades away together
// with the loop sound.
#pragma once

#include <memory>
#include <string>

#include "lib/hud/text_typing_effect.h"
#include "platform/animation.h"
#include "platform/audio_clip.h"
#include "platform/audio_source.h"
#include "platform/behaviour.h"
#include "platform/fade_group.h"
#include "platform/raw_image.h"
#include "platform/ref.h"
#include "platform/texture.h"

class IntroController : public platform::Behaviour {
    MIRELUNE_COMPONENT(IntroController)
  public:
    static constexpr const char* kMainScene = "Main Scene";
    // The fixed update interval: the pre-launch fade steps by it, so it takes as many frames
    // at any frame rate.
    static constexpr float kFixedStep = 0.02f;
    // The screenshot's opacity falls by this much per second.
    static constexpr float kCrossFadeSpeed = 0.3f;

    platform::Ref<platform::SceneObject> launchPanel;
    platform::Ref<platform::SceneObject> launchBtn;
    platform::Ref<TextTypingEffect> introText;
    platform::Ref<platform::FadeGroup> prelaunchFade;
    platform::Ref<platform::Animation> prelaunchPanelanimation;
    std::string prelaunchPanelopen, prelaunchPanelclose;  // clip names
    platform::Ref<platform::Animation> animation;
    std::string preAnim, startAnim, loopAnim;
    platform::Ref<platform::AudioSource> audioSource;
    std::string preClip, startClip, loopClip;  // sound paths in the resource store
    bool launch = false;
    std::shared_ptr<const platform::Texture> screenImage;
    float screenImageAlpha = 1;

    void startLaunch() { launch = true; }
    // Plays the animation clip by name and the sound (looping as asked); a clip or sound
    // that is missing is skipped.
    void play(const std::string& animationClip, const std::string& audioClip, bool loop);

  protected:
    void Start() override;
    void OnGUI(const platform::GuiEvent& event) override;

  private:
    platform::Task LaunchSteps();
    platform::Task HandOver();
    void ShowScreenImage();
    void PlayPanel(const std::string& clip);
    std::shared_ptr<const platform::AudioClip> LoadSound(const std::string& path) const;

    platform::Ref<platform::RawImage> overlay_;
    bool reduced_ = false;  // the "reduce motion" choice, read at start
};
