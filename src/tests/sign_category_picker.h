// The sign screen's entry point until the category browser exists: one button per visible
// subject, copied from a template, in the browsing list's subject group; choosing one plays
// its first sign. It also stands in for the sign strip: asked to "MakeSignsList" it selects
// the subject's first sign, and PreviousSign walks back through the signs.
#pragma once

#include <string>

#include "lib/hud/tab_buttons_group.h"
#include "platform/behaviour.h"
#include "platform/scene_object.h"
#include "tests/movie_questions_list_new_gui.h"

class SignCategoryPicker : public platform::Behaviour {
    MIRELUNE_COMPONENT(SignCategoryPicker)
  public:
    platform::Ref<MovieQuestionsListNewGUI> list;
    // An inactive button with a text among its children, kept outside the subject group.
    platform::Ref<platform::SceneObject> buttonTemplate;
    float spacing = 0;  // between buttons, which stack down from the template's place

    void MakeSignsList();
    void PreviousSign();
    // The name of a subject as the interface language shows it.
    static std::string DisplayName(const std::string& arabicName,
                                   const platform::SceneObject& label);

  protected:
    void OnEnable() override;

  private:
    void BuildButtons();
};
