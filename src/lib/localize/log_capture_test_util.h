// Captures the store's log lines for the lifetime of the object.
#pragma once

#include <string>
#include <vector>

#include "lib/localize/localize_log.h"

namespace VelkStandardExt::Localize {

struct LogCapture {
    std::vector<std::string> lines;

    LogCapture() {
        SetLogSink([this](LogLevel level, std::string_view message) {
            lines.push_back((level == LogLevel::Error ? "E:" : "I:") + std::string(message));
        });
    }
    ~LogCapture() { SetLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
};

}  // namespace VelkStandardExt::Localize
