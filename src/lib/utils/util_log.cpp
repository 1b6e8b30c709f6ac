#include "lib/utils/util_log.h"

#include <cstdio>
#include <string>
#include <utility>

namespace VelkStandardExt {
namespace {

UtilLogSink& Sink() {
  static UtilLogSink sink;
  return sink;
}

const char* Prefix(UtilLogLevel level) {
  switch (level) {
    case UtilLogLevel::Info: return "";
    case UtilLogLevel::Error: return "error: ";
    case UtilLogLevel::Exception: return "exception: ";
  }
  return "";
}

}  // namespace

void SetUtilLogSink(UtilLogSink sink) { Sink() = std::move(sink); }

void UtilLog(UtilLogLevel level, std::string_view message) {
  if (Sink()) {
    Sink()(level, message);
    return;
  }
  std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
}

}  // namespace VelkStandardExt
