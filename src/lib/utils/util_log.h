// The log line sink of the helper library. Helpers that report a fault (an index out of
// range, an empty list, a failed conversion) write one line here; the default sink is stderr.
#pragma once

#include <functional>
#include <string_view>

namespace VelkStandardExt {

enum class UtilLogLevel { Info, Error, Exception };

using UtilLogSink = std::function<void(UtilLogLevel, std::string_view)>;

// FIXME: route through platform::Log once the engine layer is linked in; until then the
// application installs a sink here. Passing an empty function restores stderr.
void SetUtilLogSink(UtilLogSink sink);

void UtilLog(UtilLogLevel level, std::string_view message);

}  // namespace VelkStandardExt
