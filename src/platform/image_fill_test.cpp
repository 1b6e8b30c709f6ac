#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/image.h"
#include "platform/layout_rect.h"
#include "platform/scene_object.h"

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

}  // namespace
}  // namespace platform
