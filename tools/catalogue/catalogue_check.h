// The checks a catalogue must pass before it ships: enough signs per subject for the exam
// questions, a clip that decodes for every sign, a translation of every Arabic name in
// every language of the localization table, and one sign per resourcePath.
#pragma once

#include <vector>

#include "lib/localize/localization_table.h"
#include "names_table.h"

// An exam question offers up to four signs of one subject.
inline constexpr std::size_t kMinimumSignsPerSubject = 4;

// Appends every problem found; `table` may be null to skip the translations.
void CheckCatalogue(const AuthoredCatalogue& authored,
                    const VelkStandardExt::Localize::LocalizationTable* table,
                    std::vector<CatalogueProblem>& problems);
