/*
 * Keeps the subjects and questions that the logged-in user may see, and draws tests from them. A
 * login refills the visible subjects from the catalogue, then builds the question pool from that
 * list, then shows the name. The list is also offered to VideosLocations through a callback that
 * reads the shared instance, so the callback has to be withdrawn before that instance goes away.
 */
#include "tests/user_game_data.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "accounts/app_controller_network.h"
#include "lib/hud/active_text.h"
#include "lib/utils/utiles_collections.h"
#include "platform/log.h"
#include "platform/object_text.h"
#include "platform/random.h"
#include "platform/single_instance.h"
#include "reports/report_manager.h"
#include "signs/videos_locations.h"
#include "tests/signs_quis_pool.h"

UserGameData* UserGameData::Instance = nullptr;

namespace {

// A sliding name tag slides out with a new name; a plain label just shows it.
void ShowName(platform::SceneObject& target, const std::string& name) {
    if (auto* tag = target.GetComponent<VelkStandardExt::HUD::ActiveText>())
        tag->SetTextStr(name);
    else
        platform::SetObjectText(target, name);
}

}  // namespace

MIRELUNE_REGISTER(UserGameData, "UserGameData", platform::Behaviour,
                  t.Field("userNameText", &UserGameData::userNameText);
                  t.Operation("onUserLoginSucceed", &UserGameData::onUserLoginSucceed);
                  t.Operation("onUserLogout", &UserGameData::onUserLogout);
                  t.Operation("filterVideos", &UserGameData::filterVideos);
                  t.Operation("filterQuestions", &UserGameData::filterQuestions);)

void UserGameData::Awake() { platform::ClaimInstance(Instance, this); }

void UserGameData::OnDestroy() {
    // The callback dereferences Instance, so it is replaced by an empty one while Instance still
    // names this object. Another object's callback is left alone.
    if (Instance == this) VideosLocations::SetVisibleSubjectsSource({});
    platform::ReleaseInstance(Instance, this);
}

void UserGameData::onUserLoginSucceed() {
    ++loginNotices;
    filterVideos();
    // Must follow filterVideos, since the pool is built from the list filled there.
    filterQuestions();
    // The hook may be unset and may yield no user; in both cases the name on screen stays as it
    // was.
    auto user = ReportManager::currentUser ? ReportManager::currentUser() : nullptr;
    if (user && userNameText) ShowName(*userNameText, user->name);
}

void UserGameData::onUserLogout() {
    ++logoutNotices;
    if (userNameText) ShowName(*userNameText, "");
}

bool UserGameData::CourseAllows(const std::vector<std::string>& courses,
                                const std::string& category) {
    // "All" counts as a wildcard when it stands alone. In a list such as "All", "food" it is an
    // ordinary identifier, and of the two categories "food" and "home" just "food" passes.
    if (courses.size() == 1 && courses[0] == "All") return true;
    return std::find(courses.begin(), courses.end(), category) != courses.end();
}

void UserGameData::filterVideos() {
    videos.clear();
    static const std::vector<std::string> kNoCourses;
    // Without a network controller the course list is empty, so no subject passes the filter and
    // the pool is built from nothing.
    const auto& courses =
        AppControllerNetwork::instance ? AppControllerNetwork::instance->courcesIds : kNoCourses;
    for (const VideosSubject& subject : VideosLocations::Instance()->videos)
        if (CourseAllows(courses, subject.englishCategory)) videos.push_back(subject);
    // The callback hands out a reference to the live list, so a later refill shows without
    // registering again.
    VideosLocations::SetVisibleSubjectsSource(
        []() -> const std::vector<VideosSubject>& { return Instance->videos; });
}

void UserGameData::filterQuestions() { questions = SignsQuisPool::GetQuestions(videos); }

std::vector<Question> UserGameData::GenerateTest() const { return GenerateTest(questions); }

namespace {

// The seeded generator in the form the shuffle helper takes.
struct SeededBits {
    using result_type = std::uint64_t;
    // The full 64-bit range declared below has to match what NextBits yields, because a shuffle
    // scales its draws by min and max.
    platform::Rng rng;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }
    result_type operator()() { return rng.NextBits(); }
};

}  // namespace

std::vector<Question> UserGameData::GenerateTest(const std::vector<QuesionsSubject>& pool) {
    // Pointers into the pool are shuffled instead of whole questions, and the chosen ones are
    // copied at the end. The pool must stay unchanged until then.
    std::vector<const Question*> all;
    for (const auto& subject : pool)
        for (const auto& q : subject.questions) all.push_back(&q);
    if (all.empty()) return {};
    // The seed is below the pool size, so only that many orders can come out.
    int seed = platform::Random::Range(0, static_cast<int>(all.size()));
    SeededBits bits{platform::Rng(static_cast<std::uint64_t>(seed))};
    VelkStandardExt::UTILES::Shuffle(all, bits);
    std::vector<Question> test;
    // The cut comes after the shuffle, so questions of any subject can get in: a pool of 50 gives
    // 20, a pool of 7 gives all 7.
    size_t n = std::min(all.size(), kTestSize);
    test.reserve(n);
    for (size_t i = 0; i < n; ++i) test.push_back(*all[i]);
    return test;
}
