// The category list, the sign strip and the search, wired to the sign viewer as the sign
// screen wires them, over a small catalogue whose last subject the user's courses exclude.
#include <gtest/gtest.h>

#include "accounts/app_controller_network.h"
#include "lib/arabic/text_helpers.h"
#include "lib/localize/localization.h"
#include "lib/theme/style_theme.h"
#include "platform/accessible_name.h"
#include "platform/files.h"
#include "platform/input_field.h"
#include "platform/interface_test_scene.h"
#include "platform/raw_image.h"
#include "platform/resources.h"
#include "platform/temp_folder_test.h"
#include "signs/scroll_view_pager.h"
#include "signs/sign_favourite_button.h"
#include "signs/signs_categories_list.h"
#include "signs/signs_categories_search.h"
#include "signs/signs_list.h"
#include "signs/signs_search_item.h"
#include "signs/videos_locations.h"
#include "tests/movie_questions_list_new_gui.h"

namespace {

using platform::SceneObject;
using platform::testing::InterfaceScene;
using VelkStandardExt::HUD::TabButtonsGroup;
using VelkStandardExt::Localize::LanguageCode;
using VelkStandardExt::Localize::Localization;
using VelkStandardExt::Localize::LocalizationItem;

// Only the name and the resource path differ between the signs here. The name is what the search
// indexes and the labels translate, and the path is what captions and kept signs go by.
VideoContact Sign(const char* name, const char* path) { return {"", name, path, ""}; }

// The order matters: the index pairs in the tests are positions in this list, so {1, 2} is Colors,
// Blue. A subject or sign put in anywhere but at the end shifts the pairs the tests expect.
const std::vector<VideosSubject>& Subjects() {
    // Static, because the source set in SetUp hands out a reference to it. The address also stays
    // the same from call to call, and the search compares it to decide whether its index still
    // holds.
    static const std::vector<VideosSubject> subjects = {
        {"",
         "الأرقام",
         "Numbers",
         "",
         "",
         "",
         {Sign("واحد", "n/1"), Sign("اثنان", "n/2"), Sign("ثلاثة", "n/3")}},
        {"",
         "الألوان",
         "Colors",
         "",
         "",
         "",
         {Sign("أحمر", "c/red"), Sign("أخضر", "c/green"), Sign("أزرق", "c/blue"),
          Sign("برتقالي", "c/orange")}},  // the last one has no table entry
        {"", "الدول", "Countries", "", "", "", {Sign("مصر", "k/egypt")}},
    };
    return subjects;
}

// Builds the whole sign screen in code. The selection lives in two tab groups, one for categories
// and one for signs, which the category list, strip, viewer, pager and search share as needed, so
// a change made through one of them is seen by the others. Tests act on buttons, the text field or
// the viewer and then run frames before they look at rows built by coroutines.
struct Browser : testing::Test {
    InterfaceScene ui;
    AppControllerNetwork* network = nullptr;
    SceneObject* card = nullptr;
    SignsCategoriesList* categories = nullptr;
    TabButtonsGroup* categoryGroup = nullptr;
    TabButtonsGroup* signGroup = nullptr;
    SignsList* strip = nullptr;
    ScrollViewPager* pager = nullptr;
    MovieQuestionsListNewGUI* viewer = nullptr;
    SceneObject* searchPanel = nullptr;
    SignsCategoriesSearch* search = nullptr;
    platform::InputField* field = nullptr;
    platform::Text* caption = nullptr;
    platform::RawImage* surface = nullptr;
    platform::Text* note = nullptr;

