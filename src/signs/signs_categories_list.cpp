/*
 * Fills the list of category buttons, scrolls it to the chosen category and writes the caption of
 * the current sign. Enabling the component starts a coroutine that makes a row for each visible
 * subject the courses allow, then lets the tab group collect the rows. Update measures the list
 * every frame into scrollMax, which the scrolling methods read, so a scroll uses the sizes of the
 * last measurement. The caption is looked up by video path and not through the rows, so it also
 * works for a subject the courses leave out.
 */
#include "signs/signs_categories_list.h"

#include <algorithm>

#include "accounts/app_controller_network.h"
#include "lib/arabic/text_helpers.h"
#include "lib/hud/tween_components.h"
#include "lib/localize/localization.h"
#include "signs/catalogue_names.h"
#include "signs/list_rows.h"
#include "signs/videos_locations.h"

using VelkStandardExt::Localize::LanguageCode;
using VelkStandardExt::Localize::Localization;

MIRELUNE_REGISTER(SignsCategoriesList, "SignsCategoriesList", platform::Behaviour,
                  t.Field("questionLabel", &SignsCategoriesList::questionLabel);
                  t.Field("itemHeight", &SignsCategoriesList::itemHeight);
                  t.Field("itemsRoot", &SignsCategoriesList::itemsRoot);
                  t.Field("categoryGroup", &SignsCategoriesList::categoryGroup);
                  t.Field("questionGroup", &SignsCategoriesList::questionGroup);
                  t.Field("categoryTemplate", &SignsCategoriesList::categoryTemplate);
                  t.Field("scrollview", &SignsCategoriesList::scrollview);
                  t.Field("videoSurface", &SignsCategoriesList::videoSurface);
                  t.Operation("MakeCategoryList", &SignsCategoriesList::MakeCategoryList);
                  t.Operation("SetItemIndex", &SignsCategoriesList::SetItemIndex);
                  t.Operation("onCategoryChanged", &SignsCategoriesList::onCategoryChanged);
                  t.Operation("_scrollToItem", &SignsCategoriesList::_scrollToItem);)

namespace {

// A visible subject may still be outside the courses when the list of visible subjects
// comes from somewhere that does not filter; without a course client everything shows.
bool CourseAllows(const VideosSubject& subject) {
    auto* network = AppControllerNetwork::instance;
    return !network || network->ValidCourseIndex(subject.englishCategory);
}

}  // namespace

void SignsCategoriesList::OnEnable() {
    // A build from an earlier enabling may still be waiting for the end of its frame; it is
    // stopped so that only one build works on the rows.
    StopCoroutine(building_);
    building_ = StartCoroutine(MakeCategoryList());
}

int SignsCategoriesList::itemsCount() const {
    platform::LayoutRect* content = scrollview ? scrollview->content.get() : nullptr;
    return content ? list_rows::Count(content->gameObject()) : 0;
}

platform::Task SignsCategoriesList::MakeCategoryList() {
    if (!itemsRoot) co_return;
    platform::SceneObject& root = itemsRoot->gameObject();
    // Old rows and the old height go first, so a rebuild that finds no allowed subject leaves an
    // empty list.
    list_rows::Clear(root);
    list_rows::SetHeight(root, 0);
    int position = 0;
    for (const VideosSubject& subject : VideosLocations::VisibleSubjects()) {
        if (!CourseAllows(subject)) continue;
        platform::SceneObject* row = list_rows::Add(categoryTemplate, root);
        // A row that cannot be made ends the loop, but the rows made so far stay and still reach
        // the tab group.
        if (!row) break;
        row->SetName("Category Button - " + subject.englishCategory);
        // `position` counts only the rows shown, so skipped subjects leave no gap. It is therefore
        // not an index into VisibleSubjects: with Colors as the only course, Colors is at 0.
        list_rows::PlaceDown(*row, position++, itemHeight);
        if (platform::Text* label = list_rows::Label(*row))
            catalogue_names::Show(*label, subject.category);
        list_rows::SetHeight(root, itemHeight * static_cast<float>(list_rows::Count(root)));
    }
    if (categoryGroup) {
        // The old selection is dropped before the new rows are collected, since its index belonged
        // to rows that are gone.
        categoryGroup->SetIndex(-1);
        categoryGroup->GetAllChildren();
    }
    co_await platform::EndOfFrame{};
    // Rows removed during a walk of the tree leave it only when the walk ends.
    if (categoryGroup) categoryGroup->GetAllChildren();
}

