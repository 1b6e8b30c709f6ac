// Copies every frame a video player shows into a set of images, in order, so one clip can be
// shown in several places (a blurred backdrop, a thumbnail).
#pragma once

#include <memory>
#include <vector>

#include "platform/behaviour.h"
#include "platform/raw_image.h"
#include "platform/texture.h"
#include "platform/video_player.h"

class VideoCensor : public platform::Behaviour {
    MIRELUNE_COMPONENT(VideoCensor)
  public:
    platform::Ref<platform::VideoPlayer> videoPlayer;
    std::vector<platform::Ref<platform::RawImage>> renderTextures;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void CopyFrame(platform::VideoPlayer& player);

    platform::Ref<platform::VideoPlayer> listening_;
    platform::ListenerId listener_ = 0;
    // One texture per target, each owned by its image and refreshed in place.
    std::vector<std::shared_ptr<platform::Texture>> copies_;
};