    void SetUp() override {
        // The row templates named in Build are resources, so the assets have to be open before
        // anything is built.
        ASSERT_TRUE(platform::Resources::Init(MIRELUNE_ASSETS_DIR).ok());
        // The rows' theme styles, as the application links them in.
        (void)VelkStandardExt::Theme::StyleTheme::StaticType();
        // Each entry gives the English text first and the Arabic second, in the order of the
        // language codes passed to the store below. A text left out of this table is shown as it
        // was written, which several tests count on.
        std::vector<LocalizationItem> items = {{"Numbers", {"Numbers", "الأرقام"}, ""},
                                               {"Colors", {"Colors", "الألوان"}, ""},
                                               {"Countries", {"Countries", "الدول"}, ""},
                                               {"One", {"One", "واحد"}, ""},
                                               {"Two", {"Two", "اثنان"}, ""},
                                               {"Three", {"Three", "ثلاثة"}, ""},
                                               {"Red", {"Red", "أحمر"}, ""},
                                               {"Green", {"Green", "أخضر"}, ""},
                                               {"Blue", {"Blue", "أزرق"}, ""},
                                               {"Egypt", {"Egypt", "مصر"}, ""},
                                               {"Add to my signs", {"Add to my signs", "أضف"}, ""}};
        auto store = std::make_unique<Localization>(
            std::vector<LanguageCode>{LanguageCode::EN, LanguageCode::AR}, items);
        // Chosen before the store is installed, so the rows Build makes come out in English.
        store->SetCurrentLanguage(LanguageCode::EN);
        Localization::SetInstanceForTests(std::move(store));
        // The return type is spelled out because a plain lambda would return a copy of the list,
        // and the reference would then point to a temporary.
        VideosLocations::SetVisibleSubjectsSource([]() -> const auto& { return Subjects(); });
        network = SceneObject::Create("Network")->AddComponent<AppControllerNetwork>();
        // These are matched against the English category names. Countries is left out, so Egypt is
        // in the catalogue but neither listed nor found by a search.
        network->courcesIds = {"Numbers", "Colors"};
        // Comes last, since Build activates the card and runs frames, and by then the components
        // read the language, the subjects and the courses.
        Build();
    }
    void TearDown() override {
        // The themed rows let go of the language store before it goes.
        card->SetActive(false);
        // The sources are static and outlive the fixture, so the next test must not start with
        // this one's.
        VideosLocations::SetVisibleSubjectsSource({});
        Localization::SetInstanceForTests(nullptr);
    }

    // Makes a view of the given size with an empty content rect inside it. The content is handed
    // back through the reference, because the callers need it as the parent of the rows, while the
    // returned box carries the ScrollView.
    SceneObject* ScrollList(const char* name, float x, float y, float w, float h, bool across,
                            platform::LayoutRect*& content) {
        SceneObject* box = ui.Box(name, card, x, y, w, h);
        auto* rect = SceneObject::Create("Content", box)->AddComponent<platform::LayoutRect>();
        if (across) {
            // Held to the left edge and stretched over the height, so the strip grows to the right
            // as signs are added.
            rect->anchorMin = {0, 0};
            rect->anchorMax = {0, 1};
            rect->pivot = {0, 0.5f};
        } else {
            // Held to the top edge and stretched over the width, with the pivot at the top, so a
            // longer list grows downwards.
            rect->anchorMin = {0, 1};
            rect->anchorMax = {1, 1};
            rect->pivot = {0.5f, 1};
        }
        // Zero along the scrolling axis until rows are added; across it the anchors already give
        // the content the size of the view.
        rect->sizeDelta = {0, 0};
        auto* view = box->AddComponent<platform::ScrollView>();
        view->content.Reset(rect);
        view->horizontal = across;
        view->vertical = !across;
        // Clamped and without inertia, the content neither overshoots nor glides on, so an offset
        // does not depend on how many frames have passed.
        view->movementType = platform::MovementType::Clamped;
        view->inertia = false;
        content = rect;
        return box;
    }

