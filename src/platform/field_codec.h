// How field values are read from and written to JSON (scene files, templates, records).
// References to other objects are paths ("/Canvas/menuPanel"); they resolve once the whole
// scene exists, so a field may point at an object defined later in the file.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/geometry.h"
#include "platform/json.h"
#include "platform/ref.h"

namespace platform {

class SceneObject;
class Component;
class TypeInfo;

SceneObject* FindObjectByPath(const std::string& path);

class LoadContext {
  public:
    using Finder = std::function<SceneObject*(const std::string& path)>;

    // While a scene loads, references wait until the tree is complete.
    bool deferReferences = false;
    std::vector<std::function<std::string()>> pending;
    // How reference paths are looked up; the engine's lookup when empty. A loader sets it to
    // resolve paths relative to a template's root or to map a cloned subtree onto its copy.
    Finder findObject;

    Finder finder() const { return findObject ? findObject : Finder(FindObjectByPath); }

    // Runs the step now, or later when references are deferred. Returns the step's error
    // when it ran now.
    std::string Resolve(std::function<std::string()> step) {
        if (deferReferences) {
            pending.push_back(std::move(step));
            return {};
        }
        lastError = step();
        return lastError;
    }
    std::string lastError;
};
Component* FindComponentOn(SceneObject* object, const TypeInfo& type);
std::string ObjectPath(const SceneObject* object);
bool ParseColor(const nlohmann::json& value, Color& out);
std::string ColorToHex(const Color& color);

template <class V, class Enable = void>
struct FieldCodec;

// Numbers, true/false and texts read exactly as records read them.
template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_arithmetic_v<V> || std::is_same_v<V, std::string>>> {
    static std::string Read(const nlohmann::json& j, V& out, LoadContext&) {
        const char* why = ReadPlainValue(j, out);
        return why ? why : std::string();
    }
    static nlohmann::json Write(const V& v) { return v; }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>> {
    static std::string Read(const nlohmann::json& j, V& out, LoadContext&) {
        std::underlying_type_t<V> raw{};
        if (const char* why = ReadPlainValue(j, raw)) return why;
        out = static_cast<V>(raw);
        return {};
    }
    static nlohmann::json Write(const V& v) { return static_cast<int>(v); }
};

template <>
struct FieldCodec<std::optional<std::string>> {
    static std::string Read(const nlohmann::json& j, std::optional<std::string>& out,
                            LoadContext&) {
        if (j.is_null()) {
            out.reset();
            return {};
        }
        std::string text;
        if (ReadPlainValue(j, text)) return "expected a text or null";
        out = std::move(text);
        return {};
    }
    static nlohmann::json Write(const std::optional<std::string>& v) {
        return v ? nlohmann::json(*v) : nullptr;
    }
};

template <>
struct FieldCodec<Color> {
    static std::string Read(const nlohmann::json& j, Color& out, LoadContext&) {
        return ParseColor(j, out) ? std::string()
                                  : "expected a colour (\"#RRGGBBAA\" or [r, g, b, a])";
    }
    static nlohmann::json Write(const Color& c) { return ColorToHex(c); }
};

template <>
struct FieldCodec<Vector2> {
    static std::string Read(const nlohmann::json& j, Vector2& out, LoadContext&) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            return "expected [x, y]";
        out = {j[0].get<float>(), j[1].get<float>()};
        return {};
    }
    static nlohmann::json Write(const Vector2& v) { return {v.x, v.y}; }
};

template <>
struct FieldCodec<Vector3> {
    static std::string Read(const nlohmann::json& j, Vector3& out, LoadContext&) {
        if (!j.is_array() || j.size() < 2 || j.size() > 3) return "expected [x, y, z]";
        for (auto& c : j)
            if (!c.is_number()) return "expected [x, y, z]";
        out = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.f};
        return {};
    }
    static nlohmann::json Write(const Vector3& v) { return {v.x, v.y, v.z}; }
};

// Reads an object path and, once it resolves, hands the object to `bind`, which returns an
// error text or an empty one; null clears the reference through `clear`.
std::string ReadObjectReference(const nlohmann::json& j, LoadContext& ctx,
                                std::function<std::string(SceneObject*)> bind,
                                std::function<void()> clear);

template <>
struct FieldCodec<Ref<SceneObject>> {
    static std::string Read(const nlohmann::json& j, Ref<SceneObject>& out, LoadContext& ctx);
    static nlohmann::json Write(const Ref<SceneObject>& r) {
        return r ? nlohmann::json(ObjectPath(r.get())) : nullptr;
    }
};

// A component reference names the object; the first component of the field's type on it is taken.
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static std::string Read(const nlohmann::json& j, Ref<C>& out, LoadContext& ctx) {
        return ReadObjectReference(
            j, ctx,
            [&out](SceneObject* target) -> std::string {
                auto* component = static_cast<C*>(FindComponentOn(target, C::StaticType()));
                if (!component) return ObjectPath(target) + " has no " + C::StaticType().name;
                out.Reset(component);
                return {};
            },
            [&out] { out = nullptr; });
    }
    static nlohmann::json Write(const Ref<C>& r);
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static std::string Read(const nlohmann::json& j, std::vector<V>& out, LoadContext& ctx) {
        if (!j.is_array()) return "expected an array";
        // References resolve later into the elements, so the storage must not move after this.
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            std::string error = FieldCodec<V>::Read(j[i], out[i], ctx);
            if (!error.empty()) return "item " + std::to_string(i) + ": " + error;
        }
        return {};
    }
    static nlohmann::json Write(const std::vector<V>& values) {
        auto array = nlohmann::json::array();
        for (auto& v : values) array.push_back(FieldCodec<V>::Write(v));
        return array;
    }
};

}  // namespace platform
