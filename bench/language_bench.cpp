// A screen of 20 localized labels: a change of language that re-lays them all out and draws
// the frame at 1280 × 720, and a frame of unchanged labels in Arabic against the same frame
// in English (an unchanged label costs no shaping and no line breaking).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/localize/font_localizer.h"
#include "lib/localize/localization.h"
#include "lib/localize/ui_text_localizer.h"
#include "lib/localize/universal_text.h"
#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/interface_systems.h"
#include "platform/layout_rect.h"
#include "platform/renderer.h"
#include "platform/scene_object.h"
#include "platform/text_utf8.h"

using namespace VelkStandardExt;
using L = Localize::LanguageCode;

namespace {

// Twenty labels are tied to process-wide Localization and FontLocalizer instances, which
// LabelScreen installs on construction and removes on destruction. A benchmark switches the
// language through the store, and the next engine step brings the labels up to date. The change
// benchmark times that switch together with its step, while the unchanged-frame ones do both
// before the loop and time only the steps that follow. Since the instances are global, only one
// LabelScreen may exist at a time.
constexpr int kLabels = 20;
constexpr const char* kNoto = "/usr/share/fonts/truetype/noto/";

// Sentences of interface length, different for every label.
std::string ArabicSentence(int i) {
    static const char* const words[] = {"اختر",  "الإجابة", "الصحيحة", "قبل",     "انتهاء",
                                        "الوقت", "شاهد",    "فيديو",   "الإشارة", "ثم"};
    std::string text;
    // Takes 5 to 7 words, starting at word i and moving on by 3. As 3 and 10 share no factor, no
    // word repeats within a sentence: i = 4 takes words 4, 7, 0, 3, 6 and 9.
    for (int w = 0; w < 5 + i % 3; ++w) text += std::string(w ? " " : "") + words[(i + w * 3) % 10];
    return text + " " + std::to_string(i);
}

struct LabelScreen {
    // Not owned: the store belongs to the global instance and is valid until the destructor clears
    // it.
    Localize::Localization* store = nullptr;
    std::unique_ptr<platform::Engine> engine;
    // Stays null when drawing is off or the renderer cannot be created.
    std::unique_ptr<platform::Renderer> renderer;
    std::unique_ptr<platform::InterfaceSystems> systems;

    explicit LabelScreen(bool draw = true) {
        std::vector<Localize::LocalizationItem> items;
        for (int i = 0; i < kLabels; ++i) {
            // As many characters as the Arabic text, so both frames draw as many glyphs.
            const std::string arabic = ArabicSentence(i);
            // The number comes first so that the keys stay distinct after the cut below.
            std::string key = std::to_string(i) +
                              " Watch the sign video, then choose the answer "
                              "before the time runs out";
            // Counts code points, since Arabic letters take two bytes each in UTF-8. Label 0 has
            // 26 characters in Arabic, so its key becomes "0 Watch the sign video, th".
            key.resize(platform::DecodeUtf8(arabic).size());
            // One text per language, with the Arabic in the second place, where the font list
            // below also has its Arabic font.
            items.push_back({key, {key, arabic, key, key, key}, ""});
        }
        auto owned = std::make_unique<Localize::Localization>(
            Localize::Localization::DefaultLanguages(), std::move(items));
        // Taken before the move, which leaves `owned` empty.
        store = owned.get();
        Localize::Localization::SetInstanceForTests(std::move(owned));
        Localize::FontLocalizer families;
        const std::string latin = std::string(kNoto) + "NotoSans-Regular.ttf";
        families.fonts = {{"Sans",
                           {latin, std::string(kNoto) + "NotoSansArabic-Regular.ttf",
                            std::string(kNoto) + "NotoNaskhArabic-Regular.ttf",
                            std::string(kNoto) + "NotoSansDevanagari-Regular.ttf", latin}}};
        // Texts and fonts are both installed before any label exists, so the localizers find them
        // from the start.
        Localize::FontLocalizer::SetInstanceForTests(families);

        engine = std::make_unique<platform::Engine>();
        if (draw)
            renderer = platform::Renderer::Create(
                {.width = 1280, .height = 720, .mode = platform::RendererMode::Headless});
        systems = std::make_unique<platform::InterfaceSystems>(*engine, renderer.get());
        auto* canvas = platform::SceneObject::Create("Canvas");
        canvas->AddComponent<platform::Canvas>();
        for (int i = 0; i < kLabels; ++i) {
            auto* label = platform::SceneObject::Create("Label", canvas);
            auto* r = label->AddComponent<platform::LayoutRect>();
            // Two columns at x -310 and 310, with rows 64 apart: label 19 sits at 310, -276.
            r->anchoredPosition = {static_cast<float>(i % 2) * 620 - 310,
                                   300 - static_cast<float>(i / 2) * 64};
            r->sizeDelta = {300, 60};
            auto* text = label->AddComponent<Arabize::UniversalText>();
            // The label starts with its item's key as text, set before the UITextLocalizer is
            // added.
            text->text = store->Items()[static_cast<std::size_t>(i)].Key;
            text->fontSize = 20;
            text->alignment = platform::TextAnchor::MiddleLeft;
            label->AddComponent<Localize::UITextLocalizer>();
        }
        // Finishes the first layout, so it falls in no benchmark's timing.
        engine->Step(1.0 / 60);
    }
    // The order matters: the systems refer to the engine and the renderer, so they go first, then
    // the engine. Members are otherwise destroyed only after this body, which would leave the
    // engine and its labels alive once the global texts and fonts were gone.
    ~LabelScreen() {
        systems.reset();
        engine.reset();
        Localize::Localization::SetInstanceForTests(nullptr);
        Localize::FontLocalizer::SetInstanceForTests(std::nullopt);
    }
};

void BM_LanguageChangeToArabicWithDrawing(benchmark::State& state) {
    LabelScreen screen;
    if (!screen.renderer) return state.SkipWithError("no headless renderer");
    for (auto _ : state) {
        screen.store->SetCurrentLanguage(L::AR);
        screen.engine->Step(1.0 / 60);
        state.PauseTiming();
        // Back to English with the clock stopped, including the step that applies it. Otherwise
        // each later round would set Arabic while it was already current and time an unchanged
        // frame.
        screen.store->SetCurrentLanguage(L::EN);
        screen.engine->Step(1.0 / 60);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LanguageChangeToArabicWithDrawing)->Unit(benchmark::kMillisecond);

void UnchangedFrame(benchmark::State& state, L language, bool draw) {
    LabelScreen screen(draw);
    // A missing renderer is an error only when drawing was asked for.
    if (draw && !screen.renderer) return state.SkipWithError("no headless renderer");
    screen.store->SetCurrentLanguage(language);
    // Absorbs the language change, so the loop sees only labels that stay the same.
    screen.engine->Step(1.0 / 60);
    for (auto _ : state) screen.engine->Step(1.0 / 60);
}

// With drawing, and without it, where the labels' own work is most of the frame.
void BM_UnchangedFrameEnglish(benchmark::State& state) { UnchangedFrame(state, L::EN, true); }
void BM_UnchangedFrameArabic(benchmark::State& state) { UnchangedFrame(state, L::AR, true); }
void BM_UnchangedFrameEnglishNoDrawing(benchmark::State& state) {
    UnchangedFrame(state, L::EN, false);
}
void BM_UnchangedFrameArabicNoDrawing(benchmark::State& state) {
    UnchangedFrame(state, L::AR, false);
}
BENCHMARK(BM_UnchangedFrameEnglish)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnchangedFrameArabic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnchangedFrameEnglishNoDrawing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnchangedFrameArabicNoDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
