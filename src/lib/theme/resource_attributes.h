// Authoring markers: a text field that names a resource-store asset of a kind (picked from
// the store by the authoring tools), and a field that holds such an asset. No run-time effect.
#pragma once

#include <string>
#include <string_view>

namespace VelkStandardExt::Theme {

enum class ResourceKind { Sprite, Texture, AudioClip, Video, Data };

class ResourcesAssetsLinkAttribute {
  public:
    ResourcesAssetsLinkAttribute(ResourceKind a_type, std::string_view a_label)
        : LinkType(a_type), Label(a_label) {}
    ResourceKind LinkType;
    std::string Label;
};

class ResourceAssetAttribute {
  public:
    explicit ResourceAssetAttribute(ResourceKind type) : Type(type) {}
    ResourceKind Type;
};

}  // namespace VelkStandardExt::Theme
