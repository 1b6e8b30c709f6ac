// UserGameData: the content filter of the logged-in user. At every login it narrows the
// catalogue to the subjects the user's courses allow (the visible subject list, which the
// sign browser and the sign look-up read) and builds the question pool from them; a test is
// twenty questions of that pool in a shuffled order.
#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/scene_object.h"
#include "records/question.h"
#include "signs/videos_subject.h"

class UserGameData : public platform::Behaviour {
    MIRELUNE_COMPONENT(UserGameData)
  public:
    static UserGameData* Instance;
    static constexpr size_t kTestSize = 20;

    // The questions of one visible subject.
    struct QuesionsSubject {
        std::string category;    // the subject's englishCategory
        std::string text;        // the subject's text
        std::string arabictext;  // the subject's arabicCategory
        std::vector<Question> questions;
    };

    // The visible subjects, in catalogue order.
    std::vector<VideosSubject> videos;
    // Shows the logged-in user's name; may be unset.
    platform::Ref<platform::SceneObject> userNameText;
    // The question pool, one entry per visible subject, in the order of `videos`.
    std::vector<QuesionsSubject> questions;

    // How often each notice arrived.
    int loginNotices = 0;
    int logoutNotices = 0;

    void onUserLoginSucceed();
    void onUserLogout();
    void filterVideos();
    void filterQuestions();
    // Up to kTestSize questions of the pool in a shuffled order; empty when the pool is.
    std::vector<Question> GenerateTest() const;
    static std::vector<Question> GenerateTest(const std::vector<QuesionsSubject>& pool);

    // Whether a course list lets the user see a category: an empty list allows nothing, the
    // single entry "All" everything, otherwise the exact identifier must be listed.
    static bool CourseAllows(const std::vector<std::string>& courses, const std::string& category);

  protected:
    void Awake() override;
    void OnDestroy() override;
};
