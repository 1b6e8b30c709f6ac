/*
 * Keeps a tab group and the store's current language in step both ways. A tab's index change goes
 * through OnSelectLanguage to the store, and a store change returns through OnPreLanguageChanged
 * as a position for ShowLanguage.
 */
#include "lib/localize/language_selector.h"

#include <algorithm>

#include "lib/localize/localization.h"

namespace VelkStandardExt::Localize {

MIRELUNE_REGISTER(LanguageSelector, "LanguageSelector", platform::Behaviour,
                  t.Field("languageSelector", &LanguageSelector::languageSelector);
                  t.Operation("OnSelectLanguage", &LanguageSelector::OnSelectLanguage);)

void LanguageSelector::OnEnable() {
    Localization& store = Localization::Instance();
    languageListener_ = store.OnPreLanguageChanged.AddListener(
        [this](LanguageCode language) { OnPreLanguageChanged(language); });
    auto* group = languageSelector.get();
    if (!group) return;
    // The tab is placed before the index listener is added, so this first move is not heard as a
    // pick.
    ShowLanguage(store.CurrentLanguageIndex());
    // OnDisable must unsubscribe from this same group even if the public languageSelector field
    // has been changed since.
    listenedGroup_ = languageSelector;
    indexListener_ =
        group->onIndexChanged.AddListener([this](int index) { OnSelectLanguage(index); });
}

void LanguageSelector::OnDisable() {
    Localization::Instance().OnPreLanguageChanged.RemoveListener(languageListener_);
    if (auto* group = listenedGroup_.get()) group->onIndexChanged.RemoveListener(indexListener_);
    listenedGroup_ = {};
    languageListener_ = indexListener_ = 0;
}

void LanguageSelector::OnSelectLanguage(int index) {
    if (showing_) return;
    Localization::Instance().SetCurrentLanguageIndex(index);
}

void LanguageSelector::OnPreLanguageChanged(LanguageCode language) {
    const auto& languages = Localization::Languages();
    const auto found = std::find(languages.begin(), languages.end(), language);
    // A language the store does not list becomes -1, which leaves no tab selected.
    ShowLanguage(found == languages.end() ? -1 : static_cast<int>(found - languages.begin()));
}

// The group raises its index change while the tab moves; passing that on would set the
// language again from inside its own change and raise both change events twice.
void LanguageSelector::ShowLanguage(int position) {
    auto* group = languageSelector.get();
    if (!group) return;
    group->StartIndex = position;
    if (position == group->Index()) return;
    showing_ = true;
    group->SetIndex(position);
    showing_ = false;
}

}  // namespace VelkStandardExt::Localize
