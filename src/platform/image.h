// A sprite from the resource store (its path), tinted by the colour; without a sprite, a
// plain rectangle in the colour.
#pragma once

#include <string>

#include "platform/enum_codec.h"
#include "platform/graphic.h"

namespace platform {

// Filled images show a share (fillAmount) of themselves: a bar that grows from the left or
// the bottom, or a ring swept clockwise from the top. Sliced images keep their corners at the
// sprite's size (`border` sprite pixels on each side) and stretch only the edges between
// them and the middle, so rounded corners and frames stay round and even at any size.
enum class ImageType { Simple, Filled, Sliced };
enum class FillMethod { Horizontal, Vertical, Radial360 };

}  // namespace platform

MIRELUNE_ENUM_NAMES(platform::ImageType, "Simple", "Filled", "Sliced")
MIRELUNE_ENUM_NAMES(platform::FillMethod, "Horizontal", "Vertical", "Radial360")

namespace platform {

class Image : public Graphic {
    MIRELUNE_COMPONENT(Image)
  public:
    std::string sprite;
    bool preserveAspect = false;
    ImageType imageType = ImageType::Simple;  // "type" names the component in scene files
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;  // 0..1, for Filled
    float border = 0;      // sprite pixels, for Sliced

    // Shown instead of `sprite` while not empty (a selectable's state sprites).
    const std::string& overrideSprite() const { return overrideSprite_; }
    void SetOverrideSprite(std::string path) { overrideSprite_ = std::move(path); }
    const std::string& activeSprite() const {
        return overrideSprite_.empty() ? sprite : overrideSprite_;
    }

    const Texture* mainTexture() const override;

  protected:
    void PopulateMesh(std::vector<Vertex>& mesh) override;

  private:
    void PopulateFilled(std::vector<Vertex>& mesh, const Rect& area) const;
    void PopulateSliced(std::vector<Vertex>& mesh, const Rect& area, const Texture& t) const;

    std::string overrideSprite_;
};

}  // namespace platform
