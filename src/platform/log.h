// The application log: three levels, written to stderr and capturable in tests.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Error, Exception };

class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Replaces the stderr sink; returns the previous one.
    static Sink SetSink(Sink sink);
    static void SetQuiet(bool quiet);
};

// Collects every log line while alive; tests read `lines`.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;
    bool Contains(std::string_view fragment) const;

  private:
    Log::Sink previous_;
};

}  // namespace platform