    void Build() {
        card = SceneObject::Create("Card", ui.canvas);
        // Kept inactive while it is put together, so that the components are first enabled at the
        // end, when their references are all set.
        card->SetActive(false);
        platform::LayoutRect* categoryContent = nullptr;
        SceneObject* list = ScrollList("Categories", 20, 400, 300, 80, false, categoryContent);
        categoryGroup = categoryContent->gameObject().AddComponent<TabButtonsGroup>();
        SceneObject* captionPanel = SceneObject::Create("Caption Panel", card);
        // Starts hidden; the caption test expects it to be active once a sign has been named.
        captionPanel->SetActive(false);
        caption = captionPanel->AddComponent<platform::Text>();
        categories = list->AddComponent<SignsCategoriesList>();
        categories->questionLabel.Reset(caption);
        surface = SceneObject::Create("Surface", card)->AddComponent<platform::RawImage>();
        categories->videoSurface.Reset(surface);
        categories->itemHeight = 50;
        categories->itemsRoot.Reset(categoryContent);
        categories->categoryGroup.Reset(categoryGroup);
        categories->questionGroup.Reset(captionPanel);
        categories->categoryTemplate = "Item - SignCategory";
        categories->scrollview.Reset(list->GetComponent<platform::ScrollView>());

        platform::LayoutRect* signContent = nullptr;
        SceneObject* stripBox = ScrollList("Strip", 400, 100, 400, 60, true, signContent);
        // The strip fills this group with one button per sign. The viewer and the search read the
        // selected sign from the same group, so all three must be given this one.
        signGroup = signContent->gameObject().AddComponent<TabButtonsGroup>();
        SceneObject* pages = ui.Box("Pages", card, 400, 40, 400, 30);
        pager = pages->AddComponent<ScrollViewPager>();
        pager->scrollview.Reset(stripBox->GetComponent<platform::ScrollView>());
        pager->pageItemTemplate = "Item - SignPage";
        pager->itemsRoot.Reset(
            SceneObject::Create("Group", pages)->AddComponent<TabButtonsGroup>());

        SceneObject* viewerObject = SceneObject::Create("Viewer", card);
        strip = viewerObject->AddComponent<SignsList>();
        strip->signsListRoot.Reset(signGroup);
        strip->signItemTemplate = "Item - Sign";
        strip->scrollRect.Reset(stripBox->GetComponent<platform::ScrollView>());
        // In the 400-wide strip the three Numbers take 450 and the four Colors take 600, so both
        // categories are wider than the view.
        strip->itemWidth = 150;
        strip->categoriesGroup.Reset(categoryGroup);
        viewer = viewerObject->AddComponent<MovieQuestionsListNewGUI>();
        // The strip and the viewer sit on one object, which is why the same object also serves as
        // the search's viewer: messages sent to it reach both components.
        viewer->signsList.Reset(viewerObject);
        viewer->signsPager.Reset(pages);
        viewer->categoriesGroup.Reset(categoryGroup);
        viewer->signsGroup.Reset(signGroup);

        searchPanel = ui.Box("Search", card, 0, 0, 600, 400);
        // Stays off when the card goes on. The search listens to the field only while enabled, so
        // a test has to activate this panel before it types.
        searchPanel->SetActive(false);
        platform::LayoutRect* results = nullptr;
        // ScrollList always parents its box to the card, so the results are moved under the panel
        // afterwards; otherwise they would not be switched on and off with it.
        EXPECT_TRUE(ScrollList("Results", 0, 0, 600, 300, false, results)->SetParent(searchPanel));
        SceneObject* fieldObject = ui.Box("Field", searchPanel, 0, 340, 600, 50);
        field = fieldObject->AddComponent<platform::InputField>();
        search = searchPanel->AddComponent<SignsCategoriesSearch>();
        search->SearchInputText.Reset(field);
        search->itemHeight = 50;
        search->itemsRoot.Reset(results);
        search->itemTemplate = "Item - SignSearch";
        search->signsTabGroup.Reset(signGroup);
        search->categoriesTabGroup.Reset(categoryGroup);
        search->viewer.Reset(viewerObject);
        note = SceneObject::Create("Note", searchPanel)->AddComponent<platform::Text>();
        search->emptyNote.Reset(note);
        card->SetActive(true);
        // The category list is built by a coroutine and the strip follows from its selection, so a
        // test starts only after these frames.
        Frames(2);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) ui.Frame();
    }
    // The label texts in the order of the rows. Cleared rows can still be among the children,
    // marked as destroyed, and are left out; each remaining row must contain a Text.
    static std::vector<std::string> Labels(const SceneObject& root) {
        std::vector<std::string> labels;
        for (const auto& row : root.children())
            if (!row->IsDestroyed())
                labels.push_back(row->GetComponentInChildren<platform::Text>(true)->text);
        return labels;
    }
    // Reads the rows as they stand, without running a frame, so a test can look in the middle of a
    // batch. Cleared rows are skipped as in Labels.
    std::vector<SignsSearchItem*> Results() const {
        std::vector<SignsSearchItem*> found;
        for (const auto& row : search->itemsRoot->gameObject().children())
            if (!row->IsDestroyed()) found.push_back(row->GetComponent<SignsSearchItem>());
        return found;
    }
    // Setting the text starts the search through the field's change event. The frame then lets a
    // short search reach its end, including the wait for the end of the frame.
    void Type(const std::string& text) {
        field->SetText(text);
        ui.Frame();
    }
};

