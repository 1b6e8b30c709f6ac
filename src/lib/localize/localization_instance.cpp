/*
 * Keeps the loaded store and its load failure in one static slot, filled on demand. Instance and
 * LoadOrError both go through EnsureLoaded, so whichever comes first does the load and the other
 * sees its result. SetInstanceForTests swaps the same slot, and IsInstance compares with it to
 * tell which store may set the interface direction.
 */
#include <memory>
#include <optional>
#include <string>

#include "lib/localize/localization.h"
#include "lib/localize/platform_language_settings.h"
#include "platform/log.h"
#include "platform/reading_direction.h"
#include "platform/resources.h"

namespace VelkStandardExt::Localize {
namespace {

struct Loaded {
    std::unique_ptr<Localization> store;
    std::optional<std::string> error;  // set when the asset did not load
};

Loaded& TheLoaded() {
    static Loaded loaded;
    return loaded;
}

// Loads once; a failure is kept so that every later ask reports the same reason.
void EnsureLoaded() {
    Loaded& loaded = TheLoaded();
    if (loaded.store) return;
    std::string error;
    if (auto text = platform::Resources::LoadText(Localization::kAssetName); !text) {
        error = text.error();
    } else {
        loaded.store = Localization::FromJson(*text, error);
    }
    if (!loaded.store) {
        platform::Log::Error(error);
        loaded.error = error;
        loaded.store = std::make_unique<Localization>();
    }
    loaded.store->SetLanguageSettings(std::make_shared<PlatformLanguageSettings>());
}

}  // namespace

Localization& Localization::Instance() {
    EnsureLoaded();
    return *TheLoaded().store;
}

platform::Status Localization::LoadOrError() {
    EnsureLoaded();
    if (TheLoaded().error) return platform::Failure{*TheLoaded().error};
    return {};
}

const std::vector<LanguageCode>& Localization::Languages() { return Instance().languages(); }

void Localization::SetInstanceForTests(std::unique_ptr<Localization> store) {
    TheLoaded().store = std::move(store);
    TheLoaded().error.reset();
    // A store whose language is still unread publishes no direction, so the previous store's must
    // be cleared first.
    platform::InterfaceDirection::Set(platform::ReadingDirection::LeftToRight);
    if (TheLoaded().store && TheLoaded().store->LngInited_) TheLoaded().store->PublishDirection();
}

bool Localization::IsInstance(const Localization* store) {
    // Looks at the slot without loading, so a store made in code can ask without pulling in the
    // asset.
    return store && TheLoaded().store.get() == store;
}

}  // namespace VelkStandardExt::Localize
