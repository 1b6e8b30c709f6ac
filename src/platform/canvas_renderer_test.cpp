/*
 * Checks the interface's drawing pass from scene objects down to draw commands and pixels. The
 * first two tests build a scene, run a frame and inspect the command list through lastFrame(); the
 * last two run a headless 64 × 48 renderer and look at pixels or at whether a frame was drawn.
 * Objects are placed in canvas space with y up, while commands and pixels have y down, so expected
 * rectangles are flipped by hand. Changes to the scene show up in the results only after a frame
 * has run.
 */
#include "platform/canvas_renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/fade_group.h"
#include "platform/interface_test_scene.h"
#include "platform/mesh_modifier.h"
#include "platform/raw_image.h"
#include "platform/renderer.h"
#include "platform/scroll_view.h"
#include "platform/text.h"
#include "platform/texture.h"

using namespace platform;
using platform::testing::InterfaceScene;

namespace {

// Compares within a thousandth of a pixel, since layout is float arithmetic. The checks are
// non-fatal, so one wrong rectangle reports all its wrong sides, each with the label.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

// Mirrors every quad of its graphic about the rectangle's vertical centre line.
class Mirror : public Behaviour, public MeshModifier {
    MIRELUNE_COMPONENT(Mirror)
  public:
    // Negating x turns the mesh about x = 0 of its own space, which is the rectangle's pivot. That
    // is the centre line only when the pivot's x is 0.5, as the test using it arranges.
    void ModifyMesh(Graphic&, std::vector<Vertex>& mesh) override {
        for (auto& v : mesh) v.position.x = -v.position.x;
    }
};
MIRELUNE_REGISTER(Mirror, "TestMirror", Behaviour, )

}  // namespace

TEST(CanvasRendererTest, DrawsEveryVisibleGraphicInOrderWithItsAlphaAndClip) {
    InterfaceScene s;
    auto* panel = s.Box("Panel", nullptr, 100, 100, 200, 100);
    panel->GetComponent<Image>()->color = {1, 0, 0, 1};
    // The fade multiplies into everything below the panel as well as the panel itself, which the
    // two colour checks further down rely on.
    panel->AddComponent<FadeGroup>()->alpha = 0.5f;
    auto* dot = s.Box("Dot", panel, 10, 10, 50, 50);
    dot->GetComponent<Image>()->color = {0, 1, 0, 1};
    dot->GetComponent<Image>()->SetAlpha(0.5f);
    // Two different ways to be left out: this object is inactive, while the next one stays active
    // and only its image is disabled. Neither may appear in the order string.
    s.Box("Hidden", panel, 0, 0, 10, 10)->SetActive(false);
    s.Box("Off", panel, 0, 0, 10, 10)->GetComponent<Image>()->SetEnabled(false);
    // A viewport at (400, 100) 100 × 100 with a row reaching 50 past its right edge.
    auto* view = s.Box("View", nullptr, 400, 100, 100, 100);
    // The scroll view is what makes this box clip its children; the row gets a clip rectangle from
    // it.
    view->AddComponent<ScrollView>();
    s.Box("Row", view, 50, 0, 100, 20);
    // A canvas sorted below draws first even though it comes later in the scene.
    auto* back = SceneObject::Create("Back");
    back->AddComponent<Canvas>()->sortingOrder = -1;
    s.Box("Backdrop", back, 0, 0, 1280, 720);
    s.Frame();

    const auto& drawn = s.systems.drawing.lastFrame();
    std::string order;
    for (auto& cmd : drawn) order += cmd.source->name() + " ";
    EXPECT_EQ(order, "Backdrop Panel Dot View Row ");
    // Fatal on purpose: the checks below index up to drawn[4].
    ASSERT_EQ(drawn.size(), 5u);
    // Screen space: y down from the top of the 720-pixel screen.
    ExpectRect(drawn[1].Bounds(), {100, 520, 200, 100}, "panel");
    // The dot's bottom-left is the panel's corner plus its own offset, (110, 110) in canvas space.
    // Its top is at 160, so its screen y is 720 - 160 = 560.
    ExpectRect(drawn[2].Bounds(), {110, 560, 50, 50}, "dot");
    // Alpha is the image's own times the fade: 1 × 0.5 × 255 = 127.5, stored as 128. For the dot
    // it is 0.5 × 0.5 × 255 = 63.75, stored as 64.
    EXPECT_EQ(drawn[1].vertices[0].color, (Color32{255, 0, 0, 128}));
    EXPECT_EQ(drawn[2].vertices[0].color, (Color32{0, 255, 0, 64}));
    EXPECT_FALSE(drawn[3].clip) << "a mask clips what is below it, not itself";
    ASSERT_TRUE(drawn[4].clip);
    // The viewport's top is at canvas y 200, giving screen y 520. The row spans x 450 to 550, so
    // the clip cuts it at 500; its vertices are not what is checked here.
    ExpectRect(*drawn[4].clip, {400, 520, 100, 100}, "row clip");
    EXPECT_EQ(drawn[4].kind, DrawKind::Fill);
}

