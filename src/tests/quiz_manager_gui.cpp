#include "tests/quiz_manager_gui.h"

#include <cmath>
#include <cstdio>

#include "lib/localize/localization.h"
#include "lib/utils/ui_util.h"
#include "platform/graphic.h"
#include "platform/log.h"
#include "platform/object_text.h"
#include "platform/single_instance.h"

QuizManagerGUI* QuizManagerGUI::Instance = nullptr;

MIRELUNE_REGISTER(QuizManagerGUI, "QuizManagerGUI", platform::Behaviour,
                  t.Field("contentStatePanel", &QuizManagerGUI::contentStatePanel);
                  t.Field("contentStatus", &QuizManagerGUI::contentStatus);
                  t.Field("contentStatePanel2", &QuizManagerGUI::contentStatePanel2);
                  t.Field("contentStatus2", &QuizManagerGUI::contentStatus2);
                  t.Field("contentSlider", &QuizManagerGUI::contentSlider);
                  t.Operation("HideMessage", &QuizManagerGUI::HideMessage);
                  t.Operation("HideMessage2", &QuizManagerGUI::HideMessage2);
                  t.Operation("HideMessage2Slider", &QuizManagerGUI::HideMessage2Slider);
                  t.Operation("OnReset", &QuizManagerGUI::OnReset);)

using platform::Color;
using platform::SceneObject;

void QuizManagerGUI::Awake() { platform::ClaimInstance(Instance, this); }

void QuizManagerGUI::OnDestroy() { platform::ReleaseInstance(Instance, this); }

namespace {

void SetTextColour(SceneObject* label, Color c) {
    if (!label) return;
    if (auto* g = label->GetComponent<platform::Graphic>()) g->color = c;
}

}  // namespace

void QuizManagerGUI::Show(SceneObject* panel, SceneObject* label, const std::string& text,
                          Color c) {
    SetTextColour(label, c);
    if (label) platform::SetObjectText(*label, text);
    VelkStandardExt::UIUtil::SetFadeEnable(panel, true);
}

void QuizManagerGUI::Hide(SceneObject* panel, SceneObject* label) {
    if (!panel || !panel->activeSelf()) return;
    SetTextColour(label, Color::Black());
    VelkStandardExt::UIUtil::SetFadeEnable(panel, false);
    if (label) platform::SetObjectText(*label, "");
}

void QuizManagerGUI::ShowMessage(const std::string& msg, Color c) {
    Show(contentStatePanel.get(), contentStatus.get(),
         VelkStandardExt::Localize::Localization::GetString(msg, msg), c);
    Schedule(false);
}

void QuizManagerGUI::HideMessage() { Hide(contentStatePanel.get(), contentStatus.get()); }

void QuizManagerGUI::ShowMessage2(const std::string& msg, Color c) {
    Show(contentStatePanel2.get(), contentStatus2.get(), msg, c);
    Schedule(true);
}

void QuizManagerGUI::HideMessage2() { Hide(contentStatePanel2.get(), contentStatus2.get()); }

platform::Task QuizManagerGUI::HideLater(bool second) {
    co_await platform::WaitForSeconds{kMessageSeconds};
    if (second)
        HideMessage2();
    else
        HideMessage();
}

void QuizManagerGUI::Schedule(bool second) {
    if (!isActiveAndEnabled()) {
        platform::Log::Error("QuizManagerGUI is inactive; the message box will not hide by itself");
        return;
    }
    StartCoroutine(HideLater(second));
}

void QuizManagerGUI::ShowMessage2Slider(int currentValue, int maxValue, Color) {
    if (!contentSlider) return;
    auto& bar = contentSlider->gameObject();
    if (!bar.activeSelf()) bar.SetActive(true);
    contentSlider->minValue = 0;
    contentSlider->maxValue = static_cast<float>(maxValue);
    contentSlider->SetValueWithoutNotify(static_cast<float>(currentValue));
    // A maximum of 0 would divide by zero; the bar then reads 0 %.
    double percent = maxValue != 0 ? static_cast<double>(currentValue) / maxValue * 100.0 : 0.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.0f %%", std::nearbyint(percent));
    if (contentStatus2) platform::SetObjectText(*contentStatus2, text);
}

void QuizManagerGUI::HideMessage2Slider() {
    if (!contentSlider || !contentSlider->gameObject().activeSelf()) return;
    contentSlider->gameObject().SetActive(false);
    contentSlider->minValue = 0;
    contentSlider->maxValue = 1;
    contentSlider->SetValueWithoutNotify(0);
    if (contentStatus2) platform::SetObjectText(*contentStatus2, "");
}

void QuizManagerGUI::LoadQuiz(GameQuestionType type) {
    // FIXME: question generation and the test run are not built yet; no test is shown.
    platform::Log::Info(std::string("LoadQuiz(") +
                        (type == GameQuestionType::PreTest ? "PreTest" : "PostTest") +
                        "): the test run is not built yet");
}

void QuizManagerGUI::OnReset() {
    // FIXME: the test screen itself is not built yet; only the message boxes are hidden.
    HideMessage();
    HideMessage2();
}
