// The themed graphics of the interface: an image's sprite, a raw image's texture and a
// selectable control's state sprites, each from asset links.
#pragma once

#include "lib/theme/asset_link.h"
#include "lib/theme/graphic_theme.h"
#include "platform/image.h"
#include "platform/raw_image.h"
#include "platform/selectable.h"

namespace VelkStandardExt::Theme {

class ImageTheme : public GraphicTheme {
    MIRELUNE_COMPONENT(ImageTheme)
  public:
    platform::Ref<platform::Image> m_Image;  // on the same element, found on first use
    SpriteLink sprite;

    void doLoad() override;
};

class RawImageTheme : public GraphicTheme {
    MIRELUNE_COMPONENT(RawImageTheme)
  public:
    // Empty until doLoad finds it, then reused by later loads.
    platform::Ref<platform::RawImage> m_RawImage;
    // Holds a texture link despite its name, and is registered under the key "sprite" like the
    // field of ImageTheme.
    TextureLink sprite;

    void doLoad() override;
};

// One link for each state. The member names are also the JSON keys that the codec below reads and
// writes.
struct SpriteState {
    SpriteLink highlightedSprite, pressedSprite, disabledSprite;
};

class SelectableTheme : public GraphicTheme {
    MIRELUNE_COMPONENT(SelectableTheme)
  public:
    // While this is empty, doLoad searches again on each call and leaves the state sprites alone.
    platform::Ref<platform::Selectable> m_Selectable;
    SpriteState spriteState;

    void doLoad() override;
};

}  // namespace VelkStandardExt::Theme

namespace platform {

// Lets SpriteState be stored as one JSON object, with each member handed to the SpriteLink codec.
template <>
struct FieldCodec<VelkStandardExt::Theme::SpriteState> {
    using State = VelkStandardExt::Theme::SpriteState;
    using Link = FieldCodec<VelkStandardExt::Theme::SpriteLink>;
    // Returns an empty string on success, otherwise the reason. An absent key leaves its link as
    // it was, and links read before a failing key keep their new values.
    static std::string Read(const nlohmann::json& j, State& out, LoadContext& context) {
        if (!j.is_object()) return "expected {\"highlightedSprite\": ..., ...}";
        for (auto& [key, value] : j.items()) {
            VelkStandardExt::Theme::SpriteLink* link =
                key == "highlightedSprite" ? &out.highlightedSprite
                : key == "pressedSprite"   ? &out.pressedSprite
                : key == "disabledSprite"  ? &out.disabledSprite
                                           : nullptr;
            if (!link) return "unknown key " + key;
            // The key is put before the link's own message, so the error tells which of the three
            // links failed.
            if (std::string error = Link::Read(value, *link, context); !error.empty())
                return key + ": " + error;
        }
        return {};
    }
    // All three keys are written whatever the links hold, in the object form that Read accepts.
    static nlohmann::json Write(const State& s) {
        return {{"highlightedSprite", Link::Write(s.highlightedSprite)},
                {"pressedSprite", Link::Write(s.pressedSprite)},
                {"disabledSprite", Link::Write(s.disabledSprite)}};
    }
};

}  // namespace platform
