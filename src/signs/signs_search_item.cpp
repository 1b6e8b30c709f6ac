/*
 * Lets a result row open its sign through the search panel, reached by its static Instance, and
 * disables the button of the sign already on show.
 */
#include "signs/signs_search_item.h"

#include "lib/utils/ui_util.h"
#include "signs/signs_categories_search.h"

MIRELUNE_REGISTER(SignsSearchItem, "SignsSearchItem", platform::Behaviour,
                  t.Field("ItemName", &SignsSearchItem::ItemName);
                  t.Field("itemCat", &SignsSearchItem::itemCat);
                  t.Field("itemIndex", &SignsSearchItem::itemIndex);
                  t.Field("ItemBtn", &SignsSearchItem::ItemBtn);
                  t.Operation("OnClick", &SignsSearchItem::OnClick);)

void SignsSearchItem::Awake() {
    // Added in Awake, which runs once, so enabling the row again does not add a second listener.
    if (ItemBtn) ItemBtn->onClick.AddListener([this] { OnClick(); });
}

void SignsSearchItem::OnEnable() { UpdateButton(); }

void SignsSearchItem::UpdateButton() {
    SignsCategoriesSearch* search = SignsCategoriesSearch::Instance;
    // Without a panel to ask, the button keeps its present state.
    if (ItemBtn && search) ItemBtn->SetInteractable(!search->IsShowing(itemCat, itemIndex));
}

void SignsSearchItem::OnClick() {
    SignsCategoriesSearch* search = SignsCategoriesSearch::Instance;
    if (!search) return;
    search->Open(itemCat, itemIndex);
    VelkStandardExt::UIUtil::SetFadeEnable(search->gameObject(), false);
}
