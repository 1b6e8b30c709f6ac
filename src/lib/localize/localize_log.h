// The store's log lines go to the application log (platform::Log): the lookup notes at the
// information level, unknown language names and damaged entries as errors.
#pragma once

#include <string_view>

namespace VelkStandardExt::Localize {

void LogInfo(std::string_view message);
void LogError(std::string_view message);

}  // namespace VelkStandardExt::Localize
