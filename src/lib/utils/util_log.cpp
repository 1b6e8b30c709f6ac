/*
 * Sends each helper log line to a single process-wide sink. A sink that is set takes the line
 * alone; with an empty one the line goes to the platform log at the matching level.
 */
#include "lib/utils/util_log.h"

#include <string>
#include <utility>

#include "platform/log.h"

namespace VelkStandardExt {
namespace {

// Built on first use, so it is ready even for a line logged during static initialization.
UtilLogSink& Sink() {
    static UtilLogSink sink;
    return sink;
}

platform::LogLevel ToPlatform(UtilLogLevel level) {
    switch (level) {
        case UtilLogLevel::Info:
            return platform::LogLevel::Info;
        case UtilLogLevel::Error:
            return platform::LogLevel::Error;
        case UtilLogLevel::Exception:
            return platform::LogLevel::Exception;
    }
    return platform::LogLevel::Info;
}

}  // namespace

void SetUtilLogSink(UtilLogSink sink) { Sink() = std::move(sink); }

void UtilLog(UtilLogLevel level, std::string_view message) {
    if (Sink()) {
        Sink()(level, message);
        return;
    }
    platform::Log::Write(ToPlatform(level), message);
}

}  // namespace VelkStandardExt
