// The sign search panel: a text field and the signs whose names contain what was typed, in
// any language of the table: those that match as shown in the current language first, then
// those that match in another language, each group in catalogue order. A result opens its
// sign in the viewer.
#pragma once

#include <string>
#include <vector>

#include "lib/hud/tab_buttons_group.h"
#include "lib/localize/language_code.h"
#include "platform/behaviour.h"
#include "platform/input_field.h"
#include "platform/layout_rect.h"
#include "platform/scroll_view.h"
#include "platform/text.h"
#include "signs/sign_name_match.h"

class SignsCategoriesSearch : public platform::Behaviour {
    MIRELUNE_COMPONENT(SignsCategoriesSearch)
  public:
    static SignsCategoriesSearch* Instance;

    platform::Ref<platform::InputField> SearchInputText;
    float itemHeight = 30;
    platform::Ref<platform::LayoutRect> itemsRoot;
    std::string itemTemplate;  // a row with a SignsSearchItem
    bool filled = false;
    // A query that matches many signs shows its first rows at once and the rest a batch
    // each frame, so a keystroke stays quick whatever it matches.
    int firstRows = 30;
    int rowsPerFrame = 100;
    platform::Ref<platform::ScrollView> scrollview;
    // The viewer's selections, and the viewer itself, which opens a result.
    platform::Ref<VelkStandardExt::HUD::TabButtonsGroup> signsTabGroup;
    platform::Ref<VelkStandardExt::HUD::TabButtonsGroup> categoriesTabGroup;
    platform::Ref<platform::SceneObject> viewer;
    // Says why the list is empty after a search or "My signs" (optional).
    platform::Ref<platform::Text> emptyNote;

    void OnEditChanged(const std::string& text);
    void ResetSearch();
    // Lists the user's kept signs ("My signs") in catalogue order, in place of a query.
    void ShowFavourites();
    platform::Task MakeCategoryList(std::string text);
    bool searching() const { return static_cast<bool>(iSearching); }

    // The results of a query, as (subject, sign) pairs in the order above.
    struct Match {
        int itemCat, itemIndex;
        const std::string* name;
    };
    std::vector<Match> Find(const std::string& query);

    bool IsShowing(int itemCat, int itemIndex) const;
    // Selects the subject now and its sign on the next frame, once the strip is rebuilt.
    void Open(int itemCat, int itemIndex);

  protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Entry {
        int itemCat, itemIndex;
        std::string name;             // as shown, in the current language
        std::vector<SearchKey> keys;  // the shown name's first, then the other languages'
    };
    void IndexNames();
    void ClearResults();
    void AddResult(const Match& match);
    // An empty key clears the note.
    void Note(const char* key);

    platform::CoroutineHandle iSearching;
    platform::ListenerId editListener_ = 0;
    std::vector<Entry> names_;
    VelkStandardExt::Localize::LanguageCode indexedLanguage_{};
    const void* indexedSubjects_ = nullptr;
    bool indexed_ = false;
};
