/*
 * Shows whether the selected sign is in the user's list and lets a click change that. A click
 * alters and saves the list; Update compares sign, state and language with what was last drawn and
 * sets the label only on a difference. The list is one static object shared by the callers of
 * CurrentUserFavourites.
 */
#include "signs/sign_favourite_button.h"

#include <memory>

#include "accounts/users.h"
#include "lib/localize/localization.h"
#include "platform/log.h"
#include "signs/videos_locations.h"

MIRELUNE_REGISTER(SignFavouriteButton, "SignFavouriteButton", platform::Behaviour,
                  t.Field("button", &SignFavouriteButton::button);
                  t.Field("label", &SignFavouriteButton::label);
                  t.Field("categoriesGroup", &SignFavouriteButton::categoriesGroup);
                  t.Field("signsGroup", &SignFavouriteButton::signsGroup);
                  t.Operation("Toggle", &SignFavouriteButton::Toggle);)

SignFavourites& CurrentUserFavourites() {
    static std::unique_ptr<SignFavourites> loaded;
    std::string id;
    if (SignFavourites::currentUser)
        if (auto user = SignFavourites::currentUser()) id = user->id;
    // Replacing the list destroys the old one, so callers fetch the reference anew instead of
    // keeping it across a change of user.
    if (!loaded || loaded->userId() != id)
        loaded = std::make_unique<SignFavourites>(SignFavourites::Load(id));
    return *loaded;
}

void SignFavouriteButton::Awake() {
    if (button) button->onClick.AddListener([this] { Toggle(); });
}

std::string SignFavouriteButton::currentSign() const {
    // The groups' indices are used as positions in this list, so their buttons must follow its
    // order.
    const auto& subjects = VideosLocations::VisibleSubjects();
    const int i = categoriesGroup ? categoriesGroup->Index() : -1;
    const int j = signsGroup ? signsGroup->Index() : -1;
    // Checked before j, whose bound is read from subjects[i]. A missing group counts as −1 and
    // ends here or below.
    if (i < 0 || i >= static_cast<int>(subjects.size())) return {};
    if (j < 0 || j >= static_cast<int>(subjects[i].videos.size())) return {};
    return subjects[i].videos[j].resourcePath;
}

void SignFavouriteButton::Toggle() {
    const std::string path = currentSign();
    if (path.empty()) return;
    SignFavourites& favourites = CurrentUserFavourites();
    favourites.Toggle(path);
    // A failed save is only logged; the change stays in memory and the label shows it.
    if (auto saved = favourites.Save(); !saved) platform::Log::Error(saved.error());
    drawn_ = false;
}

void SignFavouriteButton::Update() {
    const std::string path = currentSign();
    const bool kept = !path.empty() && CurrentUserFavourites().Contains(path);
    if (button) button->SetInteractable(!path.empty());
    // The label is set here, so it follows a change of language here too.
    const auto language = VelkStandardExt::Localize::Localization::Instance().CurrentLanguage();
    // An empty path that is not kept equals the initial shown values; without drawn_ the first
    // label might never be set.
    if (drawn_ && path == shownPath_ && kept == shownKept_ && language == shownLanguage_) return;
    shownPath_ = path;
    shownKept_ = kept;
    shownLanguage_ = language;
    drawn_ = true;
    if (label)
        label->SetText(VelkStandardExt::Localize::Localization::GetString(
            kept ? "In my signs" : "Add to my signs", label->gameObject()));
}
