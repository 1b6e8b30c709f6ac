// One result of the sign search: tapping it opens that sign in the viewer.
#pragma once

#include "platform/behaviour.h"
#include "platform/button.h"
#include "platform/text.h"

class SignsSearchItem : public platform::Behaviour {
    MIRELUNE_COMPONENT(SignsSearchItem)
  public:
    platform::Ref<platform::Text> ItemName;
    int itemCat = -1;    // subject index in the visible subjects
    int itemIndex = -1;  // sign index within the subject
    platform::Ref<platform::Button> ItemBtn;

    void OnClick();
    // Enabled unless this is the sign the viewer shows.
    void UpdateButton();

  protected:
    void Awake() override;
    void OnEnable() override;
};
