#include "platform/image.h"

#include "platform/interface_assets.h"
#include "platform/layout_rect.h"
#include "platform/texture.h"

namespace platform {

MIRELUNE_REGISTER(Image, "Image", Graphic, t.Field("sprite", &Image::sprite);
                  t.Field("preserveAspect", &Image::preserveAspect);)

const Texture* Image::mainTexture() const {
    const Texture* t = InterfaceAssets::LoadTexture(activeSprite());
    return t && !t->Empty() ? t : nullptr;
}

void Image::PopulateMesh(std::vector<Vertex>& mesh) {
    LayoutRect* r = rectTransform();
    if (!r) return;
    Rect area = r->rect();
    const Texture* t = mainTexture();
    if (preserveAspect && t && area.width > 0 && area.height > 0) {
        float textureAspect = static_cast<float>(t->Width()) / static_cast<float>(t->Height());
        if (textureAspect > area.width / area.height) {
            float h = area.width / textureAspect;
            area.y += (area.height - h) * r->pivot.y;
            area.height = h;
        } else {
            float w = area.height * textureAspect;
            area.x += (area.width - w) * r->pivot.x;
            area.width = w;
        }
    }
    AddQuad(mesh, area, color);
}

}  // namespace platform
