/*
 * Replaces the click action of a fixed list of menu buttons, so that a press shows the
 * not-available notice instead of running the actions set in the scene. Those actions are kept
 * inside the new listener as a fallback. On a press the item's check runs first: if it fails, the
 * kept actions are sent as before; if it passes, the notice goes to the quiz message box.
 */
#include "app/unavailable_screens.h"

#include "accounts/app_controller_network.h"
#include "app/app_controller.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "reports/report_manager.h"
#include "tests/quiz_manager_gui.h"

namespace app {
namespace {

// What the item checks before it opens its screen. When that check fails, the item's own
// answer (the not-enrolled notice, "No reports available") works and is the truer one.
enum class Check { Nothing, Courses, CoursesOutsideLiveBuild, Reports };

struct UnavailableScreen {
    const char* menuItem;  // the button's path in the Main Scene
    Check check;
};

constexpr UnavailableScreen kUnavailable[] = {
    {"/Canvas/menuPanel/Card/Button - PreTest", Check::Courses},   // test
    {"/Canvas/menuPanel/Card/Button - PostTest", Check::Courses},  // test
    {"/Canvas/menuPanel/Card/Button - Guide", Check::Courses},     // guidelines
    {"/Canvas/menuPanel/Card/Button - Result", Check::Reports},    // own reports
};

// A missing network controller counts as having no courses, and a missing report manager as having
// no reports.
bool CheckFails(Check check) {
    auto* network = AppControllerNetwork::instance;
    const bool courses = network && !network->courcesIds.empty();
    switch (check) {
        case Check::Nothing:
            return false;
        case Check::Courses:
            return !courses;
        case Check::CoursesOutsideLiveBuild:
            return !AppController::liveBuild && !courses;
        case Check::Reports:
            return !ReportManager::instance || !ReportManager::instance->ReportsAvailable();
    }
    return false;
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
        // A moved-from container need not be empty, so this clear is what keeps the old actions
        // from running beside the new listener.
        button->onClick.bindings.clear();
        button->onClick.AddListener([authored, check = screen.check] {
            // Checked at the press, not at binding time, so courses or reports that arrive after
            // start-up count.
            if (CheckFails(check)) {
                for (const auto& b : authored) {
                    if (!b.target) continue;
                    // An error is logged and the loop goes on, so the remaining actions still run.
                    if (auto sent = b.target->SendMessage(b.operation, b.argument); !sent)
                        platform::Log::Error(sent.error());
                }
            } else if (QuizManagerGUI::Instance) {
                QuizManagerGUI::Instance->ShowMessage(kNotAvailable, platform::Color::Yellow());
            }
        });
    }
}

}  // namespace app
