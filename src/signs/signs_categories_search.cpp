/*
 * Finds signs by name while the user types and lists them as rows, or lists the signs the user has
 * kept. A change in the text field starts a coroutine that clears the old rows, looks the query up
 * in an index of names and adds the matches in batches over several frames. The index is built on
 * demand and dropped when the panel is enabled. Matches point into it, so a running search has to
 * be stopped before the index can be rebuilt. Opening a result is passed to the viewer, category
 * first and sign one frame later.
 */
#include "signs/signs_categories_search.h"

#include <algorithm>

#include "accounts/app_controller_network.h"
#include "lib/arabic/text_helpers.h"
#include "lib/localize/localization.h"
#include "lib/localize/universal_text.h"
#include "platform/text_utf8.h"
#include "platform/white_space.h"
#include "signs/catalogue_names.h"
#include "signs/list_rows.h"
#include "signs/sign_favourite_button.h"
#include "signs/signs_search_item.h"
#include "signs/videos_locations.h"

using VelkStandardExt::Localize::Localization;

SignsCategoriesSearch* SignsCategoriesSearch::Instance = nullptr;

MIRELUNE_REGISTER(SignsCategoriesSearch, "SignsCategoriesSearch", platform::Behaviour,
                  t.Field("SearchInputText", &SignsCategoriesSearch::SearchInputText);
                  t.Field("itemHeight", &SignsCategoriesSearch::itemHeight);
                  t.Field("itemsRoot", &SignsCategoriesSearch::itemsRoot);
                  t.Field("itemTemplate", &SignsCategoriesSearch::itemTemplate);
                  t.Field("firstRows", &SignsCategoriesSearch::firstRows);
                  t.Field("rowsPerFrame", &SignsCategoriesSearch::rowsPerFrame);
                  t.Field("scrollview", &SignsCategoriesSearch::scrollview);
                  t.Field("signsTabGroup", &SignsCategoriesSearch::signsTabGroup);
                  t.Field("categoriesTabGroup", &SignsCategoriesSearch::categoriesTabGroup);
                  t.Field("viewer", &SignsCategoriesSearch::viewer);
                  t.Field("emptyNote", &SignsCategoriesSearch::emptyNote);
                  t.Operation("ResetSearch", &SignsCategoriesSearch::ResetSearch);
                  t.Operation("OnEditChanged", &SignsCategoriesSearch::OnEditChanged);
                  t.Operation("ShowFavourites", &SignsCategoriesSearch::ShowFavourites);)

namespace {

// Below this many characters a query finds nothing.
constexpr size_t kShortestQuery = 2;

// Takes its arguments by value because it outlives the call that starts it. The viewer may be gone
// after the wait, hence the check.
platform::Task SelectSignNextFrame(platform::Ref<platform::SceneObject> viewer, int sign) {
    co_await platform::NextFrame{};
    if (viewer) (void)viewer->SendMessage("questionIndex", sign);
}

}  // namespace

void SignsCategoriesSearch::Awake() { Instance = this; }

void SignsCategoriesSearch::OnDestroy() {
    // If another panel has taken over Instance since, destroying this one must leave it alone.
    if (Instance == this) Instance = nullptr;
}

void SignsCategoriesSearch::OnEnable() {
    indexed_ = false;  // the user or the courses may have changed while the panel was away
    if (SearchInputText)
        editListener_ = SearchInputText->onValueChanged.AddListener(
            [this](const std::string& text) { OnEditChanged(text); });
}

void SignsCategoriesSearch::OnDisable() {
    // Pairs with OnEnable: without it each reopening would add another listener, and one keystroke
    // would start several searches.
    if (SearchInputText) SearchInputText->onValueChanged.RemoveListener(editListener_);
}

void SignsCategoriesSearch::OnEditChanged(const std::string& text) {
    // The old search goes first, as its matches point into names the new one may rebuild, and it
    // would go on adding rows to the new list.
    StopCoroutine(iSearching);
    iSearching = {};
    iSearching = StartCoroutine(MakeCategoryList(text));
}

