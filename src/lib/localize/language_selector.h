// The control that picks the interface language: a tab-button group with one button per
// language of the store, in the store's order. Picking a tab sets the current language;
// a change made elsewhere moves the selected tab.
#pragma once

#include "lib/hud/tab_buttons_group.h"
#include "lib/localize/language_code.h"
#include "platform/behaviour.h"
#include "platform/event.h"

namespace VelkStandardExt::Localize {

class LanguageSelector : public platform::Behaviour {
    MIRELUNE_COMPONENT(LanguageSelector)
  public:
    platform::Ref<HUD::TabButtonsGroup> languageSelector;

    void OnSelectLanguage(int index);
    void OnPreLanguageChanged(LanguageCode language);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    // Moves the tab to `position` without setting the language back from it.
    void ShowLanguage(int position);

    platform::ListenerId languageListener_ = 0;
    platform::ListenerId indexListener_ = 0;
    platform::Ref<HUD::TabButtonsGroup> listenedGroup_;
    bool showing_ = false;
};

}  // namespace VelkStandardExt::Localize
