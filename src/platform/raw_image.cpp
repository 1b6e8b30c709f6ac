/*
 * Draws the texture as one quad over the object's layout rectangle, adding none without a
 * rectangle, and reports an empty texture as null.
 */
#include "platform/raw_image.h"

#include "platform/layout_rect.h"
#include "platform/texture.h"

namespace platform {

MIRELUNE_REGISTER(RawImage, "RawImage", Graphic, t.Field("uvRect", &RawImage::uvRect);)

const Texture* RawImage::mainTexture() const {
    return texture_ && !texture_->Empty() ? texture_ : nullptr;
}

void RawImage::PopulateMesh(std::vector<Vertex>& mesh) {
    if (LayoutRect* r = rectTransform()) AddQuad(mesh, r->rect(), color, uvRect);
}

}  // namespace platform
