// One frame of an interface the size of the main scene: a dozen panels of images, labels
// and buttons, one scrolling list laid out by a vertical group. "Collect" runs the input,
// layout and drawing passes without pixels; "Draw" adds software drawing at 1280 × 720.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/button.h"
#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/interface_systems.h"
#include "platform/layout_group.h"
#include "platform/layout_rect.h"
#include "platform/renderer.h"
#include "platform/scene_object.h"
#include "platform/scroll_view.h"
#include "platform/text.h"

using namespace platform;

namespace {

// Returns the rectangle rather than the object, because callers either keep it as scroll content
// or go on to its object through gameObject().
LayoutRect* Box(SceneObject* parent, const std::string& name, Vector2 at, Vector2 size) {
    auto* o = SceneObject::Create(name, parent);
    auto* r = o->AddComponent<LayoutRect>();
    r->anchoredPosition = at;
    r->sizeDelta = size;
    o->AddComponent<Image>()->color = {0.2f, 0.3f, 0.4f, 1};
    return r;
}

// Create takes no engine, so both benchmarks construct their Engine and InterfaceSystems before
// calling this.
void BuildScene() {
    auto* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    for (int p = 0; p < 12; ++p) {
        auto* panel = &Box(canvas, "panel" + std::to_string(p), {0, 0}, {1200, 680})->gameObject();
        // The hidden panels still get their labels and buttons, so the scene holds twelve screens
        // of objects while one is active.
        if (p != 0) panel->SetActive(false);  // one screen shows at a time
        for (int i = 0; i < 6; ++i) {
            auto* label = SceneObject::Create("Label", panel);
            label->AddComponent<LayoutRect>()->sizeDelta = {400, 40};
            auto* text = label->AddComponent<Text>();
            text->text = "Label number " + std::to_string(i);
            text->fontSize = 24;
            auto* button =
                &Box(panel, "Button", {0, -60.f * static_cast<float>(i)}, {200, 50})->gameObject();
            button->AddComponent<Button>();
        }
    }
    auto* view = &Box(canvas, "List", {0, 0}, {600, 400})->gameObject();
    auto* scroll = view->AddComponent<ScrollView>();
    // 20 rows of 48 make 960 against a view of 400, so 560 lies outside it and there is something
    // to scroll. The row count and height are repeated in the loop below and must change together
    // with this.
    auto* content = Box(view, "Content", {0, 0}, {600, 20 * 48});  // the rows' total height
    scroll->content = content;
    auto* column = content->gameObject().AddComponent<VerticalLayoutGroup>();
    // Rows are created with size zero and depend on the group for their width and height; the
    // height comes from each row's preferredHeight.
    column->childControlWidth = column->childControlHeight = true;
    column->childForceExpandHeight = false;
    for (int row = 0; row < 20; ++row) {
        auto* item = &Box(&content->gameObject(), "Row", {0, 0}, {0, 0})->gameObject();
        item->AddComponent<LayoutElement>()->preferredHeight = 48;
        item->AddComponent<Button>();
        auto* label = SceneObject::Create("Label", item);
        // The row has no size yet, so the label is tied to its parent's rectangle instead of being
        // given numbers.
        label->AddComponent<LayoutRect>()->Stretch();
        label->AddComponent<Text>()->text = "Report " + std::to_string(row);
    }
}

void BM_InterfaceFrameCollect(benchmark::State& state) {
    Engine engine;
    InterfaceSystems systems(engine);
    BuildScene();
    // The first frame after building the scene runs untimed, so the loop sees only later frames.
    engine.Step(1.0 / 60);
    for (auto _ : state) engine.Step(1.0 / 60);
    // Shows how many drawing commands the last frame collected, so a change in time can be told
    // apart from a change in the scene.
    state.counters["commands"] = static_cast<double>(systems.drawing.lastFrame().size());
}
BENCHMARK(BM_InterfaceFrameCollect)->Unit(benchmark::kMicrosecond);

void BM_InterfaceFrameDraw(benchmark::State& state) {
    Engine engine;
    // Declared before the systems that hold its pointer, so it is destroyed after them.
    auto renderer =
        Renderer::Create({.width = 1280, .height = 720, .mode = RendererMode::Headless});
    if (!renderer) {
        // Leaves before the scene is built, so a machine without such a renderer reports an error
        // instead of a time.
        state.SkipWithError("no headless renderer");
        return;
    }
    InterfaceSystems systems(engine, renderer.get());
    BuildScene();
    engine.Step(1.0 / 60);
    for (auto _ : state) engine.Step(1.0 / 60);
}
BENCHMARK(BM_InterfaceFrameDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
