/*
 * Matches the entries of the network controller's testIds against fixed item names and sets the
 * menu buttons' interactable state from the result. Enabling the component runs this pass unless
 * liveBuild is set. Each pass works the state out afresh, so a button can go either way.
 */
#include "app/menu_handler.h"

#include <algorithm>
#include <cctype>

#include "accounts/app_controller_network.h"
#include "app/app_controller.h"
#include "platform/selectable.h"
#include "platform/single_instance.h"

MenuHandler* MenuHandler::Instance = nullptr;

MIRELUNE_REGISTER(MenuHandler, "MenuHandler", platform::Behaviour,
                  t.Field("preTest", &MenuHandler::preTest);
                  t.Field("videos", &MenuHandler::videos);
                  t.Field("postTest", &MenuHandler::postTest);
                  t.Field("result", &MenuHandler::result); t.Field("guide", &MenuHandler::guide);
                  t.Field("guidelines", &MenuHandler::guidelines);)

void MenuHandler::Awake() { platform::ClaimInstance(Instance, this); }

void MenuHandler::OnDestroy() { platform::ReleaseInstance(Instance, this); }

bool MenuHandler::RuleApplies() { return !AppController::liveBuild; }

void MenuHandler::OnEnable() {
    if (RuleApplies()) ApplyMenuItems();
}

namespace {

void SetInteractable(const platform::Ref<platform::SceneObject>& button, bool on) {
    if (!button) return;
    if (auto* control = button->GetComponent<platform::Selectable>()) control->SetInteractable(on);
}

}  // namespace

void MenuHandler::ApplyMenuItems() {
    auto* network = AppControllerNetwork::instance;
    auto has = [&](const char* item) {
        // With no controller or no list, no item counts as named and all four buttons are switched
        // off.
        if (!network || !network->testIds) return false;
        return std::any_of(network->testIds->begin(), network->testIds->end(),
                           [&](std::string entry) {
                               // The entry is a copy, so lower-casing leaves testIds as it was:
                               // "PreTest" becomes "pretest" and matches. The names passed to has
                               // must therefore be lower case.
                               std::transform(entry.begin(), entry.end(), entry.begin(),
                                              [](unsigned char c) { return std::tolower(c); });
                               return entry == item;
                           });
    };
    SetInteractable(preTest, has("pretest"));
    SetInteractable(postTest, has("posttest"));
    SetInteractable(videos, has("videos"));
    // The guide needs its list entry and available guidelines; the order keeps isAvailable from
    // being called on an unset reference.
    SetInteractable(guide, has("guidelines") && guidelines && guidelines->isAvailable());
}
