// The video intro: the intro video fades in with its soundtrack; shortly before the
// soundtrack ends a closing sound starts and a backdrop rises over the video; the main scene
// then loads under the backdrop, which fades away.
#pragma once

#include <string>

#include "platform/audio_source.h"
#include "platform/behaviour.h"
#include "platform/image.h"
#include "platform/raw_image.h"
#include "platform/ref.h"
#include "platform/video_player.h"

class IntroPlayer : public platform::Behaviour {
    MIRELUNE_COMPONENT(IntroPlayer)
  public:
    static constexpr const char* kMainScene = "Main Scene";

    platform::Ref<platform::VideoPlayer> texture;  // null: the first one of the object's tree
    platform::Ref<platform::RawImage> movieImage;  // null: the object's own raw image
    platform::Ref<platform::Image> backImage;
    std::string audioClip;  // the soundtrack's path in the resource store
    platform::Ref<platform::AudioSource> dingLoop;
    platform::Ref<platform::AudioSource> audioSource;
    float backAlpha = 0;
    float alpha = 0;
    double time = 0;  // real time at which the soundtrack ends

  protected:
    void OnEnable() override;

  private:
    platform::Task Playing();
    void SetBackAlpha(float value);
};