// Nothing is clicked here: the selection of Numbers and One, both at index 0, comes from the
// screen opening by itself.
TEST_F(Browser, ListsTheCoursesCategoriesAndPlaysTheFirstSign) {
    EXPECT_EQ(Labels(categoryGroup->gameObject()), (std::vector<std::string>{"Numbers", "Colors"}));
    EXPECT_EQ(categoryGroup->m_TabChildren.size(), 2u);
    EXPECT_EQ(categoryGroup->gameObject().GetChild(1)->name(), "Category Button - Colors");
    EXPECT_EQ(viewer->categoryIndex(), 0);
    EXPECT_EQ(viewer->questionIndex(), 0);
    EXPECT_EQ(Labels(signGroup->gameObject()), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(signGroup->m_TabChildren.size(), 3u);
}

TEST_F(Browser, PickingACategoryRebuildsTheStripAndPagesIt) {
    // Invoking onClick stands for a tap, so the change goes through the tab group to the strip and
    // the viewer as it does for a user.
    categoryGroup->m_TabChildren[1]->onClick.Invoke();
    Frames(2);
    EXPECT_EQ(viewer->categoryIndex(), 1);
    EXPECT_EQ(viewer->questionIndex(), 0);
    // A name without a table entry stays Arabic in English.
    EXPECT_EQ(Labels(signGroup->gameObject()),
              (std::vector<std::string>{"Red", "Green", "Blue", "برتقالي"}));
    EXPECT_EQ(pager->PagesCount(), 2);  // 600 over a 400-wide view

    signGroup->m_TabChildren[2]->onClick.Invoke();
    EXPECT_EQ(viewer->questionIndex(), 2);
    // From Blue at 2 the steps lead to Green at 1, Red at 0 and then Three, the last of the three
    // Numbers. No frame runs in between, so each step has to take effect at once.
    strip->PreviousSign();
    strip->PreviousSign();
    strip->PreviousSign();  // over the start of the category into the one before
    EXPECT_EQ(viewer->categoryIndex(), 0);
    EXPECT_EQ(viewer->questionIndex(), 2);
}

// The surface's name is what a screen reader says: the sign's name as written, unshaped.
TEST_F(Browser, CaptionNamesTheSignAndItsCategoryAndTheSurfaceTheSign) {
    // The expected captions pass Arabic through ToArabic because the caption is a plain text that
    // holds shaped letters, while the spoken name stays as it is in the catalogue.
    struct Case {
        LanguageCode language;
        const char* path;
        std::string caption;
        std::string spoken;
    } const cases[] = {
        {LanguageCode::EN, "c/green", "(Green) \tColors", "Green"},
        {LanguageCode::EN, "c/orange",
         "(" + VelkStandardExt::UTILES::ToArabic("برتقالي") + ") \tColors", "برتقالي"},
        {LanguageCode::AR, "n/1",
         "(" + VelkStandardExt::UTILES::ToArabic("واحد") + ") \t" +
             VelkStandardExt::UTILES::ToArabic("الأرقام"),
         "واحد"},
        {LanguageCode::EN, "k/egypt", "(Egypt) \tCountries", "Egypt"},  // visible, courses aside
        {LanguageCode::EN, "no/such", "() \t", ""},
    };
    // The cases share one list and run in order. The unknown path comes right after Egypt, so its
    // empty caption and name show that those of the sign before do not linger, though the panel
    // stays visible.
    for (const Case& c : cases) {
        Localization::Instance().SetCurrentLanguage(c.language);
        categories->SetItemIndex(c.path);
        EXPECT_EQ(caption->text, c.caption) << c.path;
        EXPECT_TRUE(caption->gameObject().activeSelf());
        EXPECT_EQ(platform::AccessibleName(surface->gameObject()), c.spoken) << c.path;
    }
}

TEST_F(Browser, SearchMatchesTheNamesOfEveryLanguage) {
    // The pairs are category and sign index. Under Arabic, "re" matches no Arabic name, yet finds
    // Three, Red and Green through their English names.
    struct Case {
        LanguageCode language;
        const char* query;
        std::vector<std::pair<int, int>> found;
    } const cases[] = {
        {LanguageCode::EN, "re", {{0, 2}, {1, 0}, {1, 1}}},  // catalogue order
        {LanguageCode::EN, " RE ", {{0, 2}, {1, 0}, {1, 1}}},
        {LanguageCode::EN, "e", {}},                 // one character
        {LanguageCode::EN, "eg", {}},                // Egypt: not in the courses
        {LanguageCode::EN, "برت", {{1, 3}}},         // untranslated, so Arabic
        {LanguageCode::EN, "احمر", {{1, 0}}},        // typed in the other script
        {LanguageCode::EN, "أح", {{0, 0}, {1, 0}}},  // واحد holds اح
        {LanguageCode::AR, "أح", {{0, 0}, {1, 0}}},
        {LanguageCode::AR, "اخ", {{1, 1}}},  // any alef form
        {LanguageCode::AR, "ا", {}},
        {LanguageCode::AR, "re", {{0, 2}, {1, 0}, {1, 1}}},
        {LanguageCode::AR, "eg", {}},
    };
    searchPanel->SetActive(true);
    for (const Case& c : cases) {
        // Only a real change of language resets the panel; within one language each query follows
        // directly on the one before, so leftover rows would show up in the next case.
        if (c.language != Localization::Instance().CurrentLanguage()) {
            Localization::Instance().SetCurrentLanguage(c.language);
            search->ResetSearch();  // as the screen flow does on a change of language
        }
        Type(c.query);
        std::vector<std::pair<int, int>> found;
        for (SignsSearchItem* item : Results()) found.emplace_back(item->itemCat, item->itemIndex);
        EXPECT_EQ(found, c.found) << c.query;
        // The search sets filled first and drops its handle after the end of the frame, so both
        // checks hold only because Type has run a whole frame.
        EXPECT_TRUE(search->filled);
        EXPECT_FALSE(search->searching());
    }
}

TEST_F(Browser, ManyResultsArriveInBatchesInCatalogueOrder) {
    // With two rows at once and one more per frame, a query with three matches needs exactly one
    // extra frame.
    search->firstRows = 2;
    search->rowsPerFrame = 1;
    searchPanel->SetActive(true);
    field->SetText("ee");  // Three, Green
    // Both rows are there without a frame, because the search coroutine runs straight away up to
    // its first wait.
    EXPECT_EQ(Results().size(), 2u);
    field->SetText("e");  // too short: nothing
    EXPECT_TRUE(Results().empty());
    field->SetText("Re");  // Three, Red, Green
    // Three signs match, but the third is held back for the next frame, so filled is still false.
    EXPECT_EQ(Results().size(), 2u);
    EXPECT_FALSE(search->filled);
    ui.Frame();
    std::vector<std::pair<int, int>> found;
    for (SignsSearchItem* item : Results()) found.emplace_back(item->itemCat, item->itemIndex);
    EXPECT_EQ(found, (std::vector<std::pair<int, int>>{{0, 2}, {1, 0}, {1, 1}}));
    EXPECT_TRUE(search->filled);
    field->SetText("Red");  // a keystroke while rows still arrive starts over
    ui.Frame();
    EXPECT_EQ(Results().size(), 1u);
}

TEST_F(Browser, AnEmptyListSaysWhy) {
    searchPanel->SetActive(true);
    Type("eg");
    // The table in SetUp has no entry for this note, so it is shown as its own key.
    EXPECT_EQ(note->text, "No sign has this name");
    Type("e");  // too short to search: nothing to explain
    EXPECT_EQ(note->text, "");
    // Brings the note back first, so that the check after "re" shows that finding rows takes it
    // away.
    Type("eg");
    Type("re");
    EXPECT_EQ(note->text, "");
}

TEST_F(Browser, TheResultThatIsPlayingIsDisabled) {
    searchPanel->SetActive(true);
    // Finds Three, Red and Green while One is playing, so no button is disabled.
    Type("re");
    std::vector<bool> enabled;
    for (SignsSearchItem* item : Results()) enabled.push_back(item->ItemBtn->interactable);
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, true}));
    viewer->setQuestionIndex(2);  // Three
    // Finds Three and Green. The query differs from the last one so that new rows are made, each
    // setting its button by what is playing at that moment.
    Type("ree");
    enabled.clear();
    for (SignsSearchItem* item : Results()) enabled.push_back(item->ItemBtn->interactable);
    EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
}

