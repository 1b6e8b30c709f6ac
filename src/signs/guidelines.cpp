/*
 * Shows guideline slides by switching scene objects on and off. SetupGuidelines runs on every
 * enable, gathers the slides of the groups that match the user's courses, and either shows the
 * first or tells the controller to go back. NextInfo and PrevInfo then move the index and leave
 * the display to Show.
 */
#include "signs/guidelines.h"

#include <algorithm>

#include "accounts/app_controller_network.h"

MIRELUNE_REGISTER(Guidelines, "Guidelines", platform::Behaviour,
                  t.Field("guidesInfo", &Guidelines::guidesInfo);
                  t.Field("nextButton", &Guidelines::nextButton);
                  t.Field("prevButton", &Guidelines::prevButton);
                  t.Field("indexLabel", &Guidelines::indexLabel);
                  t.Field("appController", &Guidelines::appController);
                  t.Operation("SetupGuidelines", &Guidelines::SetupGuidelines);
                  t.Operation("NextInfo", &Guidelines::NextInfo);
                  t.Operation("PrevInfo", &Guidelines::PrevInfo);)

const std::vector<std::string>& Guidelines::courses() {
    static const std::vector<std::string> none;
    auto* network = AppControllerNetwork::instance;
    // Without a network component the user has no courses, so no group applies.
    return network ? network->courcesIds : none;
}

bool Guidelines::isAvailable() const {
    const auto& mine = courses();
    return std::any_of(guidesInfo.begin(), guidesInfo.end(), [&](const GuideInfo& group) {
        return std::find(mine.begin(), mine.end(), group.courceIs) != mine.end();
    });
}

void Guidelines::OnEnable() { SetupGuidelines(); }

void Guidelines::SetupGuidelines() {
    currentGuidelines.clear();
    const auto& mine = courses();
    for (const GuideInfo& group : guidesInfo) {
        const bool applies = std::find(mine.begin(), mine.end(), group.courceIs) != mine.end();
        for (const auto& slide : group.slides) {
            if (applies) currentGuidelines.push_back(slide);
            // Slides of groups that do not apply are hidden too, so none stays visible from the
            // scene or an earlier course list.
            if (slide) slide->SetActive(false);
        }
    }
    // Starting at -1 makes the NextInfo below land on slide 0.
    currentGunIndex = -1;
    if (!currentGuidelines.empty()) {
        NextInfo();
    } else if (appController) {
        (void)appController->SendMessage("OnGuidesBack");  // a missing receiver is no error
    }
}

void Guidelines::NextInfo() {
    if (currentGuidelines.empty()) return;
    const int count = static_cast<int>(currentGuidelines.size());
    currentGunIndex = currentGunIndex + 1 >= count ? 0 : currentGunIndex + 1;
    Show();
}

void Guidelines::PrevInfo() {
    if (currentGuidelines.empty()) return;
    const int count = static_cast<int>(currentGuidelines.size());
    // Both 0 and the initial -1 wrap to the last slide; with three slides that is index 2.
    currentGunIndex = currentGunIndex <= 0 ? count - 1 : currentGunIndex - 1;
    Show();
}

void Guidelines::Show() {
    if (indexLabel)
        indexLabel->SetText(std::to_string(currentGunIndex + 1) + "/" +
                            std::to_string(currentGuidelines.size()));
    for (const auto& slide : currentGuidelines)
        if (slide) slide->SetActive(false);
    // The index is valid because both callers return early on an empty list. An empty reference
    // still counts in the label but shows nothing.
    if (auto& slide = currentGuidelines[currentGunIndex]) slide->SetActive(true);
}
