/*
 * Hands each message on unchanged to platform::Log, at information or error level.
 */
#include "lib/localize/localize_log.h"

#include "platform/log.h"

namespace VelkStandardExt::Localize {

void LogInfo(std::string_view message) { platform::Log::Info(message); }

void LogError(std::string_view message) { platform::Log::Error(message); }

}  // namespace VelkStandardExt::Localize
