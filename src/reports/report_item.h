// ReportItem: one asked question in a report's detail: the sign, the chosen answer, the
// right answer and a right/wrong mark.
#pragma once

#include <functional>
#include <string>

#include "platform/behaviour.h"
#include "platform/image.h"
#include "platform/scene_object.h"
#include "platform/text.h"
#include "records/report.h"

class ReportItem : public platform::Behaviour {
    MIRELUNE_COMPONENT(ReportItem)
  public:
    // The question bank's texts, installed by the application (the bank sits beside this
    // library): an Arabic text in the interface language, and the asked sentence of a yes/no
    // question with "{0}" for the name. Without them texts stay Arabic and no sentence shows.
    static inline std::function<std::string(const std::string&)> translate;
    static inline std::function<std::string()> askedSentence;

    platform::Ref<platform::Text> QuestionNo;
    platform::Ref<platform::Text> Question;
    platform::Ref<platform::Image> QuestionImage;
    platform::Ref<platform::Text> SelectedAnswer;
    platform::Ref<platform::Image> SelectedAnswerImage;
    platform::Ref<platform::Text> CorrectAnswer;
    platform::Ref<platform::Image> CorrectAnswerImage;
    platform::Ref<platform::Image> Correct;
    std::string CorrectSprite;
    platform::Ref<platform::Image> Background;
    std::string bgOrangeImage;

    void Setup(int questionNo, const ReportAnswer& answer, const Report& report);

    // What a row shows for an answer, apart from the objects.
    struct Texts {
        std::string question;
        std::string selected;
        std::string correctAnswer;
        bool right = false;
    };
    // Nothing when the answer names no question of the report.
    static std::optional<Texts> TextsOf(const ReportAnswer& answer, const Report& report);
};
