// A sprite from the resource store (its path), tinted by the colour; without a sprite, a
// plain rectangle in the colour.
#pragma once

#include <string>

#include "platform/graphic.h"

namespace platform {

class Image : public Graphic {
    MIRELUNE_COMPONENT(Image)
  public:
    std::string sprite;
    bool preserveAspect = false;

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
    std::string overrideSprite_;
};

}  // namespace platform