// The search is stopped before the rows are cleared, or it could add more afterwards. The field is
// emptied without notifying, which would otherwise start a new search.
void SignsCategoriesSearch::ResetSearch() {
    StopCoroutine(iSearching);
    iSearching = {};
    if (SearchInputText) SearchInputText->SetTextWithoutNotify("");
    ClearResults();
    Note("");
    filled = false;
}

void SignsCategoriesSearch::Note(const char* key) {
    if (!emptyNote) return;
    emptyNote->SetText(*key ? Localization::GetString(key, emptyNote->gameObject()) : "");
}

void SignsCategoriesSearch::ClearResults() {
    if (!itemsRoot) return;
    list_rows::Clear(itemsRoot->gameObject());
    list_rows::SetHeight(itemsRoot->gameObject(), 0);
}

void SignsCategoriesSearch::IndexNames() {
    const auto& subjects = VideosLocations::VisibleSubjects();
    const auto language = Localization::Instance().CurrentLanguage();
    // The list is compared by address, not by content.
    if (indexed_ && language == indexedLanguage_ && indexedSubjects_ == &subjects) return;
    names_.clear();
    auto* network = AppControllerNetwork::instance;
    for (size_t i = 0; i < subjects.size(); ++i) {
        // Without a network controller no subject is left out.
        if (network && !network->ValidCourseIndex(subjects[i].englishCategory)) continue;
        for (size_t j = 0; j < subjects[i].videos.size(); ++j) {
            std::vector<std::string> names =
                catalogue_names::SearchableInEveryLanguage(subjects[i].videos[j].text);
            std::vector<SearchKey> keys;
            keys.reserve(names.size());
            for (const std::string& name : names) keys.push_back(MakeSearchKey(name));
            // The positions count the skipped subjects too, because ShowFavourites uses them to
            // index the full list. The front name is the one shown and must stay in step with the
            // front key.
            names_.push_back({static_cast<int>(i), static_cast<int>(j), std::move(names.front()),
                              std::move(keys)});
        }
    }
    indexed_ = true;
    indexedLanguage_ = language;
    indexedSubjects_ = &subjects;
}

std::vector<SignsCategoriesSearch::Match> SignsCategoriesSearch::Find(const std::string& text) {
    std::vector<Match> found;
    const std::string query = platform::TrimWhiteSpace(text);
    // Counts characters, not bytes: a single Arabic letter takes two bytes in UTF-8 and would
    // otherwise pass as a query of two.
    if (platform::DecodeUtf8(query).size() < kShortestQuery) return found;
    IndexNames();
    const SearchKey key = MakeSearchKey(query);
    std::vector<Match> elsewhere;  // matched only in another language
    for (const Entry& entry : names_) {
        const Match match{entry.itemCat, entry.itemIndex, &entry.name};
        // Matches in the front name come first in the result; the other names are tried only when
        // it fails, and the break below keeps a sign from being listed twice.
        if (SearchKeyContains(entry.keys.front(), key)) {
            found.push_back(match);
            continue;
        }
        for (size_t k = 1; k < entry.keys.size(); ++k)
            if (SearchKeyContains(entry.keys[k], key)) {
                elsewhere.push_back(match);
                break;
            }
    }
    found.insert(found.end(), elsewhere.begin(), elsewhere.end());
    return found;
}

