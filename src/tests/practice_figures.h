// Practice in a label: on the menu item the number of signs due today, under "My reports"
// the signs learned and those practised this week. The figures are counted each time the
// label is shown (the trainee's reports, "My signs" and the schedule are read then) and the
// text follows a change of language.
#pragma once

#include <string>

#include "lib/localize/language_code.h"
#include "platform/behaviour.h"
#include "platform/scene_object.h"

class PracticeFigures : public platform::Behaviour {
    MIRELUNE_COMPONENT(PracticeFigures)
  public:
    platform::Ref<platform::SceneObject> label;
    // "due" for the menu item, "progress" for the report screen.
    std::string shows = "due";

    // The menu item's text for a number of signs due.
    static std::string DueText(int due);
    static std::string ProgressText(int learned, int thisWeek);

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    int due_ = 0, learned_ = 0, thisWeek_ = 0;
    bool drawn_ = false;
    VelkStandardExt::Localize::LanguageCode shownLanguage_{};
};
