// What the application knows of the machine it runs on: its identity, name and language,
// the screen size the renderer reports, the anti-aliasing setting, and the ways to quit and
// to release memory.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class Device {
  public:
    // A random UUID made on first use and kept in the data folder (file "device-id"), so the
    // device stays the same trainee across runs. SetUniqueIdentifier overrides it for the run.
    static std::string uniqueIdentifier();
    static void SetUniqueIdentifier(std::string id);

    // The host name unless overridden.
    static std::string deviceName();
    static void SetDeviceName(std::string name);

    // The two-letter code of the user's language ("en", "ar") from LC_ALL, LC_MESSAGES or
    // LANG, in that order; "en" when none names a language (unset, "C", "POSIX").
    static std::string systemLanguage();
    static void SetSystemLanguage(std::string code);
    static std::string LanguageFromLocale(std::string_view locale);

    // Set by the renderer; 1280 × 720 until it does.
    static int screenWidth();
    static int screenHeight();
    static void SetScreenSize(int width, int height);

    // Anti-aliasing sample count (0: off); a plain setting the renderer may read.
    static int antiAliasing();
    static void SetAntiAliasing(int samples);

    // Asks the running engine to stop after the current frame with that exit status.
    static void Quit(int code = 0);
    // Both release what the resource store caches and nothing references (see Resources).
    static void CollectGarbage();
    static void UnloadUnusedAssets();

    // Drops every override and cached value (tests).
    static void Reset();

    static constexpr const char* kIdentifierFile = "device-id";
};

}  // namespace platform