TEST(CanvasRendererTest, TextExposesItsLayoutAndModifiersRewriteTheQuads) {
    InterfaceScene s;
    auto* label = SceneObject::Create("Label", s.canvas);
    auto* rect = InterfaceScene::Place(label, 100, 100, 400, 100);
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {300, 150};  // the same place, centred on its pivot
    auto* text = label->AddComponent<Text>();
    text->text = "ab\ncd";
    text->fontSize = 20;
    text->alignment = TextAnchor::UpperLeft;
    // The layout can be read before any frame has run.
    TextGenerator& layout = text->cachedTextGenerator();
    ASSERT_EQ(layout.LineCount(), 2);
    // Indices count the line break: a, b and the break take 0 to 2, so the second line starts at
    // 3.
    EXPECT_EQ(layout.Lines()[1].startCharIdx, 3);
    // One quad for each of the five characters, the line break included.
    EXPECT_EQ(layout.QuadCount(), 5);
    s.Frame();
    const DrawCommand& plain = s.systems.drawing.lastFrame().at(0);
    EXPECT_EQ(plain.kind, DrawKind::Glyphs);
    EXPECT_NE(plain.texture, nullptr);
    // Kept as a number because lastFrame() refers to the renderer's own list, which the next frame
    // changes.
    float left = plain.Bounds().x;
    EXPECT_GE(left, 100);
    EXPECT_LT(left, 110);
    label->AddComponent<Mirror>();
    s.Frame();
    // The rectangle's pivot is its centre (x = 300), so the first glyph lands at its right end.
    const DrawCommand& mirrored = s.systems.drawing.lastFrame().at(0);
    // Mirroring about x = 300 maps x to 600 - x, so a left edge at 102 would become a right edge
    // at 498.
    EXPECT_NEAR(mirrored.Bounds().XMax(), 600 - left, 1e-3);
}

TEST(CanvasRendererTest, DrawsOntoTheRendererWithCanvasYUp) {
    Engine engine;
    std::string error;
    auto renderer =
        Renderer::Create({.width = 64, .height = 48, .mode = RendererMode::Headless}, &error);
    ASSERT_TRUE(renderer) << error;
    InterfaceSystems systems(engine, renderer.get());
    // The test begins the frame itself, so the hook must only add its drawing; the pixels are then
    // read back after the step.
    systems.drawing.ownsFrame = false;
    auto* canvas = SceneObject::Create("Canvas");
    // Without scaling, one canvas unit is one pixel, so the coordinates below can be compared with
    // pixels directly.
    canvas->AddComponent<Canvas>()->scaleWithScreenSize = false;
    auto* bottom = SceneObject::Create("Bottom", canvas);
    InterfaceScene::Place(bottom, 0, 0, 64, 8);
    bottom->AddComponent<Image>()->color = {1, 0, 0, 1};
    auto* picture = SceneObject::Create("Picture", canvas);
    InterfaceScene::Place(picture, 0, 40, 8, 8);
    auto texture = std::make_shared<Texture>(2, 2, Color32{0, 0, 255, 255});
    picture->AddComponent<RawImage>()->SetTexture(texture);
    renderer->BeginFrame(Color::Black());
    engine.Step(1.0 / 60);
    Texture screen = renderer->ReadPixels({0, 0, 64, 48});
    EXPECT_EQ(screen.GetPixel(10, 45), (Color32{255, 0, 0, 255})) << "canvas y 0 is the bottom row";
    // Column 10 lies to the right of the 8-pixel-wide picture and row 5 is above the strip, so the
    // clear colour shows.
    EXPECT_EQ(screen.GetPixel(10, 5), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(screen.GetPixel(4, 4), (Color32{0, 0, 255, 255})) << "canvas y 40..48 is the top";
}

// A window skips frames that would draw the same pixels: each row changes one thing that
// decides the pixels, or nothing, and says whether the next frame must draw.
TEST(CanvasRendererTest, SkipsOnlyFramesWhoseDrawingIsUnchanged) {
    Engine engine;
    std::string error;
    auto renderer =
        Renderer::Create({.width = 64, .height = 48, .mode = RendererMode::Headless}, &error);
    ASSERT_TRUE(renderer) << error;
    InterfaceSystems systems(engine, renderer.get());
    // Off by default, in which case no frame would be skipped.
    systems.drawing.skipUnchanged = true;
    auto* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<Canvas>()->scaleWithScreenSize = false;
    auto* box = SceneObject::Create("Box", canvas);
    InterfaceScene::Place(box, 0, 0, 16, 8);
    auto* image = box->AddComponent<Image>();
    auto* picture = SceneObject::Create("Picture", canvas);
    InterfaceScene::Place(picture, 20, 20, 8, 8);
    auto texture = std::make_shared<Texture>(2, 2, Color32{0, 0, 255, 255});
    picture->AddComponent<RawImage>()->SetTexture(texture);
    engine.Step(1.0 / 60);
    ASSERT_TRUE(systems.drawing.drewLastFrame()) << "the first frame always draws";

    struct Case {
        const char* change;
        std::function<void()> apply;
        bool draws;
    };
    // The rows run in order on one scene and build on each other. A "nothing" row after a change
    // shows that the changed frame became the new reference.
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a colour",
         [&] {
             image->color = {1, 0, 0, 1};
         },
         true},
        {"nothing again", [] {}, false},
        {"a position", [&] { InterfaceScene::Place(box, 1, 0, 16, 8); }, true},
        {"texture pixels",
         [&] {
             // The texture object stays the same and only its content changes, so comparing
             // texture pointers would miss this.
             texture->MutablePixels()[0] = Color32{9, 9, 9, 255};
         },
         true},
        {"an object's activity", [&] { picture->SetActive(false); }, true},
        {"an uncovered window", [&] { systems.drawing.Invalidate(); }, true},
        {"nothing at last", [] {}, false},
    };
    for (const Case& c : cases) {
        c.apply();
        engine.Step(1.0 / 60);
        // Invalidate forces a single frame: its row draws with an unchanged scene, and the row
        // after it is skipped again.
        EXPECT_EQ(systems.drawing.drewLastFrame(), c.draws) << c.change;
    }
}
