/*
 * Fills the question view for one question and turns a tap on an option into the step to the next
 * one. Setup writes the texts, hooks up the buttons, mixes their order and has enable() open the
 * view for an answer; Update then times the tap and calls MoveOn. The order on screen lives in the
 * children of optionsRoot, while Options, taps_ and optionTexts_ share an index that the mixing
 * leaves alone, so the reported answer does not depend on where a button stands.
 */
#include "tests/quiz_template_text.h"

#include <algorithm>

#include "lib/localize/localization.h"
#include "platform/event_system.h"
#include "platform/layout_group.h"
#include "platform/object_text.h"
#include "platform/random.h"
#include "platform/time.h"
#include "tests/quiz_manager_gui.h"
#include "tests/signs_quis_pool.h"

MIRELUNE_REGISTER(QuizTemplateText, "QuizTemplateText", platform::Behaviour,
                  t.Field("questionNumberLabel", &QuizTemplateText::questionNumberLabel);
                  t.Field("questionLabel", &QuizTemplateText::questionLabel);
                  t.Field("Options", &QuizTemplateText::Options);
                  t.Field("optionsRoot", &QuizTemplateText::optionsRoot);
                  t.Operation("enable", &QuizTemplateText::enable);)

namespace {

std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(blanks);
    // Text made only of blanks ends here; substr with a start of npos would throw.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

void QuizTemplateText::Setup(const Question& q) {
    question = q;
    // Decided before a button that has the focus is hidden and drops it. A tap leaves no ring
    // on the option it pressed, wherever the mixing now puts it.
    focusToFirstOption_ = false;
    if (auto* events = platform::EventSystem::current(); events && FocusIsOnAnOption()) {
        if (events->focusFromKeyboard())
            focusToFirstOption_ = true;
        else
            events->SetSelectedGameObject(nullptr);
    }
    if (questionLabel) platform::SetObjectText(*questionLabel, Trimmed(q.text.value_or("")));
    // Resized rather than assigned, so the ids of the previous Setup survive and their listeners
    // can be removed below; 0 marks a button without one.
    taps_.resize(Options.size(), 0);
    optionTexts_.assign(Options.size(), "");
    for (size_t i = 0; i < Options.size(); ++i) {
        platform::Button* button = Options[i].get();
        if (!button) continue;
        if (i >= q.answers.size()) {
            button->gameObject().SetActive(false);
            continue;
        }
        button->gameObject().SetActive(true);
        if (taps_[i]) button->onClick.RemoveListener(taps_[i]);
        // The listener reports the index into q.answers, not the place on screen: if the mixing
        // puts option 0 third, a tap on it still gives 0.
        taps_[i] =
            button->onClick.AddListener([this, i] { selectedAnswer_ = static_cast<int>(i); });
        optionTexts_[i] = q.answers[i];
        if (auto* label = button->gameObject().Find("Label"))
            platform::SetObjectText(*label, SignsQuisPool::Translate(q.answers[i]));
    }
    if (optionsRoot) shuffleChildren(*optionsRoot);
    ArrangeOptions();
    if (isActiveAndEnabled())
        StartCoroutine(EnableLater());
    else
        enable();
}

platform::Task QuizTemplateText::EnableLater() {
    co_await platform::WaitForSeconds{kEnableDelay};
    enable();
}

void QuizTemplateText::enable() {
    if (optionsRoot) optionsRoot->SetActive(true);
    finished = false;
    selectedAnswer_ = -1;
    timeOfSelection = 0;
    // Whoever answered from the keyboard goes on from the top of the new options rather than
    // from wherever the mixing has put the option just pressed.
    if (focusToFirstOption_) {
        focusToFirstOption_ = false;
        if (platform::Button* first = FirstShownOption()) first->Select();
    }
}

bool QuizTemplateText::FocusIsOnAnOption() const {
    auto* events = platform::EventSystem::current();
    const platform::SceneObject* focused = events ? events->currentSelectedGameObject() : nullptr;
    if (!focused) return false;
    return std::any_of(Options.begin(), Options.end(), [&](const auto& option) {
        return option && &option->gameObject() == focused;
    });
}

platform::Button* QuizTemplateText::FirstShownOption() const {
    if (!optionsRoot) return nullptr;
    // Walks the children and not Options, because only the children are in display order; a child
    // that is no option is passed over.
    for (const auto& child : optionsRoot->children()) {
        if (!child->activeSelf()) continue;
        for (const auto& option : Options)
            if (option && &option->gameObject() == child.get()) return option.get();
    }
    return nullptr;
}

void QuizTemplateText::OnEnable() { arrangePending_ = true; }

// The order changes only in Setup, so the group is laid out then rather than every frame. A
// group places only active children: a view set up off screen is arranged in its first
// frame on screen.
void QuizTemplateText::ArrangeOptions() {
    // Set first, so that the early return below leaves the request standing for Update to try
    // again.
    arrangePending_ = true;
    if (!optionsRoot || !optionsRoot->activeInHierarchy()) return;
    arrangePending_ = false;
    auto* group = optionsRoot->GetComponent<platform::LayoutGroup>();
    if (!group || !group->enabled()) return;
    for (int axis = 0; axis < 2; ++axis) {
        group->CalculateLayoutInput(axis);
        group->SetLayout(axis);
    }
}

void QuizTemplateText::Update() {
    if (arrangePending_) ArrangeOptions();
    // Tested before this frame's time is added: with frames of 0.04 s after a tap the sums are
    // 0.04, 0.08 and 0.12, and the fourth Update moves on.
    if (timeOfSelection > kMoveOnDelay && !finished) {
        // Set before MoveOn, since a Setup reached from there may run enable() at once, and its
        // reset of finished has to stand.
        finished = true;
        MoveOn();
    }
    if (selectedAnswer_ != -1)
        timeOfSelection += platform::Time::deltaTime();
    else
        timeOfSelection = 0;
}

void QuizTemplateText::MoveOn() {
    if (QuizManagerGUI::Instance) QuizManagerGUI::Instance->OnNext(false);
}

void QuizTemplateText::SetupQuestionNumber(int questionIndex, int TotalQuestions) {
    if (!questionNumberLabel) return;
    platform::SetObjectText(*questionNumberLabel,
                            VelkStandardExt::Localize::Localization::GetString("Question", "") +
                                " : " + std::to_string(questionIndex + 1) + "/" +
                                std::to_string(TotalQuestions));
}

std::vector<int> QuizTemplateText::GetSelectedOptionIndex() const {
    if (selectedAnswer_ == -1) return {};
    return {selectedAnswer_};
}

std::string QuizTemplateText::OptionText(const platform::SceneObject& button) const {
    // Both sizes bound the loop because optionTexts_ is empty until the first Setup.
    for (size_t i = 0; i < Options.size() && i < optionTexts_.size(); ++i)
        if (Options[i] && &Options[i]->gameObject() == &button) return optionTexts_[i];
    return {};
}

void QuizTemplateText::shuffleChildren(platform::SceneObject& parent) {
    const std::string& wrong = SignsQuisPool::StaticAnswer(SignsQuisPool::ItIsWrong);
    const std::string& none = SignsQuisPool::StaticAnswer(SignsQuisPool::NoneFromThese);
    std::vector<platform::SceneObject*> children;
    // A copy of the order, because moving a sibling changes the list being walked.
    for (const auto& child : parent.children()) children.push_back(child.get());
    for (platform::SceneObject* child : children) {
        std::string text = OptionText(*child);
        // The two static answers go to the end wherever they stood. Another child goes to the
        // front on a high draw and otherwise is left alone: with A, B, C and high draws for A and
        // C the order becomes C, A, B.
        if (!text.empty() && (text == wrong || text == none))
            child->SetAsLastSibling();
        else if (platform::Random::Range(0, 100) > 50)
            child->SetAsFirstSibling();
    }
}