// Needs itemsRoot, which the callers check. The position is taken after the row is added: with a
// height of 50 the third row has position 2 and the list becomes 150 high.
void SignsCategoriesSearch::AddResult(const Match& match) {
    platform::SceneObject& root = itemsRoot->gameObject();
    platform::SceneObject* row = list_rows::Add(itemTemplate, root);
    if (!row) return;
    const int position = list_rows::Count(root) - 1;
    row->SetName("Result - " + std::to_string(position + 1));
    list_rows::PlaceDown(*row, position, itemHeight);
    if (auto* item = row->GetComponent<SignsSearchItem>()) {
        if (platform::Text* label = item->ItemName.get()) {
            // A UniversalText gets the name as written; any other label gets it already shaped.
            const bool shapes = dynamic_cast<VelkStandardExt::Arabize::UniversalText*>(label);
            label->SetText(shapes ? *match.name : VelkStandardExt::UTILES::ToArabic(*match.name));
        }
        item->itemCat = match.itemCat;
        item->itemIndex = match.itemIndex;
        // Comes after both indexes are set, since the button's state depends on which sign the row
        // stands for.
        item->UpdateButton();
    }
    list_rows::SetHeight(root, itemHeight * static_cast<float>(position + 1));
}

// The text is a copy, because the coroutine lives on after the caller's string is gone.
platform::Task SignsCategoriesSearch::MakeCategoryList(std::string text) {
    ClearResults();
    filled = false;
    const std::vector<Match> found = Find(text);
    size_t shown = 0;
    auto showUpTo = [&](size_t count) {
        // Checks itemsRoot for every row, as it may be destroyed during a wait. A row that could
        // not be made still counts as shown, so the loop ends.
        for (; itemsRoot && shown < found.size() && shown < count; ++shown) AddResult(found[shown]);
    };
    showUpTo(static_cast<size_t>(std::max(firstRows, 1)));
    const bool searched =
        platform::DecodeUtf8(platform::TrimWhiteSpace(text)).size() >= kShortestQuery;
    Note(searched && found.empty() ? "No sign has this name" : "");
    if (scrollview) scrollview->SetVerticalNormalizedPosition(1);
    while (itemsRoot && shown < found.size()) {
        co_await platform::NextFrame{};
        // At least one row is tried per frame, even with a setting of zero or less, so the loop
        // always advances. With 7 matches, 2 first and 3 per frame, it stops at 2, 5 and 7.
        showUpTo(shown + static_cast<size_t>(std::max(rowsPerFrame, 1)));
    }
    filled = true;
    co_await platform::EndOfFrame{};
    // Runs only after a wait, so it cannot come before OnEditChanged has stored the handle.
    iSearching = {};
}

void SignsCategoriesSearch::ShowFavourites() {
    // Also stops a running search, whose matches would be left pointing at old names if IndexNames
    // rebuilds.
    ResetSearch();
    if (!itemsRoot) return;
    IndexNames();
    const SignFavourites& kept = CurrentUserFavourites();
    const auto& subjects = VideosLocations::VisibleSubjects();
    int shown = 0;
    // Going through the index gives catalogue order and leaves out kept signs whose subject is not
    // in the courses.
    for (const Entry& entry : names_)
        if (kept.Contains(subjects[entry.itemCat].videos[entry.itemIndex].resourcePath)) {
            AddResult({entry.itemCat, entry.itemIndex, &entry.name});
            ++shown;
        }
    Note(shown == 0 ? "No signs kept yet" : "");
    filled = true;
}

// False when either group is missing, so no result then counts as playing.
bool SignsCategoriesSearch::IsShowing(int itemCat, int itemIndex) const {
    return categoriesTabGroup && signsTabGroup && categoriesTabGroup->Index() == itemCat &&
           signsTabGroup->Index() == itemIndex;
}

void SignsCategoriesSearch::Open(int itemCat, int itemIndex) {
    if (!viewer) return;
    (void)viewer->SendMessage("categoryIndex", itemCat);
    // Runs on the viewer rather than on this panel, so the sign is still selected if the panel is
    // switched off meanwhile.
    if (auto* host = viewer->GetComponent<platform::Behaviour>())
        host->StartCoroutine(
            SelectSignNextFrame(platform::Ref<platform::SceneObject>(viewer.get()), itemIndex));
}