std::string SignsCategoriesList::Caption(const std::string& signName,
                                         const std::string& categoryName) {
    // Each name is shaped on its own, which keeps the brackets and the tab out of the shaping.
    return "(" + VelkStandardExt::UTILES::ToArabic(signName) + ") \t" +
           VelkStandardExt::UTILES::ToArabic(categoryName);
}

void SignsCategoriesList::SetItemIndex(const std::string& signVideoPath) {
    if (questionGroup) questionGroup->SetActive(true);
    std::string category, sign;
    (void)VideosLocations::GetSignInfo(signVideoPath, category, sign);  // not found: empty
    if (!questionLabel) return;
    // Catalogue names are Arabic already, so only the other languages need a translated name.
    if (Localization::Instance().CurrentLanguage() != LanguageCode::AR) {
        sign = catalogue_names::Display(sign, questionLabel->gameObject());
        category = catalogue_names::Display(category, questionLabel->gameObject());
    }
    questionLabel->SetText(Caption(sign, category));
    // `sign` is still unshaped here, because Caption shapes its own copy; a screen reader needs
    // the plain letters.
    if (platform::Graphic* surface = videoSurface.get()) surface->accessibleName = sign;
}

void SignsCategoriesList::onCategoryChanged(int itemIndex) { _scrollToItem(itemIndex); }

void SignsCategoriesList::_scrollToItem(int itemIndex) { _offsetTo(calculateScroll(itemIndex)); }

// Spreads the rows evenly over the scroll range: with three rows and a scrollMax of 20 they map to
// 0, 10 and 20.
float SignsCategoriesList::calculateScroll(int itemIndex) const {
    const int count = itemsCount();
    if (count <= 1) return 0;
    return scrollMax * static_cast<float>(itemIndex) / static_cast<float>(count - 1);
}

void SignsCategoriesList::_offsetTo(float offset) {
    platform::LayoutRect* content = scrollview ? scrollview->content.get() : nullptr;
    if (!content) return;
    platform::Vector2 to = content->anchoredPosition;
    // scrollMax is negative when the rows do not fill the view: one 50-high row in an 80-high view
    // gives -30. The inner max keeps the upper bound from falling below the lower one, for which
    // std::clamp is undefined. A negative index ends at 0.
    to.y = std::clamp(offset, 0.0f, std::max(scrollMax, 0.0f));
    auto* tween = TweenAnchoredPosition::Begin(content->gameObject(), 0.2f, to);
    tween->method = platform::EaseType::EaseInOut;
    scrollTweenLocalPosition.Reset(tween);
}

void SignsCategoriesList::UpdatePages() {
    // Without rows the last measurement stays as it is; calculateScroll does not use it then.
    if (!scrollview || itemsCount() == 0) return;
    // The viewport is optional; without one, the scroll view's own rectangle is the visible area.
    platform::LayoutRect* view =
        scrollview->viewport ? scrollview->viewport.get()
                             : scrollview->gameObject().GetComponent<platform::LayoutRect>();
    platform::LayoutRect* content = scrollview->content.get();
    viewHeight = view ? view->rect().height : 0;
    contentHeight = content ? content->rect().height : 0;
    scrollMax = contentHeight - viewHeight;
}

void SignsCategoriesList::Update() { UpdatePages(); }
