/*
 * Exercises Guidelines on a small scene built by hand: which slide groups apply to the courses
 * held by AppControllerNetwork, how stepping wraps, and when the screen asks to leave. The fixture
 * keeps the panel inactive, so a test first sets courcesIds and then activates the panel, which is
 * the moment the slides are chosen. Results are read back as one string from the counter text and
 * the active slide objects, so the two are checked together.
 */
#include "signs/guidelines.h"

#include <gtest/gtest.h>

#include "accounts/app_controller_network.h"
#include "platform/engine.h"

namespace {

using platform::SceneObject;

// Records that the screen asked to leave.
class GuidesBackRecorder : public platform::Behaviour {
    MIRELUNE_COMPONENT(GuidesBackRecorder)
  public:
    int backs = 0;
    void OnGuidesBack() { ++backs; }
};
MIRELUNE_REGISTER(GuidesBackRecorder, "GuidesBackRecorder", platform::Behaviour,
                  t.Operation("OnGuidesBack", &GuidesBackRecorder::OnGuidesBack);)

// Groups of 3 slides for "Numbers", 1 for "All" and 2 for "Colors".
struct GuidelinesScreen : testing::Test {
    platform::Engine engine;
    AppControllerNetwork* network = nullptr;
    GuidesBackRecorder* controller = nullptr;
    SceneObject* panel = nullptr;
    Guidelines* guides = nullptr;
    platform::Text* counter = nullptr;

    void SetUp() override {
        network = SceneObject::Create("Network")->AddComponent<AppControllerNetwork>();
        controller = SceneObject::Create("AppController")->AddComponent<GuidesBackRecorder>();
        panel = SceneObject::Create("guidePanel");
        // Deactivated before the component is added, so that Guidelines does not open until a test
        // has set its courses and calls SetActive(true).
        panel->SetActive(false);
        guides = panel->AddComponent<Guidelines>();
        counter = SceneObject::Create("Counter", panel)->AddComponent<platform::Text>();
        guides->indexLabel.Reset(counter);
        guides->appController.Reset(&controller->gameObject());
        // The stored order is Numbers, All, Colors. SeveralGroupsAreShownInOrder depends on it,
        // because its course list names Colors first and still expects Numbers at the start.
        for (auto [course, count] : {std::pair{"Numbers", 3}, {"All", 1}, {"Colors", 2}}) {
            GuideInfo group{course, {}};
            for (int k = 0; k < count; ++k)
                group.slides.emplace_back(
                    SceneObject::Create(std::string(course) + " " + std::to_string(k + 1), panel));
            guides->guidesInfo.push_back(group);
        }
    }
    // Joins the names of the slides whose own flag is on, in group order. Two slides left on
    // together would give "Numbers 1,Numbers 2" and fail against a single expected name.
    std::string Shown() const {
        std::string shown;
        for (const auto& group : guides->guidesInfo)
            for (const auto& slide : group.slides)
                if (slide->activeSelf()) shown += (shown.empty() ? "" : ",") + slide->name();
        return shown;
    }
    std::string Screen() const { return counter->text + " " + Shown(); }
};

TEST_F(GuidelinesScreen, NoGroupForTheCoursesLeavesAtOnce) {
    // An empty list, an unknown name, and "numbers", which differs from a group's name in case
    // alone and must still not match.
    for (auto courses : {std::vector<std::string>{}, {"Alphabet"}, {"numbers"}}) {
        network->courcesIds = courses;
        EXPECT_FALSE(guides->isAvailable());
        // The recorder keeps counting across the loop, so each pass compares with the count taken
        // just before opening.
        const int before = controller->backs;
        panel->SetActive(true);
        EXPECT_EQ(controller->backs, before + 1);
        EXPECT_EQ(Shown(), "");
        // Closing the panel makes the next pass's SetActive(true) a real change of state that
        // opens the screen again.
        panel->SetActive(false);
    }
}

TEST_F(GuidelinesScreen, OneGroupWrapsBothWays) {
    network->courcesIds = {"All"};  // the live build's list: only the group named "All"
    EXPECT_TRUE(guides->isAvailable());
    panel->SetActive(true);
    EXPECT_EQ(Screen(), "1/1 All 1");
    guides->NextInfo();
    EXPECT_EQ(Screen(), "1/1 All 1");
    guides->PrevInfo();
    EXPECT_EQ(Screen(), "1/1 All 1");
    EXPECT_EQ(controller->backs, 0);
}

TEST_F(GuidelinesScreen, SeveralGroupsAreShownInOrder) {
    network->courcesIds = {"Colors", "Numbers"};
    panel->SetActive(true);
    EXPECT_EQ(Screen(), "1/5 Numbers 1");
    // Three slides of Numbers and two of Colors form one run of five, numbered across the groups.
    // The fifth step wraps from 5/5 to 1/5.
    const char* const forwards[] = {"2/5 Numbers 2", "3/5 Numbers 3", "4/5 Colors 1",
                                    "5/5 Colors 2", "1/5 Numbers 1"};
    for (const char* expected : forwards) {
        guides->NextInfo();
        EXPECT_EQ(Screen(), expected);
    }
    guides->PrevInfo();
    EXPECT_EQ(Screen(), "5/5 Colors 2");
    // Opening again starts from the first slide, with the group that no longer applies hidden.
    panel->SetActive(false);
    network->courcesIds = {"Colors"};
    panel->SetActive(true);
    EXPECT_EQ(Screen(), "1/2 Colors 1");
}

}  // namespace