TEST_F(Browser, OpeningAResultSwitchesTheCategoryThenSelectsTheSign) {
    searchPanel->SetActive(true);
    Type("blu");
    ASSERT_EQ(Results().size(), 1u);
    Results()[0]->ItemBtn->onClick.Invoke();
    EXPECT_EQ(viewer->categoryIndex(), 1);
    // The category changes at once but the sign a frame later, since the strip first has to be
    // rebuilt for Colors. Until then Blue must not be selected.
    EXPECT_NE(viewer->questionIndex(), 2);
    ui.Frame();
    EXPECT_EQ(viewer->questionIndex(), 2);
    Frames(40);
    EXPECT_FALSE(searchPanel->activeSelf());  // faded out
}

TEST_F(Browser, ResetClearsTheQueryAndTheResults) {
    searchPanel->SetActive(true);
    Type("re");
    ASSERT_FALSE(Results().empty());
    search->ResetSearch();
    // The frame gives a search that was not stopped the chance to add rows again, so an empty list
    // after it means the reset holds.
    ui.Frame();
    EXPECT_EQ(field->text, "");
    EXPECT_TRUE(Results().empty());
}

TEST_F(Browser, CategoryListScrollsOnlyWithMoreThanOneButton) {
    ASSERT_FLOAT_EQ(categories->scrollMax, 20);  // two 50-high buttons in an 80-high view
    EXPECT_FLOAT_EQ(categories->calculateScroll(0), 0);
    EXPECT_FLOAT_EQ(categories->calculateScroll(1), 20);
    network->courcesIds = {"Colors"};
    // The list picks up the courses when it is enabled, so it is switched off and on to see the
    // new ones.
    card->SetActive(false);
    card->SetActive(true);
    Frames(2);
    ASSERT_EQ(categories->itemsCount(), 1);
    // One 50-high button fits in the 80-high view, so there is nothing to scroll.
    EXPECT_FLOAT_EQ(categories->calculateScroll(0), 0);
}

