// The guidelines viewer.
#pragma once

#include "platform/behaviour.h"
#include "platform/scene_object.h"

class Guidelines : public platform::Behaviour {
    MIRELUNE_COMPONENT(Guidelines)
  public:
    // Whether at least one guideline applies to the user's courses.
    bool isAvailable() const;
};
