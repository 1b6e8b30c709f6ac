#include "app/unavailable_screens.h"

#include "accounts/app_controller_network.h"
#include "app/app_controller.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "tests/quiz_manager_gui.h"

namespace app {
namespace {

// Whether the item first needs courses: without them the not-enrolled notice, a working
// screen and the truer answer, still comes first.
enum class Courses { Needed, NotNeeded, NeededOutsideLiveBuild };

struct UnavailableScreen {
    const char* menuItem;  // the button's path in the Main Scene
    Courses courses;
};

constexpr UnavailableScreen kUnavailable[] = {
    {"/Canvas/menuPanel/Card/Button - PreTest", Courses::Needed},                 // test
    {"/Canvas/menuPanel/Card/Button - PostTest", Courses::Needed},                // test
    {"/Canvas/menuPanel/Card/Button - Videos", Courses::NeededOutsideLiveBuild},  // signs
    {"/Canvas/menuPanel/Card/Button - Guide", Courses::Needed},                   // guidelines
    {"/Canvas/AdminPanel/Card/Button - Users", Courses::NotNeeded},               // users list
    {"/Canvas/AdminPanel/Card/Button - Results", Courses::NotNeeded},             // all reports
};

bool NeedsCourses(Courses courses) {
    return courses == Courses::Needed ||
           (courses == Courses::NeededOutsideLiveBuild && !AppController::liveBuild);
}

bool CoursesPresent() {
    auto* network = AppControllerNetwork::instance;
    return network && !network->courcesIds.empty();
}

}  // namespace

void BindUnavailableScreens() {
    platform::Engine* engine = platform::Engine::Current();
    if (!engine) return;
    for (const UnavailableScreen& screen : kUnavailable) {
        platform::SceneObject* item = engine->Find(screen.menuItem);
        auto* button = item ? item->GetComponent<platform::Button>() : nullptr;
        if (!button) {
            platform::Log::Error(std::string("unavailable screen: no button ") + screen.menuItem);
            continue;
        }
        auto authored = std::move(button->onClick.bindings);
        button->onClick.bindings.clear();
        const bool needsCourses = NeedsCourses(screen.courses);
        button->onClick.AddListener([authored, needsCourses] {
            if (needsCourses && !CoursesPresent()) {
                for (const auto& b : authored)
                    if (b.target) b.target->SendMessage(b.operation, b.argument);
            } else if (QuizManagerGUI::Instance) {
                QuizManagerGUI::Instance->ShowMessage(kNotAvailable, platform::Color::Yellow());
            }
        });
    }
}

}  // namespace app
