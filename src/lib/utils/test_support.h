// Test helpers: capture the helper library's log lines, pin the clock and the time zone.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "lib/utils/date_time.h"
#include "lib/utils/util_log.h"

namespace VelkStandardExt::testing {

class CapturedLog {
  public:
    CapturedLog() {
        SetUtilLogSink([this](UtilLogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    ~CapturedLog() { SetUtilLogSink({}); }
    std::vector<std::string> lines;
};

class FixedClock {
  public:
    explicit FixedClock(DateTime utc) { Set(utc); }
    ~FixedClock() { DateTime::SetUtcClock({}); }
    void Set(DateTime utc) {
        DateTime::SetUtcClock([ticks = utc.Ticks()] { return ticks; });
    }
};

// A POSIX zone needs no zone database: "GST-4" is four hours east of UTC, no daylight saving.
class FixedZone {
  public:
    explicit FixedZone(const char* tz) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~FixedZone() {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    bool had_ = false;
    std::string old_;
};

}  // namespace VelkStandardExt::testing
