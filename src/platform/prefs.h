// Preferences: string and integer values by key, kept in prefs.json in the data folder.
//
// Every change is written at once (temp file, fsync, rename), so a value is on disk when its
// Set returns and a crash never leaves a half-written file. Save() writes again and reports
// whether the file is current. A damaged file is logged, kept beside as
// prefs.json.damaged-<UTC timestamp> and replaced by empty preferences.
//
// A key holds one kind of value; reading it as the other kind gives the default.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace platform {

class Prefs {
  public:
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static Status Save();

    // Forgets what was read; the next access reads the file again.
    static void Reload();

    static constexpr const char* kFileName = "prefs.json";
};

}  // namespace platform
