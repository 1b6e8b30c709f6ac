// A sprite from the resource store (its path), tinted by the colour; without a sprite, a
// plain rectangle in the colour.
#pragma once

#include <string>

#include "platform/enum_codec.h"
#include "platform/graphic.h"

namespace platform {

// Filled images show a share (fillAmount) of themselves: a bar that grows from the left or
// the bottom, or a ring swept clockwise from the top.
enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

}  // namespace platform

MIRELUNE_ENUM_NAMES(platform::ImageType, "Simple", "Filled")
MIRELUNE_ENUM_NAMES(platform::FillMethod, "Horizontal", "Vertical", "Radial360")

namespace platform {

class Image : public Graphic {
    MIRELUNE_COMPONENT(Image)
  public:
    std::string sprite;
    bool preserveAspect = false;
    ImageType imageType = ImageType::Simple;  // "type" in scene files
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;  // 0..1, for Filled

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

    std::string overrideSprite_;
};

}  // namespace platform
