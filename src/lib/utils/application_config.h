// ApplicationConfig: the configuration record packaged with the application. Read through
// its static properties, which load the record once on first use and keep it; writes change
// the loaded record only.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VelkStandardExt {

enum class UnknownKeys { Ignore, Reject };

class ApplicationConfig {
  public:
    std::string applicationName;
    std::string serverUrl = "https://localhost:8443/Kelvora/";
    bool useLocalServer = false;
    bool enableDebug = true;
    bool showTestResult = false;
    std::string localServer = "http://localhost/Kelvora/";
    std::string offlineTitle = "Offline Title";
    std::vector<std::string> offlineLessons{"Offline 1", "Offline 2", "Offline 9"};
    std::vector<std::string> offlineTests{"Main Test"};

    // The loaded record; empty until the first property read (or a test) sets it.
    static std::shared_ptr<ApplicationConfig> instance;

    // Where the record comes from on first use: the packaged asset unless the application
    // installs another loader (deployment settings). Without a loader, or when it yields
    // nothing, the defaults above are used.
    using Loader = std::function<std::optional<ApplicationConfig>()>;
    static void SetLoader(Loader loader);

    static constexpr const char* kAssetName = "ApplicationConfig";
    // The asset "ApplicationConfig" of the resource store; a missing or bad asset is logged.
    static std::optional<ApplicationConfig> LoadPackaged();

    // Keys are the field names; absent keys keep their defaults. On failure, nothing, with
    // `error` naming the key and the reason.
    static std::optional<ApplicationConfig> LoadFromJson(std::string_view text, std::string& error,
                                                         UnknownKeys unknown = UnknownKeys::Ignore);
    static std::optional<ApplicationConfig> FromJson(const nlohmann::json& object,
                                                     std::string& error,
                                                     UnknownKeys unknown = UnknownKeys::Ignore);

    static const std::string& ApplicationName();
    static const std::string& ServerUrl();      // localServer when useLocalServer is set
    static void SetServerUrl(std::string url);  // sets serverUrl
    static bool EnableDebug();
    static void SetEnableDebug(bool value);
    static bool ShowTestResult();
    static void SetShowTestResult(bool value);
    static const std::string& LocalServer();
    static const std::string& OfflineTitle();
    static const std::vector<std::string>& OfflineLessons();
    static const std::vector<std::string>& OfflineTests();

  private:
    static ApplicationConfig& Loaded();
};

}  // namespace VelkStandardExt
