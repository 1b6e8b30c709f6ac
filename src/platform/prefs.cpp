/*
 * Keeps the preferences as one in-memory JSON object, read from disk on first use and written back
 * whole after a change. Reads and writes reach it through Values(), which loads it again after
 * Reload() or when the data folder is no longer the one it came from. Setters go through Put(),
 * which leaves the disk alone when the stored value is already equal. Text that does not parse to
 * a JSON object is moved aside and an empty object takes its place.
 */
#include "platform/prefs.h"

#include <cstdint>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/log.h"

namespace platform {
namespace {

struct Store {
    bool loaded = false;
    std::string folder;  // the data folder the values were read from
    nlohmann::json values = nlohmann::json::object();
};

Store& TheStore() {
    static Store store;
    return store;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// Keeps the damaged file for inspection under a name nothing else uses.
void SetAside(const std::string& reason) {
    std::string base = std::string(Prefs::kFileName) + ".damaged-" + UtcStamp();
    std::string target = base;
    // A second damaged file within the same second gets the ending -2, the next one -3, so no
    // earlier copy is overwritten.
    for (int n = 2; Files::Exists(target); ++n) target = base + "-" + std::to_string(n);
    Status moved = Files::Rename(Prefs::kFileName, target);
    Log::Error(std::string("preferences file ") + Prefs::kFileName + " is damaged (" + reason +
               "); " + (moved ? "kept as " + target : "it could not be moved aside") +
               "; defaults are used");
}

nlohmann::json ReadValues() {
    auto text = Files::ReadAllText(Prefs::kFileName);
    // A file that cannot be read counts as empty preferences and nothing is logged here.
    if (!text) return nlohmann::json::object();
    // The last argument turns exceptions off; a syntax error comes back as a discarded value
    // instead.
    nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded()) {
        SetAside("not valid JSON");
    } else if (!parsed.is_object()) {
        SetAside("not a JSON object");
    } else {
        return parsed;
    }
    return nlohmann::json::object();
}

nlohmann::json& Values() {
    Store& store = TheStore();
    std::string folder = Files::DataPath();
    // Comparing the folder keeps values read from one data folder from being written into another.
    if (!store.loaded || store.folder != folder) {
        store.values = ReadValues();
        store.folder = folder;
        store.loaded = true;
    }
    return store.values;
}

Status Write() {
    // Invalid UTF-8 in a value must not make the whole file unwritable.
    std::string text = Values().dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    return Files::WriteAllText(Prefs::kFileName, text + "\n");
}

void Put(std::string_view key, nlohmann::json value) {
    auto& values = Values();
    std::string name(key);
    auto it = values.find(name);
    // An equal value ends here even if its earlier write failed; Save() writes regardless.
    if (it != values.end() && *it == value) return;
    values[name] = std::move(value);
    (void)Write();
}

}  // namespace

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto& values = Values();
    auto it = values.find(std::string(key));
    return it != values.end() && it->is_string() ? it->get<std::string>()
                                                 : std::string(defaultValue);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    auto& values = Values();
    auto it = values.find(std::string(key));
    if (it == values.end() || !it->is_number_integer()) return defaultValue;
    auto wide = it->get<long long>();
    // A stored 3000000000 does not fit an int, so it gives the default and is not cut down.
    return wide < INT32_MIN || wide > INT32_MAX ? defaultValue : static_cast<int>(wide);
}

void Prefs::SetInt(std::string_view key, int value) { Put(key, value); }

bool Prefs::HasKey(std::string_view key) { return Values().contains(std::string(key)); }

void Prefs::DeleteKey(std::string_view key) {
    if (Values().erase(std::string(key)) > 0) (void)Write();
}

void Prefs::DeleteAll() {
    Values() = nlohmann::json::object();
    (void)Write();
}

Status Prefs::Save() { return Write(); }

// Only the flag is cleared; the next Values() call replaces the object, dropping changes that
// never reached the disk.
void Prefs::Reload() { TheStore().loaded = false; }

}  // namespace platform
