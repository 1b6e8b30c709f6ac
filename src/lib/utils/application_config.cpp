/*
 * Keeps one shared configuration record, filled on the first access through a replaceable loader
 * and then served by the static accessors. JSON text passes from LoadFromJson to FromJson, which
 * starts from a default record and overwrites the fields whose keys are present. The packaged
 * asset enters at FromJson directly, since it is already parsed. A loader has to be installed
 * before the first access, because the record is not loaded again while instance is set.
 */
#include "lib/utils/application_config.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "lib/utils/util_log.h"
#include "platform/resources.h"

namespace VelkStandardExt {
namespace {

// A function-local static is built on first use, so SetLoader also works when called during the
// static initialisation of another source file.
ApplicationConfig::Loader& CurrentLoader() {
    static ApplicationConfig::Loader loader = ApplicationConfig::LoadPackaged;
    return loader;
}

// The three readers share one contract: an absent key succeeds and leaves the field alone, while a
// value of the wrong type fails with `error` set. A JSON null counts as a wrong type, not as
// absent.
bool ReadString(const nlohmann::json& object, const char* key, std::string& field,
                std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_string()) {
        error = std::string(key) + ": expected a text";
        return false;
    }
    field = it->get<std::string>();
    return true;
}

bool ReadBool(const nlohmann::json& object, const char* key, bool& field, std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_boolean()) {
        error = std::string(key) + ": expected true or false";
        return false;
    }
    field = it->get<bool>();
    return true;
}

bool ReadStrings(const nlohmann::json& object, const char* key, std::vector<std::string>& field,
                 std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_array()) {
        error = std::string(key) + ": expected an array of texts";
        return false;
    }
    // Collected aside so that the field changes only when each element is a text. With ["a", 2]
    // the loop fails at index 1 and the field keeps its old list, while an empty array succeeds
    // and replaces the default list with an empty one.
    std::vector<std::string> values;
    for (size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_string()) {
            error = std::string(key) + "[" + std::to_string(i) + "]: expected a text";
            return false;
        }
        values.push_back((*it)[i].get<std::string>());
    }
    field = std::move(values);
    return true;
}

// Has to list each key that FromJson reads; a key left out here would be refused under
// UnknownKeys::Reject even though it has a field.
constexpr const char* kKeys[] = {"applicationName", "serverUrl",      "useLocalServer",
                                 "enableDebug",     "showTestResult", "localServer",
                                 "offlineTitle",    "offlineLessons", "offlineTests"};

// The comparison is case-sensitive, so "serverURL" does not match "serverUrl".
bool KnownKey(const std::string& key) {
    for (const char* known : kKeys) {
        if (key == known) return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<ApplicationConfig> ApplicationConfig::instance;

// Does not touch a record that is already loaded; the new loader runs only once instance is empty.
// An empty function is allowed and leads to the defaults.
void ApplicationConfig::SetLoader(Loader loader) { CurrentLoader() = std::move(loader); }

std::optional<ApplicationConfig> ApplicationConfig::FromJson(const nlohmann::json& object,
                                                             std::string& error,
                                                             UnknownKeys unknown) {
    if (!object.is_object()) {
        error = "expected an object";
        return std::nullopt;
    }
    // Checked before any value is read, so an unknown key is reported ahead of a wrong type
    // elsewhere in the object.
    if (unknown == UnknownKeys::Reject) {
        for (const auto& item : object.items()) {
            if (!KnownKey(item.key())) {
                error = item.key() + ": unknown key";
                return std::nullopt;
            }
        }
    }
    ApplicationConfig c;
    // The && chain stops at the first failure, so `error` describes the first bad key in this
    // order, not in the order of the text.
    const bool ok = ReadString(object, "applicationName", c.applicationName, error) &&
                    ReadString(object, "serverUrl", c.serverUrl, error) &&
                    ReadBool(object, "useLocalServer", c.useLocalServer, error) &&
                    ReadBool(object, "enableDebug", c.enableDebug, error) &&
                    ReadBool(object, "showTestResult", c.showTestResult, error) &&
                    ReadString(object, "localServer", c.localServer, error) &&
                    ReadString(object, "offlineTitle", c.offlineTitle, error) &&
                    ReadStrings(object, "offlineLessons", c.offlineLessons, error) &&
                    ReadStrings(object, "offlineTests", c.offlineTests, error);
    if (!ok) return std::nullopt;
    return c;
}

std::optional<ApplicationConfig> ApplicationConfig::LoadFromJson(std::string_view text,
                                                                 std::string& error,
                                                                 UnknownKeys unknown) {
    // With exceptions turned off, a syntax error yields a discarded value. It is tested here
    // because FromJson would report it as "expected an object".
    const nlohmann::json object = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (object.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    return FromJson(object, error, unknown);
}

std::optional<ApplicationConfig> ApplicationConfig::LoadPackaged() {
    auto json = platform::Resources::LoadJson(kAssetName);
    if (!json) {
        UtilLog(UtilLogLevel::Error, json.error());
        return std::nullopt;
    }
    std::string error;
    // Uses the default UnknownKeys::Ignore, so extra keys in the asset do not stop it from
    // loading.
    auto config = FromJson(**json, error);
    if (!config)
        UtilLog(UtilLogLevel::Error, platform::Resources::DisplayName(kAssetName) + ": " + error);
    return config;
}

// Every static accessor goes through here, setters included. A loader must not call them: instance
// is still empty while it runs, so the call would enter the loader again without end.
ApplicationConfig& ApplicationConfig::Loaded() {
    if (!instance) {
        std::optional<ApplicationConfig> loaded;
        // Calling an empty std::function throws std::bad_function_call, hence the test first.
        if (CurrentLoader()) loaded = CurrentLoader()();
        if (!loaded)
            UtilLog(UtilLogLevel::Info,
                    "ApplicationConfig: no configuration loaded, using defaults");
        // The defaults are stored as well, so a failed load is not tried again on the next access.
        instance =
            std::make_shared<ApplicationConfig>(loaded ? std::move(*loaded) : ApplicationConfig{});
    }
    return *instance;
}

const std::string& ApplicationConfig::ApplicationName() { return Loaded().applicationName; }
// The choice is made on each call, so changing useLocalServer switches the address without a
// reload.
const std::string& ApplicationConfig::ServerUrl() {
    const ApplicationConfig& c = Loaded();
    return c.useLocalServer ? c.localServer : c.serverUrl;
}
// Loads the record first if there is none, so a later read cannot replace the written value with a
// loaded one.
void ApplicationConfig::SetServerUrl(std::string url) { Loaded().serverUrl = std::move(url); }
bool ApplicationConfig::EnableDebug() { return Loaded().enableDebug; }
void ApplicationConfig::SetEnableDebug(bool value) { Loaded().enableDebug = value; }
bool ApplicationConfig::ShowTestResult() { return Loaded().showTestResult; }
void ApplicationConfig::SetShowTestResult(bool value) { Loaded().showTestResult = value; }
const std::string& ApplicationConfig::LocalServer() { return Loaded().localServer; }
const std::string& ApplicationConfig::OfflineTitle() { return Loaded().offlineTitle; }
const std::vector<std::string>& ApplicationConfig::OfflineLessons() {
    return Loaded().offlineLessons;
}
const std::vector<std::string>& ApplicationConfig::OfflineTests() { return Loaded().offlineTests; }

}  // namespace VelkStandardExt
