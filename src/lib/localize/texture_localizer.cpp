/*
 * Finds the object's mesh renderer on first enabling, applies the current language's texture to
 * its matching materials, and then listens for language changes until it is disabled.
 * OnPreLanguageChanged does the work in both cases and takes the language as an argument, so the
 * path does not depend on which language the store calls current.
 */
#include "lib/localize/texture_localizer.h"

#include "lib/localize/language_code_util.h"
#include "lib/localize/localization.h"
#include "platform/interface_assets.h"
#include "platform/scene_object.h"

namespace VelkStandardExt::Localize {

MIRELUNE_REGISTER(TextureLocalizer, "TextureLocalizer", platform::Behaviour,
                  t.Field("textureName", &TextureLocalizer::textureName);
                  t.Field("material", &TextureLocalizer::material);
                  t.Field("textureKey", &TextureLocalizer::textureKey);)

std::string TextureLocalizer::TexturePath(LanguageCode language, const std::string& textureName) {
    return "textures/" + LanguageCodeUtil::ToLanguageString(language) + "/" + textureName;
}

void TextureLocalizer::OnPreLanguageChanged(LanguageCode language) {
    auto* renderer = meshRenderer_.get();
    if (!renderer) return;
    const platform::Texture* texture =
        platform::InterfaceAssets::LoadTexture(TexturePath(language, textureName));
    for (platform::Material* shared : renderer->sharedMaterials)
        if (shared && shared->name == material) shared->SetTexture(textureKey, texture);
}

void TextureLocalizer::OnEnable() {
    if (!inited) {
        meshRenderer_ =
            platform::Ref<platform::MeshRenderer>(GetComponent<platform::MeshRenderer>());
        inited = true;
    }
    // The listener is stopped while the component is disabled, so a change made meanwhile is
    // caught up here.
    OnPreLanguageChanged(Localization::Instance().CurrentLanguage());
    listener_.Listen([this](LanguageCode language) { OnPreLanguageChanged(language); });
}

void TextureLocalizer::OnDisable() { listener_.Stop(); }

}  // namespace VelkStandardExt::Localize
