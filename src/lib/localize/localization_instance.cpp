#include "lib/localize/localization_instance.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/resources.h"

namespace VelkStandardExt::Localize {
namespace {

class PrefsLanguageSettings : public LanguageSettings {
  public:
    bool SystemLanguageIsArabic() const override {
        return platform::Device::systemLanguage() == "ar";
    }
    std::int64_t GetInt(std::string_view key, std::int64_t defaultValue) const override {
        return platform::Prefs::GetInt(key, static_cast<int>(defaultValue));
    }
    void SetInt(std::string_view key, std::int64_t value) override {
        platform::Prefs::SetInt(key, static_cast<int>(value));
    }
};

platform::Result<std::string> ReadGenerated(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return platform::Failure{file + ": not found"};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::unique_ptr<Localization>& Store() {
    static std::unique_ptr<Localization> store;
    return store;
}

std::unique_ptr<Localization> Load() {
    auto text = platform::Resources::LoadText(std::string(Localization::kAssetName) + ".json");
    // The table is built into the build tree's assets; a run from the build tree reads it there.
    if (!text && *MIRELUNE_GENERATED_ASSETS) {
        auto built = ReadGenerated(std::string(MIRELUNE_GENERATED_ASSETS) + "/Localization.json");
        if (built) text = std::move(built);
    }
    std::unique_ptr<Localization> store;
    if (!text) {
        platform::Log::Error(text.error());
    } else {
        std::string error;
        store = Localization::FromJson(*text, error);
        if (!store) platform::Log::Error(error);
    }
    if (!store) store = std::make_unique<Localization>();
    store->SetLanguageSettings(std::make_shared<PrefsLanguageSettings>());
    store->SetLanguageChangeHandlers([](LanguageCode next) { OnPreLanguageChanged().Invoke(next); },
                                     [] { OnLanguageChanged().Invoke(); });
    return store;
}

}  // namespace

Localization& LocalizationInstance() {
    auto& store = Store();
    if (!store) store = Load();
    return *store;
}

platform::Event<LanguageCode>& OnPreLanguageChanged() {
    static platform::Event<LanguageCode> event;
    return event;
}

platform::Event<>& OnLanguageChanged() {
    static platform::Event<> event;
    return event;
}

void ResetLocalizationInstance() { Store().reset(); }

}  // namespace VelkStandardExt::Localize
