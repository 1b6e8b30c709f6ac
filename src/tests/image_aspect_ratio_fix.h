// Scales an image so that it shows its texture with the texture's aspect ratio: full size
// along the texture's longer side, shrunk along the shorter one.
#pragma once

#include "platform/behaviour.h"
#include "platform/raw_image.h"
#include "platform/texture.h"

class ImageAspectRatioFix : public platform::Behaviour {
    MIRELUNE_COMPONENT(ImageAspectRatioFix)
  public:
    platform::Ref<platform::RawImage> image;
    // Not owned: a video player's target texture, say, which outlives the image.
    const platform::Texture* texture = nullptr;

    void SetTexture(const platform::Texture* t);

  protected:
    void Update() override;

  private:
    bool inited = false;
};
