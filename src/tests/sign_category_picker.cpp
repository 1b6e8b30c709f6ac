/*
 * Fills the subject group with one button per visible subject and steps back through the signs of
 * the browsing list. The buttons are rebuilt each time the component is enabled, so their names
 * follow the language current at that moment. The position itself lives in the list, as a category
 * index and a question index, and this class only reads and sets them.
 */
#include "tests/sign_category_picker.h"

#include "lib/arabic/text_helpers.h"
#include "lib/localize/localization.h"
#include "platform/layout_rect.h"
#include "platform/log.h"
#include "platform/scene_loader.h"
#include "platform/text.h"
#include "signs/videos_locations.h"

using VelkStandardExt::HUD::TabButtonsGroup;
using VelkStandardExt::Localize::LanguageCode;
using VelkStandardExt::Localize::Localization;

MIRELUNE_REGISTER(SignCategoryPicker, "SignCategoryPicker", platform::Behaviour,
                  t.Field("list", &SignCategoryPicker::list);
                  t.Field("buttonTemplate", &SignCategoryPicker::buttonTemplate);
                  t.Field("spacing", &SignCategoryPicker::spacing);
                  t.Operation("MakeSignsList", &SignCategoryPicker::MakeSignsList);
                  t.Operation("PreviousSign", &SignCategoryPicker::PreviousSign);)

std::string SignCategoryPicker::DisplayName(const std::string& arabicName,
                                            const platform::SceneObject& label) {
    Localization& store = Localization::Instance();
    if (store.CurrentLanguage() == LanguageCode::AR)
        return VelkStandardExt::UTILES::ToArabic(arabicName);
    // A name without a key, or with an empty one, is shown in Arabic rather than left blank.
    const auto key = store.GetKeyFromArabic(arabicName);
    if (!key || key->empty()) return VelkStandardExt::UTILES::ToArabic(arabicName);
    return Localization::GetString(*key, label);
}

void SignCategoryPicker::OnEnable() { BuildButtons(); }

void SignCategoryPicker::BuildButtons() {
    platform::SceneObject* model = buttonTemplate.get();
    TabButtonsGroup* group = list ? list->categoriesGroup.get() : nullptr;
    if (!model || !group) return;
    platform::SceneObject& root = group->gameObject();
    // Old buttons go first, or each enabling would add another set. Counting down keeps the
    // remaining indices valid if a child leaves the list at once. A template placed inside the
    // group would be destroyed here too.
    for (size_t i = root.childCount(); i-- > 0;) platform::SceneObject::Destroy(root.GetChild(i));
    const auto* shape = model->GetComponent<platform::LayoutRect>();
    float y = shape ? shape->anchoredPosition.y : 0;
    for (const VideosSubject& subject : VideosLocations::VisibleSubjects()) {
        auto copy = platform::SceneLoader::Instantiate(*model, &root);
        if (!copy) {
            platform::Log::Error("SignCategoryPicker: " + copy.error());
            return;
        }
        (*copy)->SetName(model->name() + " - " + subject.englishCategory);
        (*copy)->SetActive(true);
        // With a template at y -10, height 40 and spacing 5, the buttons land at -10, -55 and
        // -100. Without a template rectangle they are not moved.
        if (auto* place = (*copy)->GetComponent<platform::LayoutRect>(); place && shape) {
            place->anchoredPosition.y = y;
            y -= shape->sizeDelta.y + spacing;
        }
        if (auto* label = (*copy)->GetComponentInChildren<platform::Text>())
            label->SetText(DisplayName(subject.category, label->gameObject()));
    }
    // The group learns its new buttons without announcing a selection of its own.
    group->GetAllChildren();
}

void SignCategoryPicker::MakeSignsList() {
    TabButtonsGroup* signs = list ? list->signsGroup.get() : nullptr;
    if (!signs) return;
    signs->SetIndex(-1);
    list->setQuestionIndex(0);
}

void SignCategoryPicker::PreviousSign() {
    if (!list) return;
    if (list->questionIndex() > 0) {
        list->setQuestionIndex(list->questionIndex() - 1);
        return;
    }
    if (list->categoryIndex() <= 0) return;
    // The category changes first so that signsCount() is read for the subject just entered: from
    // the first sign of category 2, a category 1 with five signs leads to question 4. At the first
    // sign of category 0 nothing happens.
    list->setCategoryIndex(list->categoryIndex() - 1);
    list->setQuestionIndex(list->signsCount() - 1);
}