TEST_F(Browser, MySignsListsTheKeptSignsInCatalogueOrder) {
    // Kept signs are written to the data folder; a temporary one keeps them out of real data and
    // out of other tests.
    platform::test_support::TempFolder folder;
    platform::Files::SetDataPath(folder.path());
    ASSERT_TRUE(platform::Files::Init().ok());
    auto user = std::make_shared<Users::Applicant>();
    user->id = "t1";
    // The lambda holds its own shared pointer, so the user lives as long as the hook does.
    SignFavourites::currentUser = [user]() -> std::shared_ptr<Users::User> { return user; };
    SceneObject* starObject = SceneObject::Create("Star", card);
    // Inactive until its button, label and groups are set, for the same reason as the card in
    // Build.
    starObject->SetActive(false);
    auto* star = starObject->AddComponent<SignFavouriteButton>();
    star->button.Reset(starObject->AddComponent<platform::Button>());
    star->label.Reset(SceneObject::Create("Label", starObject)->AddComponent<platform::Text>());
    star->categoriesGroup.Reset(categoryGroup);
    star->signsGroup.Reset(signGroup);
    starObject->SetActive(true);
    // The label catches up with the selection and the language during a frame, so one is run
    // before each check of it.
    ui.Frame();
    EXPECT_EQ(star->label->text, "Add to my signs");
    Localization::Instance().SetCurrentLanguage(LanguageCode::AR);
    ui.Frame();
    EXPECT_EQ(star->label->text, "أضف");
    Localization::Instance().SetCurrentLanguage(LanguageCode::EN);
    ui.Frame();
    EXPECT_EQ(star->label->text, "Add to my signs");

    viewer->setCategoryIndex(1);
    viewer->setQuestionIndex(2);  // Blue
    // Blue is kept before One on purpose: the order of keeping then differs from the catalogue
    // order, and the last checks can tell the two apart.
    star->button->onClick.Invoke();
    ui.Frame();
    EXPECT_EQ(star->label->text, "In my signs");
    viewer->setCategoryIndex(0);  // One
    ui.Frame();
    EXPECT_EQ(star->label->text, "Add to my signs");
    star->button->onClick.Invoke();

    searchPanel->SetActive(true);
    // Adds its rows directly rather than through the search coroutine, so they can be read without
    // a frame.
    search->ShowFavourites();
    std::vector<std::pair<int, int>> found;
    for (SignsSearchItem* item : Results()) found.emplace_back(item->itemCat, item->itemIndex);
    EXPECT_EQ(found, (std::vector<std::pair<int, int>>{{0, 0}, {1, 2}}));
    // Loading anew reads the file back, which shows that the clicks were saved. The file keeps the
    // order of keeping, while the panel above shows One before Blue.
    EXPECT_EQ(SignFavourites::Load("t1").paths(), (std::vector<std::string>{"c/blue", "n/1"}));
    // The hook is static, so it is emptied to leave no user logged in for later tests.
    SignFavourites::currentUser = {};
}

}  // namespace
