/*
 * Registers MeshRenderer without fields of its own and stores a material's textures by property
 * name; a property never set reads as null.
 */
#include "platform/mesh_renderer.h"

namespace platform {

MIRELUNE_REGISTER(MeshRenderer, "MeshRenderer", Component, )

const Texture* Material::GetTexture(const std::string& property) const {
    auto found = textures.find(property);
    return found == textures.end() ? nullptr : found->second;
}

void Material::SetTexture(const std::string& property, const Texture* texture) {
    textures[property] = texture;
}

}  // namespace platform
