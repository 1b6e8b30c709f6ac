// Captures the application log for the lifetime of the object, one "I:"/"E:" line each.
#pragma once

#include <string>
#include <vector>

#include "platform/log.h"

namespace VelkStandardExt::Localize {

struct LogCapture {
    std::vector<std::string> lines;

    LogCapture() {
        previous_ = platform::Log::SetSink([this](platform::LogLevel level, std::string_view text) {
            lines.push_back((level == platform::LogLevel::Info ? "I:" : "E:") + std::string(text));
        });
    }
    ~LogCapture() { platform::Log::SetSink(std::move(previous_)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

  private:
    platform::Log::Sink previous_;
};

}  // namespace VelkStandardExt::Localize
