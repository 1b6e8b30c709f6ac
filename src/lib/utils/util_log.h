// The log line sink of the helper library. Helpers that report a fault (an index out of
// range, an empty list, a failed conversion) write one line here; by default it goes to the
// platform log at the same level.
#pragma once

#include <functional>
#include <string_view>

namespace VelkStandardExt {

enum class UtilLogLevel { Info, Error, Exception };

using UtilLogSink = std::function<void(UtilLogLevel, std::string_view)>;

// Replaces the sink (tests capture lines this way); an empty function restores the platform
// log.
void SetUtilLogSink(UtilLogSink sink);

void UtilLog(UtilLogLevel level, std::string_view message);

}  // namespace VelkStandardExt
