// Draws a mesh with a list of shared materials; a material is a name and its textures by
// property name ("_MainTex"). The interface draws no meshes yet: the component carries the
// materials that localized textures are set on.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/component.h"

namespace platform {

class Texture;

struct Material {
    std::string name;
    std::map<std::string, const Texture*> textures;
    const Texture* GetTexture(const std::string& property) const;
    void SetTexture(const std::string& property, const Texture* texture);
};

class MeshRenderer : public Component {
    MIRELUNE_COMPONENT(MeshRenderer)
  public:
    std::vector<Material*> sharedMaterials;
};

}  // namespace platform
