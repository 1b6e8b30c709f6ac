// The list of themes, the data asset "GraphicThemeSet": {"AvailableThemes": ["Default", ...]}.
// Its first entry is the default theme.
#pragma once

#include <string>
#include <vector>

#include "platform/result.h"

namespace VelkStandardExt::Theme {

class GraphicThemeSet {
  public:
    static constexpr const char* kAssetName = "GraphicThemeSet";
    std::vector<std::string> AvailableThemes{"Default", "Fancy"};

    // The asset, loaded on first use and kept; null when the store has none (a damaged one
    // is logged).
    static const GraphicThemeSet* Instance();
    static platform::Result<GraphicThemeSet> Parse(const std::string& jsonText);
};

}  // namespace VelkStandardExt::Theme
