#include "lib/localize/localize_log.h"

#include <iostream>
#include <utility>

namespace VelkStandardExt::Localize {
namespace {

LogSink& Sink() {
    static LogSink sink;
    return sink;
}

void Write(LogLevel level, std::string_view message) {
    if (Sink()) {
        Sink()(level, message);
        return;
    }
    std::cerr << (level == LogLevel::Error ? "ERROR: " : "") << message << '\n';
}

}  // namespace

void SetLogSink(LogSink sink) { Sink() = std::move(sink); }

void LogInfo(std::string_view message) { Write(LogLevel::Info, message); }

void LogError(std::string_view message) { Write(LogLevel::Error, message); }

}  // namespace VelkStandardExt::Localize
