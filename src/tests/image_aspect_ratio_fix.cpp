/*
 * Keeps a borrowed texture and rescales the image from its proportions on every update, falling
 * back to full scale when the texture is null or empty.
 */
#include "tests/image_aspect_ratio_fix.h"

#include "platform/layout_rect.h"

MIRELUNE_REGISTER(ImageAspectRatioFix, "ImageAspectRatioFix", platform::Behaviour,
                  t.Field("image", &ImageAspectRatioFix::image);)

void ImageAspectRatioFix::SetTexture(const platform::Texture* t) {
    texture = t;
    inited = t != nullptr;
    if (image) image->SetTexture(t);
}

void ImageAspectRatioFix::Update() {
    platform::Vector3 scale{1, 1, 1};
    if (texture && !texture->Empty()) {
        const float ratio = static_cast<float>(texture->Width()) / texture->Height();
        if (ratio > 1) {
            // A 1920 by 1080 texture gives y = 0.5625; a 1080 by 1920 one takes the other branch
            // with x = 0.5625.
            scale.y = 1 / ratio;
        } else {
            scale.x = ratio;
        }
    }
    if (image)
        if (platform::LayoutRect* r = image->rectTransform()) r->localScale = scale;
}
