/*
 * Drives the sign viewer from the indices of two button groups, which hold the whole position; the
 * current subject, sign, paths and names are looked up from them on each call. The setters and
 * Next buttons change a group's index, and the listeners added in OnEnable react: a new category
 * has the strip rebuilt, a new sign is played and scrolled to. The category has to be set before
 * the sign, since a sign index is checked against the current category.
 */
#include "tests/movie_questions_list_new_gui.h"

#include "lib/arabic/text_helpers.h"
#include "signs/videos_locations.h"
#include "tests/movie_question_new_gui.h"

MovieQuestionsListNewGUI* MovieQuestionsListNewGUI::instance = nullptr;

MIRELUNE_REGISTER(MovieQuestionsListNewGUI, "MovieQuestionsListNewGUI", platform::Behaviour,
                  t.Field("questionGUI", &MovieQuestionsListNewGUI::questionGUI);
                  t.Field("signsList", &MovieQuestionsListNewGUI::signsList);
                  t.Field("signsPager", &MovieQuestionsListNewGUI::signsPager);
                  t.Field("categoriesGroup", &MovieQuestionsListNewGUI::categoriesGroup);
                  t.Field("signsGroup", &MovieQuestionsListNewGUI::signsGroup);
                  t.Field("NextButton", &MovieQuestionsListNewGUI::NextButton);
                  t.Field("SignIndex", &MovieQuestionsListNewGUI::SignIndex);
                  t.Field("OnQuestionsFinished", &MovieQuestionsListNewGUI::OnQuestionsFinished);
                  t.Operation("PlayQuestion", &MovieQuestionsListNewGUI::PlayQuestion);
                  t.Operation("ReplayQuestion", &MovieQuestionsListNewGUI::ReplayQuestion);
                  t.Operation("NextQuestion", &MovieQuestionsListNewGUI::NextQuestion);
                  t.Operation("NextCategory", &MovieQuestionsListNewGUI::NextCategory);
                  t.Operation("OnQuestionIndexChange",
                              &MovieQuestionsListNewGUI::OnQuestionIndexChange);
                  t.Operation("OnCategoryIndexChange",
                              &MovieQuestionsListNewGUI::OnCategoryIndexChange);
                  t.Operation("categoryIndex", &MovieQuestionsListNewGUI::setCategoryIndex);
                  t.Operation("questionIndex", &MovieQuestionsListNewGUI::setQuestionIndex);)

void MovieQuestionsListNewGUI::Awake() { instance = this; }

void MovieQuestionsListNewGUI::OnDestroy() {
    // A list that registered later stays registered when an older one is destroyed.
    if (instance == this) instance = nullptr;
}

int MovieQuestionsListNewGUI::categoriesCount() const {
    return static_cast<int>(VideosLocations::VisibleSubjects().size());
}

int MovieQuestionsListNewGUI::categoryIndex() const {
    return categoriesGroup ? categoriesGroup->Index() : -1;
}

int MovieQuestionsListNewGUI::questionIndex() const {
    return signsGroup ? signsGroup->Index() : -1;
}

const VideosSubject* MovieQuestionsListNewGUI::currentSubject() const {
    const auto& subjects = VideosLocations::VisibleSubjects();
    const int i = categoryIndex();
    // The group's index may be -1 or exceed the visible subjects, so it is checked before each
    // use.
    return i >= 0 && i < static_cast<int>(subjects.size()) ? &subjects[i] : nullptr;
}

const VideoContact* MovieQuestionsListNewGUI::currentSign() const {
    const VideosSubject* subject = currentSubject();
    const int i = questionIndex();
    // While the strip changes category, the sign index can still belong to the previous subject,
    // hence the check against this subject's own signs.
    if (!subject || i < 0 || i >= static_cast<int>(subject->videos.size())) return nullptr;
    return &subject->videos[i];
}

int MovieQuestionsListNewGUI::signsCount() const {
    const VideosSubject* subject = currentSubject();
    // A count of 0 makes setQuestionIndex reject every index and sends NextQuestion on to the next
    // category.
    return subject ? static_cast<int>(subject->videos.size()) : 0;
}

std::string MovieQuestionsListNewGUI::currentVideoClip() const {
    const VideoContact* sign = currentSign();
    return sign ? sign->resourcePath : std::string();
}

std::string MovieQuestionsListNewGUI::currentVideoClipOrig() const {
    const VideoContact* sign = currentSign();
    return sign ? sign->orginalPath : std::string();
}

std::string MovieQuestionsListNewGUI::currentCategoryName() const {
    const VideosSubject* subject = currentSubject();
    // The catalogue holds the plain text; ToArabic shapes it on each call.
    return subject ? VelkStandardExt::UTILES::ToArabic(subject->category) : std::string();
}

