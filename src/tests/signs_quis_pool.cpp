/*
 * Builds the pool of test questions from the sign subjects and puts a chosen one on screen. A pool
 * question keeps its answers in Arabic with the right one first, and its text is a prefix for the
 * kind of question followed by the clip's path. ShowQuestion turns it into a translated display
 * copy for the view and hands the path to the player. The fixed answer texts come from a text
 * resource, loaded on first use and shared by the builders, the display and the view's mixing.
 */
#include "tests/signs_quis_pool.h"

#include <algorithm>

#include "lib/localize/localization.h"
#include "lib/utils/ui_util.h"
#include "lib/utils/utiles_collections.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/resources.h"

SignsQuisPool* SignsQuisPool::instance = nullptr;
std::vector<std::string> SignsQuisPool::_staticAnswers;

MIRELUNE_REGISTER(SignsQuisPool, "SignsQuisPool", platform::Behaviour,
                  t.Field("signVideoQuestion", &SignsQuisPool::scenePlayer);
                  t.Field("quizTemplateText", &SignsQuisPool::sceneView);
                  t.Field("staticAnswersText", &SignsQuisPool::staticAnswersText);)

using VelkStandardExt::Localize::LanguageCode;
using VelkStandardExt::Localize::Localization;

void SignsQuisPool::Awake() {
    instance = this;
    // A view or player that is already set wins over the one from the scene.
    if (!signVideoQuestion && scenePlayer) signVideoQuestion = scenePlayer.get();
    if (!quizTemplateText && sceneView) quizTemplateText = sceneView.get();
}

void SignsQuisPool::OnDestroy() {
    // Another pool may have taken over in its Awake; its pointer must survive the end of this one.
    if (instance == this) instance = nullptr;
    signVideoQuestion = nullptr;
    quizTemplateText = nullptr;
}

