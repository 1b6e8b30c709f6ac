// The sign search overlay: searches sign names in the current language.
#pragma once

#include <string>

#include "platform/behaviour.h"
#include "platform/scene_object.h"

class SignsCategoriesSearch : public platform::Behaviour {
    MIRELUNE_COMPONENT(SignsCategoriesSearch)
  public:
    std::string query;
    // How often the search was cleared (the language change clears it).
    int resets = 0;

    void ResetSearch();
};
