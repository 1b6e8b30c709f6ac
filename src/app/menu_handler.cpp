#include "app/menu_handler.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <tuple>
#include <utility>

#include "accounts/app_controller_network.h"
#include "app/app_controller.h"
#include "platform/button.h"
#include "platform/selectable.h"
#include "tests/quiz_manager_gui.h"

MenuHandler* MenuHandler::Instance = nullptr;

MIRELUNE_REGISTER(MenuHandler, "MenuHandler", platform::Behaviour,
                  t.Field("preTest", &MenuHandler::preTest);
                  t.Field("videos", &MenuHandler::videos);
                  t.Field("postTest", &MenuHandler::postTest);
                  t.Field("result", &MenuHandler::result); t.Field("guide", &MenuHandler::guide);
                  t.Field("guidelines", &MenuHandler::guidelines);)

void MenuHandler::Awake() { Instance = this; }

void MenuHandler::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

bool MenuHandler::RuleApplies() { return !AppController::liveBuild; }

void MenuHandler::OnEnable() {
    if (!unavailableBound_) BindUnavailableItems();
    if (RuleApplies()) ApplyMenuItems();
}

namespace {

// Menu items whose screens are not built yet: they say so instead of opening an empty
// screen. A screen that is built drops its entry here.
constexpr std::array<std::string_view, 4> kUnavailableItems = {"pretest", "posttest", "videos",
                                                               "guidelines"};

void SetInteractable(const platform::Ref<platform::SceneObject>& button, bool on) {
    if (!button) return;
    if (auto* control = button->GetComponent<platform::Selectable>()) control->SetInteractable(on);
}

}  // namespace

bool MenuHandler::IsUnavailable(std::string_view item) {
    return std::find(kUnavailableItems.begin(), kUnavailableItems.end(), item) !=
           kUnavailableItems.end();
}

// The not-enrolled notice is a working screen and the truer answer: an item that needs
// courses still leads there without them; otherwise it shows the notice of the missing screen.
void MenuHandler::BindUnavailableItems() {
    unavailableBound_ = true;
    const bool videosNeedCourses = !AppController::liveBuild;
    const std::tuple<std::string_view, platform::SceneObject*, bool> items[] = {
        {"pretest", preTest.get(), true},
        {"posttest", postTest.get(), true},
        {"videos", videos.get(), videosNeedCourses},
        {"guidelines", guide.get(), true}};
    for (auto [item, object, needsCourses] : items) {
        auto* button = object ? object->GetComponent<platform::Button>() : nullptr;
        if (!button || !IsUnavailable(item)) continue;
        auto authored = std::move(button->onClick.bindings);
        button->onClick.bindings.clear();
        button->onClick.AddListener([authored, needsCourses] {
            auto* network = AppControllerNetwork::instance;
            if (needsCourses && (!network || network->courcesIds.empty())) {
                for (const auto& b : authored)
                    if (b.target) b.target->SendMessage(b.operation, b.argument);
            } else if (QuizManagerGUI::Instance) {
                QuizManagerGUI::Instance->ShowMessage(kNotAvailable, platform::Color::Yellow());
            }
        });
    }
}

void MenuHandler::ApplyMenuItems() {
    auto* network = AppControllerNetwork::instance;
    auto has = [&](const char* item) {
        if (!network || !network->testIds) return false;
        return std::any_of(network->testIds->begin(), network->testIds->end(),
                           [&](std::string entry) {
                               std::transform(entry.begin(), entry.end(), entry.begin(),
                                              [](unsigned char c) { return std::tolower(c); });
                               return entry == item;
                           });
    };
    SetInteractable(preTest, has("pretest"));
    SetInteractable(postTest, has("posttest"));
    SetInteractable(videos, has("videos"));
    SetInteractable(guide, has("guidelines") && guidelines && guidelines->isAvailable());
}
