// The star of the browsing player: keeps the sign being shown under "My signs", or drops it.
#pragma once

#include "lib/hud/tab_buttons_group.h"
#include "lib/localize/language_code.h"
#include "platform/behaviour.h"
#include "platform/button.h"
#include "platform/text.h"
#include "signs/sign_favourites.h"

// The list of the logged-in user (an empty id without one), loaded on first use and again
// after a change of user.
SignFavourites& CurrentUserFavourites();

class SignFavouriteButton : public platform::Behaviour {
    MIRELUNE_COMPONENT(SignFavouriteButton)
  public:
    platform::Ref<platform::Button> button;
    platform::Ref<platform::Text> label;
    // The viewer's selections, which name the sign being shown.
    platform::Ref<VelkStandardExt::HUD::TabButtonsGroup> categoriesGroup;
    platform::Ref<VelkStandardExt::HUD::TabButtonsGroup> signsGroup;

    void Toggle();
    // The shown sign's path; empty when none is selected.
    std::string currentSign() const;

  protected:
    void Awake() override;
    void Update() override;

  private:
    bool shownKept_ = false;
    VelkStandardExt::Localize::LanguageCode shownLanguage_{};
    std::string shownPath_;
    bool drawn_ = false;
};
