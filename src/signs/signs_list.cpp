/*
 * Turns the category selected in categoriesGroup into a strip of sign buttons and steps backwards
 * through them. MakeSignsList starts a coroutine that empties the strip, builds the rows of the
 * selected subject and then sets the strip's selection. PreviousSign works on the same two
 * selections, so it has to move the category before the sign.
 */
#include "signs/signs_list.h"

#include "platform/reading_direction.h"
#include "signs/catalogue_names.h"
#include "signs/list_rows.h"
#include "signs/videos_locations.h"

MIRELUNE_REGISTER(SignsList, "SignsList", platform::Behaviour,
                  t.Field("signsListRoot", &SignsList::signsListRoot);
                  t.Field("signItemTemplate", &SignsList::signItemTemplate);
                  t.Field("scrollRect", &SignsList::scrollRect);
                  t.Field("itemWidth", &SignsList::itemWidth);
                  t.Field("categoriesGroup", &SignsList::categoriesGroup);
                  t.Operation("MakeSignsList", &SignsList::MakeSignsList);
                  t.Operation("PreviousSign", &SignsList::PreviousSign);)

const VideosSubject* SignsList::subject(int categoryIndex) const {
    // The result points into the visible subjects' vector, so use it at once and don't keep it
    // across a suspension.
    const auto& subjects = VideosLocations::VisibleSubjects();
    if (categoryIndex < 0 || categoryIndex >= static_cast<int>(subjects.size())) return nullptr;
    return &subjects[categoryIndex];
}

void SignsList::MakeSignsList() {
    StopCoroutine(building_);
    building_ = StartCoroutine(EmakeSignsList());
}

void SignsList::BuildRows(const VideosSubject& shown) {
    platform::SceneObject& root = signsListRoot->gameObject();
    for (size_t j = 0; j < shown.videos.size(); ++j) {
        platform::SceneObject* row = list_rows::Add(signItemTemplate, root);
        // A template that yields no row ends the build, leaving the rows made so far.
        if (!row) return;
        row->SetName("Sign Button - " + std::to_string(j + 1));
        list_rows::PlaceAcross(*row, static_cast<int>(j), itemWidth);
        if (platform::Text* label = list_rows::Label(*row))
            catalogue_names::Show(*label, shown.videos[j].text);
        // With itemWidth 30 and three rows in the root, the strip is 90 wide.
        list_rows::SetWidth(root, itemWidth * static_cast<float>(list_rows::Count(root)));
    }
}

platform::Task SignsList::EmakeSignsList() {
    if (!signsListRoot) co_return;
    list_rows::Clear(signsListRoot->gameObject());
    list_rows::SetWidth(signsListRoot->gameObject(), 0);
    // Without a group the index is -1, subject() gives null and the strip stays empty.
    const VideosSubject* shown = subject(categoriesGroup ? categoriesGroup->Index() : -1);
    if (shown) BuildRows(*shown);
    // The strip begins at the end where its first sign stands.
    if (scrollRect)
        scrollRect->SetHorizontalNormalizedPosition(
            platform::InterfaceDirection::RightToLeft() ? 1.f : 0.f);
    signsListRoot->SetIndex(-1);
    // A category picked starts with its first sign, so the player never stands empty; a
    // search result picks its own sign on the next frame.
    if (shown && !shown->videos.empty()) signsListRoot->SetIndex(0);
    co_await platform::EndOfFrame{};
    // The strip may have gone during the wait, so the reference is tested again.
    if (signsListRoot) signsListRoot->GetAllChildren();
}

void SignsList::PreviousSign() {
    if (!signsListRoot || !categoriesGroup) return;
    if (signsListRoot->Index() > 0) {
        signsListRoot->SetIndex(signsListRoot->Index() - 1);
        return;
    }
    const int category = categoriesGroup->Index();
    const VideosSubject* before = subject(category - 1);
    if (!before || before->videos.empty()) return;
    // The category goes first because a rebuild resets the sign selection. From sign 0 of category
    // 2, with five signs in category 1, this selects category 1 and then sign 4.
    categoriesGroup->SetIndex(category - 1);
    signsListRoot->SetIndex(static_cast<int>(before->videos.size()) - 1);
}
