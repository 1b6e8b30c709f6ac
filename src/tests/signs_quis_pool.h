// SignsQuisPool: the question bank. It turns the visible subjects into a pool of two
// questions per sign ("SGN:" which sign is this, "SGY:" does this sign mean a name), and
// turns one stored question into what the question view shows.
//
// In a stored question the right option is always the first one; the view mixes the order.
// The static answer texts are Arabic, one per line of the "StaticAnswers.txt" asset, and are
// shown in other languages through the localization store's reverse lookup.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/scene_object.h"
#include "records/question.h"
#include "signs/videos_subject.h"
#include "tests/question_display.h"
#include "tests/quiz_template_text.h"
#include "tests/sign_video_question.h"
#include "tests/user_game_data.h"

class SignsQuisPool : public platform::Behaviour {
    MIRELUNE_COMPONENT(SignsQuisPool)
  public:
    static SignsQuisPool* instance;

    static constexpr int WhatsThisSign = 0;
    static constexpr int NoneFromThese = 1;
    static constexpr int DoThisSignMean = 2;
    static constexpr int ItIsCorrect = 3;
    static constexpr int ItIsWrong = 4;

    static constexpr std::string_view kSignQuestion = "SGN:";
    static constexpr std::string_view kYesNoQuestion = "SGY:";

    // Filled by the test screen; null while there is none.
    SignQuestionPlayer* signVideoQuestion = nullptr;
    QuestionView* quizTemplateText = nullptr;
    // The test screen's player and view as the scene names them; they fill the two above
    // when this component wakes.
    platform::Ref<SignVideoQuestion> scenePlayer;
    platform::Ref<QuizTemplateText> sceneView;
    // The resource holding the static answer texts.
    std::string staticAnswersText = "StaticAnswers.txt";

    // The parsed lines, read on first use (again while the cache is empty).
    static const std::vector<std::string>& staticAnswers();
    // One line; empty (logged) when the resource has fewer lines.
    static const std::string& StaticAnswer(int index);
    // Forgets the parsed lines (tests, or a changed resource).
    static void ClearStaticAnswers();

    // A fresh pool from the visible subjects (UserGameData::videos), drawing from the
    // global random source.
    static std::vector<UserGameData::QuesionsSubject> GetQuestions();
    static std::vector<UserGameData::QuesionsSubject> GetQuestions(
        const std::vector<VideosSubject>& subjects);

    // What the view shows for a stored question: the text and the options, translated
    // where the interface language is not Arabic.
    static Question DisplayQuestion(const Question& q);
    // Shows the question on the view and plays its sign; returns the view (null headless).
    static QuestionView* ShowQuestion(const Question& q);

    // An Arabic text in the current interface language (reverse lookup); unchanged when the
    // language is Arabic or no key has that Arabic text.
    static std::string Translate(const std::string& arabic);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    static std::vector<std::string> _staticAnswers;
};
