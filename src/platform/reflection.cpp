/*
 * Looks up component types, their fields and their operations by name, and turns JSON into object
 * references and colours. Types register themselves during static initialisation and form a chain
 * through their base pointers, which the lookups climb. Object references are not looked up while
 * the JSON is read: a callback is handed to the load context, which holds the finder. Readers
 * report a problem as text, with an empty string for success.
 */
#include "platform/reflection.h"

#include <map>

#include "platform/component.h"
#include "platform/engine.h"
#include "platform/hex_color.h"
#include "platform/scene_object.h"

namespace platform {
namespace {

// A function-local static exists by the first Add(), whichever source's static initialisers run
// first. The transparent comparison lets Find() search by string_view without building a string.
std::map<std::string, const TypeInfo*, std::less<>>& Types() {
    static std::map<std::string, const TypeInfo*, std::less<>> types;
    return types;
}

}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    // The type's own fields come before its base's, so a field of the same name in a derived type
    // hides the inherited one.
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operation) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& op : t->operations)
            if (op.name == operation) return &op;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    // Types are compared by address, which works because each has a single static TypeInfo; a type
    // also counts as itself.
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// Only the pointer is stored, so the TypeInfo must last as long as the registry. A second type of
// the same name replaces the first.
void TypeRegistry::Add(const TypeInfo* type) { Types()[type->name] = type; }

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : it->second;
}

SceneObject* FindObjectByPath(const std::string& path) {
    Engine* engine = Engine::Current();
    return engine ? engine->Find(path) : nullptr;
}

Component* FindComponentOn(SceneObject* object, const TypeInfo& type) {
    return object ? object->FindComponent(type) : nullptr;
}

std::string ObjectPath(const SceneObject* object) {
    return object ? object->Path() : std::string();
}

std::string ReadObjectReference(const nlohmann::json& j, LoadContext& ctx,
                                std::function<std::string(SceneObject*)> bind,
                                std::function<void()> clear) {
    if (j.is_null()) {
        clear();
        return {};
    }
    if (!j.is_string()) return "expected an object path";
    std::string path = j.get<std::string>();
    // Path, finder and bind are captured by value, so the callback does not rely on this call's
    // locals.
    return ctx.Resolve([path, find = ctx.finder(), bind = std::move(bind)]() -> std::string {
        SceneObject* target = find(path);
        if (!target) return "no object at " + path;
        return bind(target);
    });
}

std::string FieldCodec<Ref<SceneObject>>::Read(const nlohmann::json& j, Ref<SceneObject>& out,
                                               LoadContext& ctx) {
    // Both callbacks hold the field by reference; it must not move or be destroyed before they
    // have run.
    return ReadObjectReference(
        j, ctx,
        [&out](SceneObject* target) {
            out.Reset(target);
            return std::string();
        },
        [&out] { out = nullptr; });
}

bool ParseColor(const nlohmann::json& value, Color& out) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // Scene files spell colours in full: "#RRGGBB" or "#RRGGBBAA".
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
        auto parsed = ParseHexDigits(std::string_view(text).substr(1));
        if (parsed) out = ToColor(*parsed);
        return parsed.has_value();
    }
    if (!value.is_array() || value.size() < 3 || value.size() > 4) return false;
    for (auto& c : value)
        if (!c.is_number()) return false;
    // Array components are taken as they are, without clamping; [1, 0.5, 0] gets alpha 1.
    out = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
           value.size() == 4 ? value[3].get<float>() : 1.f};
    return true;
}

std::string ColorToHex(const Color& color) {
    auto byte = [](float v) {
        // Adding a half rounds to the nearest step: 0.5 becomes 128, written as 80. Values outside
        // 0 to 1 are clamped next.
        int b = static_cast<int>(v * 255.f + 0.5f);
        return b < 0 ? 0 : b > 255 ? 255 : b;
    };
    // Room for the #, eight digits and the closing NUL.
    char buffer[10];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", byte(color.r), byte(color.g),
                  byte(color.b), byte(color.a));
    return buffer;
}

}  // namespace platform
