// Asset links: a name and a path resolved at run time in the resource store, below a folder
// for the theme and, inside it, a folder for the language:
//
//   THEME/LANG/path   theme- and language-specific (LANG a language code name: EN, AR, ...)
//   THEME/path        theme-wide
//
// A sprite location is a PNG file (one sprite, named by its file name without extension) or
// a folder of PNG files (a sheet: each file one sprite, named the same way). Images take
// sprites by resource path, so a loaded sprite is its resource path; nothing found is "".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/audio_clip.h"
#include "platform/field_codec.h"
#include "platform/texture.h"

namespace VelkStandardExt::Theme {

// What a link of each kind loads.
struct SpriteAsset {
    std::string path;  // resource path of the sprite's image; empty: not found
    explicit operator bool() const { return !path.empty(); }
};
using TextureAsset = const platform::Texture*;
using AudioClipAsset = std::shared_ptr<const platform::AudioClip>;

class AssetLink {
  public:
    std::string name;
    std::string path;

    AssetLink() = default;
    AssetLink(std::string name, std::string path) : name(std::move(name)), path(std::move(path)) {}
    virtual ~AssetLink() = default;

    bool operator==(const AssetLink& other) const {
        return this == &other || (name == other.name && path == other.path);
    }

    // An empty theme is the current one; language "~" is theme-wide, "" the current language.
    static std::string getThemedLocation(std::string_view name, std::string_view path,
                                         std::string_view themeName, std::string_view language);

    // One asset of kind T at the themed location, then (with fallback) theme-wide and in the
    // default theme. A kind with no loader is logged and not found.
    template <class T>
    static T GetAsset(std::string_view name, std::string_view path, bool fallback,
                      std::string_view themeName, std::string_view language);

  protected:
    template <class T>
    T LoadAs(bool fallback) const {
        return GetAsset<T>(name, path, fallback, "", "");
    }
};

class SpriteLink : public AssetLink {
  public:
    using AssetLink::AssetLink;
    SpriteAsset Load() const { return LoadAs<SpriteAsset>(true); }
};

class TextureLink : public AssetLink {
  public:
    using AssetLink::AssetLink;
    TextureAsset Load() const { return LoadAs<TextureAsset>(true); }
};

class AudioClipLink : public AssetLink {
  public:
    using AssetLink::AssetLink;
    // Without fallback; a missing clip gives the silent clip.
    AudioClipAsset Load() const;
    // "EmptyAudioClip", one sample of silence, made on first use and kept.
    static AudioClipAsset EmptyClip();
};

namespace detail {
// The loaders of the kinds; each finds nothing (a false value) when the location is empty.
SpriteAsset LoadSprite(std::string_view location, std::string_view name);
TextureAsset LoadTexture(std::string_view location);
AudioClipAsset LoadAudioClip(std::string_view location);
void LogUnhandled(std::string_view typeName);
// The themes and language names the fallback walks through.
std::string DefaultThemeName();
std::string CurrentLanguageName();
std::string DefaultLanguageName();

template <class T>
T LoadAt(std::string_view location, std::string_view name) {
    if constexpr (std::is_same_v<T, SpriteAsset>) {
        return LoadSprite(location, name);
    } else if constexpr (std::is_same_v<T, TextureAsset>) {
        return LoadTexture(location);
    } else if constexpr (std::is_same_v<T, AudioClipAsset>) {
        return LoadAudioClip(location);
    } else {
        LogUnhandled(typeid(T).name());
        return T{};
    }
}
}  // namespace detail

template <class T>
T AssetLink::GetAsset(std::string_view name, std::string_view path, bool fallback,
                      std::string_view themeName, std::string_view language) {
    if (T found = detail::LoadAt<T>(getThemedLocation(name, path, themeName, language), name))
        return found;
    if (!fallback) return T{};
    if (T found = GetAsset<T>(name, path, false, themeName, "~")) return found;
    const std::string defaultTheme = detail::DefaultThemeName();
    if (themeName == defaultTheme) return T{};
    if (T found = GetAsset<T>(name, path, false, defaultTheme, "")) return found;
    const std::string defaultLanguage = detail::DefaultLanguageName();
    if (language == defaultLanguage) return T{};
    if (T found = GetAsset<T>(name, path, false, defaultTheme, defaultLanguage)) return found;
    return GetAsset<T>(name, path, false, defaultTheme, "~");
}

}  // namespace VelkStandardExt::Theme

namespace platform {

// In scene files a link is {"name": "card", "path": "ui/card"}.
template <class L>
struct FieldCodec<L, std::enable_if_t<std::is_base_of_v<VelkStandardExt::Theme::AssetLink, L>>> {
    static std::string Read(const nlohmann::json& j, L& out, LoadContext&) {
        if (!j.is_object()) return "expected {\"name\": ..., \"path\": ...}";
        for (auto& [key, value] : j.items()) {
            if (key != "name" && key != "path") return "unknown key " + key;
            if (!value.is_string()) return key + " must be a text";
        }
        out.name = j.value("name", std::string());
        out.path = j.value("path", std::string());
        return {};
    }
    static nlohmann::json Write(const L& link) {
        return {{"name", link.name}, {"path", link.path}};
    }
};

}  // namespace platform