std::string MovieQuestionsListNewGUI::currentSignName() const {
    const VideoContact* sign = currentSign();
    return sign ? VelkStandardExt::UTILES::ToArabic(sign->text) : std::string();
}

void MovieQuestionsListNewGUI::setCategoryIndex(int value) {
    if (value < 0 || value >= categoriesCount() || !categoriesGroup) return;
    categoriesGroup->SetIndex(value);
}

void MovieQuestionsListNewGUI::setQuestionIndex(int value) {
    // With five signs, 0 to 4 are accepted. Playback isn't started here but by the listener on
    // signsGroup.
    if (value < 0 || value >= signsCount() || !signsGroup) return;
    signsGroup->SetIndex(value);
}

void MovieQuestionsListNewGUI::PlayQuestion() {
    // Without a current sign both paths are empty, and Play is still called with them.
    if (questionGUI) questionGUI->Play(currentVideoClip(), currentVideoClipOrig());
}

void MovieQuestionsListNewGUI::ReplayQuestion() { PlayQuestion(); }

void MovieQuestionsListNewGUI::NextQuestion() {
    // Disabled before the move, because NextCategory may enable it again at the end of the
    // catalogue; the other order would leave it locked there.
    if (NextButton) NextButton->SetInteractable(false);
    // With five signs, index 3 moves to 4, and index 4 goes on to the next category. With no sign
    // selected, -1 moves to 0.
    if (questionIndex() < signsCount() - 1) {
        setQuestionIndex(questionIndex() + 1);
    } else {
        NextCategory();
    }
}

void MovieQuestionsListNewGUI::NextCategory() {
    // With three categories, index 2 is the last and finishes the walk. The sign index isn't
    // touched here: rebuilding the strip selects the new category's first sign.
    if (categoryIndex() < categoriesCount() - 1) {
        setCategoryIndex(categoryIndex() + 1);
    } else {
        OnQuestionsFinished.Invoke();
        // No clip follows to unlock it: the list stays where it is and Next stays usable.
        if (NextButton) NextButton->SetInteractable(true);
    }
}

void MovieQuestionsListNewGUI::ShowSignIndex(int qIndex) {
    // Indices count from 0 and the display from 1: index 2 of five signs reads "3 / 5", and no
    // selection reads "0 / 5".
    if (SignIndex)
        SignIndex->SetText(std::to_string(qIndex + 1) + " / " + std::to_string(signsCount()));
}

void MovieQuestionsListNewGUI::OnCategoryIndexChange(int catIndex) {
    // Ignores the -1 that OnDisable sets, so leaving the screen doesn't rebuild the strip.
    if (catIndex < 0 || catIndex >= categoriesCount()) return;
    if (platform::SceneObject* strip = signsList.get()) (void)strip->SendMessage("MakeSignsList");
    // Comes after the message so that the counter uses whatever selection the strip has by then,
    // with the new category's count.
    ShowSignIndex(questionIndex());
}

void MovieQuestionsListNewGUI::OnQuestionIndexChange(int qIndex) {
    // An index outside the subject, such as the -1 set during a rebuild, plays and scrolls nothing
    // but still updates the counter.
    if (currentSubject() && qIndex >= 0 && qIndex < signsCount()) {
        PlayQuestion();
        if (platform::SceneObject* pager = signsPager.get())
            (void)pager->SendMessage("ScrollToItem", qIndex);
    }
    ShowSignIndex(qIndex);
}

void MovieQuestionsListNewGUI::OnEnable() {
    if (signsGroup) {
        // Clears the whole event, so listeners that other code added earlier are dropped as well.
        // The id is kept for OnDisable.
        signsGroup->onIndexChanged.RemoveAllListeners();
        signListener_ =
            signsGroup->onIndexChanged.AddListener([this](int i) { OnQuestionIndexChange(i); });
    }
    if (categoriesGroup) {
        categoriesGroup->onIndexChanged.RemoveAllListeners();
        categoryListener_ = categoriesGroup->onIndexChanged.AddListener(
            [this](int i) { OnCategoryIndexChange(i); });
    }
    // The listeners are in place by now, so these first selections can rebuild the strip and play.
    // The category leads because setQuestionIndex checks its value against that category's signs.
    setCategoryIndex(0);
    setQuestionIndex(0);
}

void MovieQuestionsListNewGUI::OnDisable() {
    // The indices are reset while the listeners are still attached; both handlers accept -1
    // without playing anything. With the category already gone, the counter falls back to "0 / 0".
    if (categoriesGroup) categoriesGroup->SetIndex(-1);
    if (signsGroup) signsGroup->SetIndex(-1);
    // Nothing may call into this list while it is off screen or after it is gone.
    if (categoriesGroup) categoriesGroup->onIndexChanged.RemoveListener(categoryListener_);
    // The listeners capture `this`, so they must be removed before the list is destroyed.
    if (signsGroup) signsGroup->onIndexChanged.RemoveListener(signListener_);
}
