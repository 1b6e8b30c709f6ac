// Catalogue names are Arabic; other interface languages show them through the reverse
// lookup of the localization table, and untranslated when it has no entry for them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene_object.h"
#include "platform/text.h"

namespace catalogue_names {

// For display on `element` (whose path describes a key the lookup adds), not shaped.
std::string Display(const std::string& arabicName, const platform::SceneObject& element);
// The name that search compares against, unshaped; looks up without adding keys.
std::string Searchable(const std::string& arabicName);
// The sign's name in every language of the table, the current language's first, each once;
// a search matches any of them so a name can be typed in either script.
std::vector<std::string> SearchableInEveryLanguage(const std::string& arabicName);
// Sets the label to the display name: a universal text title-cased (it shapes Arabic when
// drawn), a plain text shaped here.
void Show(platform::Text& label, const std::string& arabicName);

}  // namespace catalogue_names
