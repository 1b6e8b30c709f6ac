// A texture handed over by code (a screenshot, a video frame), drawn with the part of it
// that uvRect selects: normalised, (0, 0) the texture's top-left corner.
#pragma once

#include <memory>

#include "platform/field_codec.h"
#include "platform/graphic.h"
#include "platform/scene_object.h"  // field_codec.h needs SceneObject complete

namespace platform {

template <>
struct FieldCodec<Rect> {
    static std::string Read(const nlohmann::json& j, Rect& out, LoadContext&) {
        if (!j.is_array() || j.size() != 4) return "expected [x, y, width, height]";
        for (auto& c : j)
            if (!c.is_number()) return "expected [x, y, width, height]";
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
        return {};
    }
    static nlohmann::json Write(const Rect& r) { return {r.x, r.y, r.width, r.height}; }
};

class RawImage : public Graphic {
    MIRELUNE_COMPONENT(RawImage)
  public:
    Rect uvRect{0, 0, 1, 1};

    // Not owned: the caller keeps it alive (a video player's frame texture, say).
    void SetTexture(const Texture* texture) {
        owned_.reset();
        texture_ = texture;
    }
    // Owned from here on (a screenshot).
    void SetTexture(std::shared_ptr<const Texture> texture) {
        owned_ = std::move(texture);
        texture_ = owned_.get();
    }
    const Texture* texture() const { return texture_; }
    const Texture* mainTexture() const override;

  protected:
    void PopulateMesh(std::vector<Vertex>& mesh) override;

  private:
    const Texture* texture_ = nullptr;
    std::shared_ptr<const Texture> owned_;
};

}  // namespace platform
