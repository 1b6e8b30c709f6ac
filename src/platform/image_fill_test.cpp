#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/image.h"
#include "platform/interface_assets.h"
#include "platform/layout_rect.h"
#include "platform/scene_object.h"
#include "platform/texture.h"

namespace platform {
namespace {

struct Bounds {
    float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
};

Bounds Of(const std::vector<Vertex>& mesh) {
    Bounds b;
    for (const Vertex& v : mesh) {
        b.xMin = std::min(b.xMin, v.position.x);
        b.xMax = std::max(b.xMax, v.position.x);
        b.yMin = std::min(b.yMin, v.position.y);
        b.yMax = std::max(b.yMax, v.position.y);
    }
    return b;
}

// A 100 × 50 image around its centre, filled in different ways.
TEST(ImageFillTest, FilledImagesDrawTheirShareOnly) {
    Engine engine;
    auto* image = SceneObject::Create("fill")->AddComponent<Image>();
    image->rectTransform()->sizeDelta = {100, 50};
    const struct {
        ImageType type;
        FillMethod method;
        float amount;
        size_t vertices;  // 0: nothing drawn
        Bounds bounds;
    } cases[] = {
        {ImageType::Simple, FillMethod::Horizontal, 0.3f, 4, {-50, 50, -25, 25}},
        {ImageType::Filled, FillMethod::Horizontal, 0.5f, 4, {-50, 0, -25, 25}},
        {ImageType::Filled, FillMethod::Vertical, 0.2f, 4, {-50, 50, -25, -15}},
        {ImageType::Filled, FillMethod::Radial360, 0.25f, 72, {0, 50, 0, 25}},  // clockwise from 12
        {ImageType::Filled, FillMethod::Radial360, 0.5f, 144, {0, 50, -25, 25}},
        {ImageType::Filled, FillMethod::Radial360, 0, 0, {}},
    };
    for (const auto& c : cases) {
        image->imageType = c.type;
        image->fillMethod = c.method;
        image->fillAmount = c.amount;
        std::vector<Vertex> mesh;
        image->BuildMesh(mesh);
        const std::string where =
            std::to_string(static_cast<int>(c.method)) + " " + std::to_string(c.amount);
        ASSERT_EQ(mesh.size(), c.vertices) << where;
        if (mesh.empty()) continue;
        const Bounds b = Of(mesh);
        EXPECT_NEAR(b.xMin, c.bounds.xMin, 0.01) << where;
        EXPECT_NEAR(b.xMax, c.bounds.xMax, 0.01) << where;
        EXPECT_NEAR(b.yMin, c.bounds.yMin, 0.01) << where;
        EXPECT_NEAR(b.yMax, c.bounds.yMax, 0.01) << where;
    }
}

// A sliced 40 × 20 sprite with 8-pixel corners over a 200 × 100 image: nine pieces whose
// corners keep their 8 × 8 size and their part of the sprite; a rectangle smaller than two
// corners shares it between them.
TEST(ImageFillTest, SlicedImagesKeepTheirCorners) {
    Engine engine;
    static const Texture sprite(40, 20, {255, 255, 255, 255});
    InterfaceAssets::SetLoaders(nullptr,
                                [](const std::string&) -> const Texture* { return &sprite; });
    auto* image = SceneObject::Create("card")->AddComponent<Image>();
    image->sprite = "card.png";
    image->imageType = ImageType::Sliced;
    image->border = 8;
    image->rectTransform()->sizeDelta = {200, 100};
    std::vector<Vertex> mesh;
    image->BuildMesh(mesh);
    ASSERT_EQ(mesh.size(), 36u);
    // The first piece is the bottom-left corner: layout y up, texture rows top down.
    EXPECT_EQ(mesh[3].position, (Vector2{-100, -50}));
    EXPECT_EQ(mesh[1].position, (Vector2{-92, -42}));
    EXPECT_FLOAT_EQ(mesh[3].uv.x, 0);
    EXPECT_FLOAT_EQ(mesh[3].uv.y, 1);
    EXPECT_FLOAT_EQ(mesh[1].uv.x, 8.f / 40);
    EXPECT_FLOAT_EQ(mesh[1].uv.y, 1 - 8.f / 20);
    // The middle piece stretches between the corners.
    EXPECT_EQ(mesh[16 + 3].position, (Vector2{-92, -42}));
    EXPECT_EQ(mesh[16 + 1].position, (Vector2{92, 42}));
    const Bounds all = Of(mesh);
    EXPECT_EQ(all.xMin, -100);
    EXPECT_EQ(all.yMax, 50);

    image->rectTransform()->sizeDelta = {10, 100};
    image->BuildMesh(mesh);
    EXPECT_EQ(mesh[1].position.x - mesh[3].position.x, 5);  // half the width each
    EXPECT_EQ(Of(mesh).xMax, 5);
    InterfaceAssets::Reset();
}

}  // namespace
}  // namespace platform
