// Where the localization store writes its log lines. Until the application routes them to
// its own log they go to standard error; tests capture them.
#pragma once

#include <functional>
#include <string_view>

namespace VelkStandardExt::Localize {

enum class LogLevel { Info, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Replaces the sink; an empty sink restores standard error.
void SetLogSink(LogSink sink);

void LogInfo(std::string_view message);
void LogError(std::string_view message);

}  // namespace VelkStandardExt::Localize
