/*
 * Builds the location of a link from theme, language and path, and holds the loaders that GetAsset
 * tries at each location. A loader reports "not found" as an empty value, which lets GetAsset go
 * on to the next fallback location. Audio links do without the fallback and put a shared silent
 * clip in place of a missing one, so their Load never returns null.
 */
#include "lib/theme/asset_link.h"

#include <filesystem>

#include "lib/localize/localization.h"
#include "lib/theme/graphic_theme.h"
#include "platform/interface_assets.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace VelkStandardExt::Theme {

namespace fs = std::filesystem;
using VelkStandardExt::Localize::LanguageCodeName;
using VelkStandardExt::Localize::Localization;

// The name takes no part in the location. Theme "Dark", language "AR" and path "ui/card" give
// "Dark/AR/ui/card"; with language "~" the result is "Dark/ui/card".
std::string AssetLink::getThemedLocation(std::string_view, std::string_view path,
                                         std::string_view themeName, std::string_view language) {
    std::string theme = themeName.empty() ? GraphicTheme::Current() : std::string(themeName);
    if (language == "~") return theme + "/" + std::string(path);
    std::string lang = language.empty() ? detail::CurrentLanguageName() : std::string(language);
    return theme + "/" + lang + "/" + std::string(path);
}

AudioClipAsset AudioClipLink::Load() const {
    if (AudioClipAsset clip = LoadAs<AudioClipAsset>(false)) return clip;
    return EmptyClip();
}

AudioClipAsset AudioClipLink::EmptyClip() {
    // Built once on the first call; all callers then share the same read-only clip.
    static const AudioClipAsset silent = [] {
        auto clip = std::make_shared<platform::AudioClip>();
        clip->name = "EmptyAudioClip";
        // One zero per channel, so the data is a whole frame and not an empty clip.
        clip->samples.assign(platform::AudioClip::kChannels, 0);
        return AudioClipAsset(std::move(clip));
    }();
    return silent;
}

namespace detail {

SpriteAsset LoadSprite(std::string_view location, std::string_view name) {
    if (location.empty() || name.empty()) return {};
    std::string base(location);
    // A folder: a sheet of sprites.
    std::string inSheet = base + "/" + std::string(name) + ".png";
    // The sheet is tried first: location "ui/card" with name "card" looks for "ui/card/card.png"
    // and only then for "ui/card.png".
    if (platform::Resources::Exists(inSheet)) return {inSheet};
    if (!base.ends_with(".png")) base += ".png";
    auto file = platform::Resources::ResolvePath(base);
    // A single file counts only if its stem equals the name, so "ui/card.png" is not found under
    // the name "icon".
    if (file && fs::is_regular_file(*file) && fs::path(*file).stem().string() == name)
        return {base};
    return {};
}

TextureAsset LoadTexture(std::string_view location) {
    if (location.empty()) return nullptr;
    auto file = platform::Resources::ResolvePath(location, {".png"});
    if (!file || !fs::is_regular_file(*file)) return nullptr;
    return platform::InterfaceAssets::LoadTexture(*file);
}

AudioClipAsset LoadAudioClip(std::string_view location) {
    if (location.empty()) return nullptr;
    auto file = platform::Resources::ResolvePath(location, {".wav", ".ogg"});
    if (!file || !fs::is_regular_file(*file)) return nullptr;
    auto clip = platform::AudioClip::Load(location);
    if (!clip) {
        // A missing file is passed over quietly above, but one that is there and fails to load is
        // logged; both give null.
        platform::Log::Error(clip.error());
        return nullptr;
    }
    return *clip;
}

void LogUnhandled(std::string_view typeName) {
    platform::Log::Error("Unhandled type : " + std::string(typeName));
}

std::string DefaultThemeName() { return GraphicTheme::ThemeDefaultValue(); }

std::string CurrentLanguageName() {
    return std::string(LanguageCodeName(Localization::Instance().CurrentLanguage()));
}

std::string DefaultLanguageName() {
    return std::string(LanguageCodeName(Localization::Instance().DefaultLanguage()));
}

}  // namespace detail
}  // namespace VelkStandardExt::Theme
