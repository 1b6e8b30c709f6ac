/*
 * Sends each log line to one replaceable sink, which writes to stderr until SetSink() installs
 * another. The level functions all go through Write(). LogCapture swaps itself in as the sink
 * while it lives and puts the previous one back.
 */
#include "platform/log.h"

#include <cstdio>

namespace platform {
namespace {

// Silences the stderr sink only; a sink installed in its place still receives every line.
bool g_quiet = false;

void WriteStderr(LogLevel level, std::string_view message) {
    if (g_quiet) return;
    const char* prefix = level == LogLevel::Info    ? ""
                         : level == LogLevel::Error ? "error: "
                                                    : "exception: ";
    // The explicit length is needed because a string_view need not end in a zero byte.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

Log::Sink& CurrentSink() {
    // Built on first use, so logging also works while other globals are still being initialized.
    static Log::Sink sink = WriteStderr;
    return sink;
}

}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }
void Log::Exception(std::string_view message) { Write(LogLevel::Exception, message); }

void Log::Write(LogLevel level, std::string_view message) {
    // An empty sink drops the line instead of throwing bad_function_call.
    if (CurrentSink()) CurrentSink()(level, message);
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetQuiet(bool quiet) { g_quiet = quiet; }

LogCapture::LogCapture() {
    // The sink holds `this`, so the capture must stay at its address until the destructor has run.
    // Nested captures must end in reverse order.
    previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
        lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& line : lines)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace platform
