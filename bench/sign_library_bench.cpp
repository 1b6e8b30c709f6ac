// A search keystroke over a catalogue of 5,000 signs with its result rows, and the strip of
// a 200-sign category, in the headless scene tree with the shipped row templates.
#include <benchmark/benchmark.h>

#include "lib/hud/tab_buttons_group.h"
#include "lib/localize/localization.h"
#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/input_field.h"
#include "platform/layout_rect.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene_object.h"
#include "signs/signs_categories_search.h"
#include "signs/signs_list.h"
#include "signs/videos_locations.h"

namespace {

using platform::SceneObject;
using VelkStandardExt::HUD::TabButtonsGroup;
using VelkStandardExt::Localize::LanguageCode;
using VelkStandardExt::Localize::Localization;

// Arabic digits spelt with letters, so that every name is distinct Arabic text.
std::string ArabicNumber(int n) {
    static const char* const letters[] = {"ا", "ب", "ت", "ث", "ج", "ح", "خ", "د", "ذ", "ر"};
    std::string out = "إشارة ";
    // Digits keep their reading order: 123 takes the letters at 1, 2 and 3, which are the last
    // three letters of the first Arabic query below.
    for (char c : std::to_string(n)) out += letters[c - '0'];
    return out;
}

// A complete scene around a made-up catalogue of subjectCount times signsEach signs. The
// constructor also sets process-wide state, the Localization instance and the subjects source,
// which the destructor takes back, so two of these must not live at once. subjects is declared
// before engine and therefore outlives it on destruction.
struct Library {
    std::vector<VideosSubject> subjects;
    platform::Engine engine;
    SceneObject* root = nullptr;
    TabButtonsGroup* categories = nullptr;
    TabButtonsGroup* signs = nullptr;
    SignsCategoriesSearch* search = nullptr;
    SignsList* strip = nullptr;

    Library(int subjectCount, int signsEach) {
        platform::Log::SetQuiet(true);
        (void)platform::Resources::Init();
        std::vector<VelkStandardExt::Localize::LocalizationItem> items;
        for (int i = 0; i < subjectCount; ++i) {
            VideosSubject subject{"", "فئة", "Numbers", "", "", "", {}};
            for (int j = 0; j < signsEach; ++j) {
                // Numbers run on through the subjects: with 100 signs each, sign 23 of subject 1
                // is 123.
                const int n = i * signsEach + j;
                std::string arabic = ArabicNumber(n);
                items.push_back(
                    {"Sign " + std::to_string(n), {"Sign " + std::to_string(n), arabic}, ""});
                subject.videos.push_back({"", arabic, "clips/" + std::to_string(n), ""});
            }
            subjects.push_back(std::move(subject));
        }
        auto store = std::make_unique<Localization>(
            std::vector<LanguageCode>{LanguageCode::EN, LanguageCode::AR}, std::move(items));
        // The language is set before the store is handed over, as the move below leaves this
        // pointer empty.
        store->SetCurrentLanguage(LanguageCode::EN);
        Localization::SetInstanceForTests(std::move(store));
        // The lambda refers to this object's own subjects, so the source has to be withdrawn
        // before the object goes.
        VideosLocations::SetVisibleSubjectsSource([this]() -> const auto& { return subjects; });

        platform::Canvas::SetScreenSize({1280, 720});
        root = SceneObject::Create("Canvas");
        root->AddComponent<platform::Canvas>();
        // The tree stays inactive until the references below are set, so that activating it finds
        // the components fully wired.
        root->SetActive(false);
        categories = SceneObject::Create("Categories", root)->AddComponent<TabButtonsGroup>();
        auto* signRect = SceneObject::Create("Signs", root)->AddComponent<platform::LayoutRect>();
        signs = signRect->gameObject().AddComponent<TabButtonsGroup>();
        auto* results = SceneObject::Create("Results", root)->AddComponent<platform::LayoutRect>();
        auto* field = SceneObject::Create("Field", root)->AddComponent<platform::InputField>();
        search = root->AddComponent<SignsCategoriesSearch>();
        search->SearchInputText.Reset(field);
        search->itemsRoot.Reset(results);
        search->itemTemplate = "Item - SignSearch";
        search->signsTabGroup.Reset(signs);
        search->categoriesTabGroup.Reset(categories);
        strip = root->AddComponent<SignsList>();
        strip->signsListRoot.Reset(signs);
        strip->signItemTemplate = "Item - Sign";
        strip->categoriesGroup.Reset(categories);
        root->SetActive(true);
        categories->index = 0;
    }
    ~Library() {
        // Destroy only marks the tree; the flush removes it while the subjects source and the
        // Localization instance are still in place.
        SceneObject::Destroy(root);
        SceneObject::FlushDestroyed();
        VideosLocations::SetVisibleSubjectsSource({});
        Localization::SetInstanceForTests(nullptr);
    }
    // Replaced rows remain among the children, marked as destroyed, until FlushDestroyed runs. The
    // benchmarks count before that flush, so marked children are left out.
    size_t Rows(const SceneObject& parent) const {
        size_t n = 0;
        for (const auto& child : parent.children()) n += child->IsDestroyed() ? 0 : 1;
        return n;
    }
};

// Each iteration types the next of two queries, so every keystroke changes the results.
void BM_SearchKeystroke(benchmark::State& state, LanguageCode language, const char* first,
                        const char* second) {
    Library library(50, 100);
    Localization::Instance().SetCurrentLanguage(language);
    // Comes after the language is chosen and before the loop, so that one-time work of the first
    // search is not charged to the first measured keystroke.
    library.search->OnEditChanged("warm the name index up");
    bool flip = false;
    size_t rows = 0;
    for (auto _ : state) {
        // flip changes before it is tested, so the order is first, second, first.
        library.search->OnEditChanged((flip = !flip) ? first : second);
        rows = library.Rows(library.search->itemsRoot->gameObject());
        state.PauseTiming();
        // The old rows are removed with the timer stopped. Without the flush they would pile up
        // under the parent from one iteration to the next.
        SceneObject::FlushDestroyed();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
// Among signs 0 to 4999, eleven names begin with "Sign 123": 123 itself and 1230 to 1239.
BENCHMARK_CAPTURE(BM_SearchKeystroke, English_about_a_dozen_rows, LanguageCode::EN, "Sign 123",
                  "Sign 124")
    ->Unit(benchmark::kMillisecond);
// The query starts in the middle of the first word, so it is no prefix of a name; the same eleven
// signs contain it.
BENCHMARK_CAPTURE(BM_SearchKeystroke, Arabic_about_a_dozen_rows, LanguageCode::AR, "ارة بتث",
                  "ارة بتج")
    ->Unit(benchmark::kMillisecond);
// The highest sign is 4999, so neither number occurs and the time holds no building of rows.
BENCHMARK_CAPTURE(BM_SearchKeystroke, English_no_rows, LanguageCode::EN, "Sign 99999", "Sign 99998")
    ->Unit(benchmark::kMillisecond);

void BM_OpenCategoryOf200Signs(benchmark::State& state) {
    Library library(2, 200);
    size_t rows = 0;
    for (auto _ : state) {
        // Builds the whole strip anew on each pass, though the category stays the same.
        library.strip->MakeSignsList();
        rows = library.Rows(library.signs->gameObject());
        state.PauseTiming();
        SceneObject::FlushDestroyed();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
// The broadest query: every sign of the catalogue is a row.
BENCHMARK_CAPTURE(BM_SearchKeystroke, English_every_sign, LanguageCode::EN, "Sign", "sign")
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_OpenCategoryOf200Signs)->Unit(benchmark::kMillisecond);

}  // namespace
