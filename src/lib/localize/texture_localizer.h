// Sets a language's own texture on the materials of a mesh: the texture
// "textures/<language name>/<textureName>" becomes the property `textureKey` of every shared
// material named `material`.
#pragma once

#include <string>

#include "lib/localize/language_code.h"
#include "lib/localize/language_listener.h"
#include "platform/behaviour.h"
#include "platform/mesh_renderer.h"

namespace VelkStandardExt::Localize {

class TextureLocalizer : public platform::Behaviour {
    MIRELUNE_COMPONENT(TextureLocalizer)
  public:
    std::string textureName;
    std::string material;
    std::string textureKey = "_MainTex";
    bool inited = false;

    void OnPreLanguageChanged(LanguageCode language);
    static std::string TexturePath(LanguageCode language, const std::string& textureName);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    platform::Ref<platform::MeshRenderer> meshRenderer_;
    LanguageListener listener_;
};

}  // namespace VelkStandardExt::Localize