namespace {

std::string Trimmed(std::string_view text) {
    const char* blanks = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

// Blank lines are kept, since answers are looked up by line position. "a\r\nb\n" gives "a", "b"
// and an empty last line.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    for (;;) {
        size_t end = text.find('\n');
        lines.push_back(Trimmed(text.substr(0, end)));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

// The lines are loaded once and then kept, even if a later instance names another resource. A
// failed load leaves the list empty, so the next call tries again.
const std::vector<std::string>& SignsQuisPool::staticAnswers() {
    if (!_staticAnswers.empty()) return _staticAnswers;
    std::string resource = instance ? instance->staticAnswersText : "StaticAnswers.txt";
    auto text = platform::Resources::LoadText(resource);
    if (!text) {
        platform::Log::Error("static answer texts: " + text.error());
        return _staticAnswers;
    }
    _staticAnswers = SplitLines(*text);
    return _staticAnswers;
}

// The index counts from 0, while the logged line number counts from 1. A missing line yields a
// reference to a lasting empty string, so callers can hold the result either way.
const std::string& SignsQuisPool::StaticAnswer(int index) {
    static const std::string kNone;
    const auto& lines = staticAnswers();
    if (index >= 0 && static_cast<size_t>(index) < lines.size()) return lines[index];
    platform::Log::Error("static answer texts: no line " + std::to_string(index + 1));
    return kNone;
}

// References obtained from StaticAnswer into the list become invalid here; the next request loads
// the resource again.
void SignsQuisPool::ClearStaticAnswers() { _staticAnswers.clear(); }

std::string SignsQuisPool::Translate(const std::string& arabic) {
    Localization& store = Localization::Instance();
    if (store.CurrentLanguage() == LanguageCode::AR) return arabic;
    // The Arabic text doubles as the lookup value, so it must be passed unchanged; without a key
    // it is returned as it is.
    auto key = store.GetKeyFromArabic(arabic);
    if (!key) return arabic;
    return Localization::GetString(*key, "", store.CurrentLanguage(), false);
}

namespace {

using Signs = std::vector<const VideoContact*>;

// A random sign of the subject that is neither excluded nor named like one of `taken`;
// signs passed over for their name join the exclusion list, so the draw always ends.
const VideoContact* DrawOther(const Signs& signs, Signs& excluded,
                              const std::vector<std::string>& taken) {
    for (;;) {
        auto drawn = VelkStandardExt::UTILES::GetRandom(signs, excluded);
        if (!drawn) return nullptr;
        excluded.push_back(*drawn);
        if (std::find(taken.begin(), taken.end(), (*drawn)->text) == taken.end()) return *drawn;
    }
}

// Puts the right answer first, then adds names of other signs until count is reached. In a subject
// of two signs, a count of 3 can end with just the two names, because no third sign can be drawn.
Question SignQuestion(const Signs& signs, const VideoContact& sign, int subjectIndex) {
    Question q;
    int count = platform::Random::Range(3, 5);
    // Names that may not be offered: the sign's own when "none of these" is right.
    std::vector<std::string> taken{sign.text};
    if (platform::Random::Range(0, 10) >= 8) {
        q.answers.push_back(SignsQuisPool::StaticAnswer(SignsQuisPool::NoneFromThese));
    } else {
        q.answers.push_back(sign.text);
        if (count == 4 && platform::Random::Range(0, 10) >= 6)
            q.answers.push_back(SignsQuisPool::StaticAnswer(SignsQuisPool::NoneFromThese));
    }
    Signs excluded{&sign};
    while (static_cast<int>(q.answers.size()) < count) {
        const VideoContact* other = DrawOther(signs, excluded, taken);
        if (!other) break;  // a small subject: the options that exist
        q.answers.push_back(other->text);
        // Two signs may share a name, so the name is barred as well as the sign; otherwise the
        // same option could appear twice.
        taken.push_back(other->text);
    }
    q.correctAnswer = 0;
    q.weaponIndex = subjectIndex;
    q.text = std::string(SignsQuisPool::kSignQuestion) + sign.resourcePath;
    return q;
}

// Asks whether the clip means a given name, which travels as a third answer until DisplayQuestion
// moves it into the text. If the sign's own name is asked, "correct" comes first; if another
// sign's name is asked, "wrong" does. Either way correctAnswer is 0.
Question YesNoQuestion(const Signs& signs, const VideoContact& sign, int subjectIndex) {
    Question q;
    const std::string& correct = SignsQuisPool::StaticAnswer(SignsQuisPool::ItIsCorrect);
    const std::string& wrong = SignsQuisPool::StaticAnswer(SignsQuisPool::ItIsWrong);
    const VideoContact* asked = &sign;
    if (platform::Random::Range(0, 10) >= 6) {
        Signs excluded{&sign};
        // A sign named like this one would make "wrong" a wrong answer; with no other sign
        // the question asks about the sign's own name.
        if (const VideoContact* other = DrawOther(signs, excluded, {sign.text})) asked = other;
    }
    if (asked == &sign)
        q.answers = {correct, wrong, sign.text};
    else
        q.answers = {wrong, correct, asked->text};
    q.correctAnswer = 0;
    q.weaponIndex = subjectIndex;
    q.text = std::string(SignsQuisPool::kYesNoQuestion) + sign.resourcePath;
    return q;
}

}  // namespace

std::vector<UserGameData::QuesionsSubject> SignsQuisPool::GetQuestions() {
    static const std::vector<VideosSubject> kNone;
    return GetQuestions(UserGameData::Instance ? UserGameData::Instance->videos : kNone);
}

std::vector<UserGameData::QuesionsSubject> SignsQuisPool::GetQuestions(
    const std::vector<VideosSubject>& subjects) {
    std::vector<UserGameData::QuesionsSubject> pool;
    pool.reserve(subjects.size());
    for (size_t i = 0; i < subjects.size(); ++i) {
        const VideosSubject& subject = subjects[i];
        UserGameData::QuesionsSubject entry{
            subject.englishCategory, subject.text, subject.arabicCategory, {}};
        // Pointers into subject.videos serve the draws, which exclude signs by address; the
        // questions copy the strings and do not depend on them later.
        Signs signs;
        signs.reserve(subject.videos.size());
        for (const auto& sign : subject.videos) signs.push_back(&sign);
        entry.questions.reserve(2 * signs.size());
        // Each sign yields two questions, one of each kind, so a subject with 10 signs gets 20.
        // The index i stored in them is also the subject's place in the returned pool.
        for (const VideoContact* sign : signs) {
            entry.questions.push_back(SignQuestion(signs, *sign, static_cast<int>(i)));
            entry.questions.push_back(YesNoQuestion(signs, *sign, static_cast<int>(i)));
        }
        pool.push_back(std::move(entry));
    }
    return pool;
}

namespace {

std::string Format(const std::string& format, const std::string& name) {
    std::string out = format;
    // Only the first placeholder is replaced; a format without one is returned unchanged.
    size_t at = out.find("{0}");
    if (at != std::string::npos) out.replace(at, 3, name);
    return out;
}

bool StartsWith(const std::optional<std::string>& text, std::string_view prefix) {
    return text && text->compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

Question SignsQuisPool::DisplayQuestion(const Question& q) {
    Question display;
    display.weaponIndex = q.weaponIndex;
    display.correctAnswer = q.correctAnswer;
    if (StartsWith(q.text, kYesNoQuestion)) {
        std::string name = q.answers.size() > 2 ? q.answers[2] : std::string();
        display.text = Format(Translate(StaticAnswer(DoThisSignMean)), Translate(name));
        display.answers = q.answers;
        // Removing index 2 leaves answers 0 and 1 in place, so the copied correctAnswer still
        // fits.
        if (display.answers.size() > 2) display.answers.erase(display.answers.begin() + 2);
    } else {
        display.text = Translate(StaticAnswer(WhatsThisSign));
        display.answers = q.answers;
    }
    return display;
}

QuestionView* SignsQuisPool::ShowQuestion(const Question& q) {
    Question display = DisplayQuestion(q);
    QuestionView* view = instance ? instance->quizTemplateText : nullptr;
    // Activated before Setup and Play, because a view or player beneath it behaves differently
    // while inactive: the view skips its delay and SignVideoQuestion only stores the path.
    if (instance) instance->gameObject().SetActive(true);
    if (view) {
        view->Setup(display);
        if (platform::SceneObject* panel = view->panel())
            VelkStandardExt::UIUtil::SetFadeEnable(panel, true);
    }
    // Cuts off the four leading characters to get the path, so both question prefixes must be
    // exactly that long. It reads q, not display, whose text no longer holds the path. A missing
    // or shorter text gives an empty path.
    std::string path = q.text && q.text->size() >= 4 ? q.text->substr(4) : std::string();
    if (instance && instance->signVideoQuestion) instance->signVideoQuestion->Play(path);
    return view;
}
