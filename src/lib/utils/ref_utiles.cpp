/*
 * Reaches component members by name by way of JSON: the registered field writes its value as JSON,
 * a dotted name picks one part of it, and a write sends the changed JSON back through the same
 * field. Class-wide members live in one table, filled by DeclareStatic and searched by FindStatic
 * up the chain of base types. The search for references also works on JSON, comparing each field's
 * written value with the scene path of the object.
 */
#include "lib/utils/ref_utiles.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "lib/utils/util_log.h"
#include "platform/engine.h"

namespace VelkStandardExt::Utiles::REF {
namespace {

// Built on first call, so a declaration made during static initialisation in another source file
// finds the table ready.
std::map<std::string, StaticMember, std::less<>>& Statics() {
    static std::map<std::string, StaticMember, std::less<>> statics;
    return statics;
}

// Type "Panel" and name "speed" give "Panel.speed", so different types can declare members of the
// same name.
std::string StaticKey(const platform::TypeInfo& type, std::string_view name) {
    return type.name + "." + std::string(name);
}

// Strings must match the whole path and arrays are searched at any depth. JSON objects are not
// entered, so a reference inside a nested record is not found.
bool Refers(const nlohmann::json& value, const std::string& path) {
    if (value.is_string()) return value.get_ref<const std::string&>() == path;
    if (value.is_array())
        for (const auto& item : value)
            if (Refers(item, path)) return true;
    return false;
}

}  // namespace

namespace detail {

std::string ReadableTypeName(const std::type_info& type) {
    // The demangled name would be the long template form, which reads badly in a log message.
    if (type == typeid(std::string)) return "std::string";
    int status = 0;
    // __cxa_demangle returns memory from malloc, so it must be released with free. If it fails,
    // the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

platform::Status Logged(std::string message) {
    // Logged first, because the next line moves the message away.
    UtilLog(UtilLogLevel::Error, message);
    return platform::Failure{std::move(message)};
}

const platform::FieldInfo* FindField(const platform::Component& c, std::string_view name) {
    return c.type().FindField(name);
}

// The result points into `outer`, so callers can change the value through it, but it must not
// outlive `outer`.
nlohmann::json* InnerMember(nlohmann::json& outer, std::string_view inner) {
    if (outer.is_object()) {
        auto it = outer.find(inner);
        return it == outer.end() ? nullptr : &*it;
    }
    // Position gives the name: in [3, 4], "y" is the element 4 and "z" yields null because the
    // list is too short.
    static constexpr std::string_view kAxes[] = {"x", "y", "z", "w"};
    if (outer.is_array())
        for (size_t i = 0; i < outer.size() && i < 4; ++i)
            if (kAxes[i] == inner) return &outer[i];
    return nullptr;
}

platform::Result<nlohmann::json> ReadMember(const platform::Component& c, std::string_view name,
                                            const std::string& typeName) {
    // "offset.x" splits into "offset" and "x". Without a dot, find returns npos and substr(0,
    // npos) is the whole name. Only the first dot splits, so "a.b.c" looks for an inner member
    // called "b.c".
    size_t dot = name.find('.');
    const platform::FieldInfo* field = FindField(c, name.substr(0, dot));
    nlohmann::json value = field ? field->write(c) : nlohmann::json();
    nlohmann::json* member = field ? &value : nullptr;
    if (member && dot != std::string_view::npos) member = InnerMember(value, name.substr(dot + 1));
    // Reached both for an undeclared field and for a missing inner member; the message gives the
    // full dotted name.
    if (!member)
        return platform::Failure{
            Logged(typeName + " property not found : " + std::string(name)).error()};
    // `member` points into the local `value`, so the result is a copy.
    return *member;
}

platform::Status WriteMember(platform::Component& c, std::string_view name,
                             const nlohmann::json& value, const std::string& typeName) {
    size_t dot = name.find('.');
    const platform::FieldInfo* field = FindField(c, name.substr(0, dot));
    // Starting from the current value keeps the untouched parts: setting "offset.x" to 4 on [1, 2]
    // writes back [4, 2].
    nlohmann::json outer = field ? field->write(c) : nlohmann::json();
    nlohmann::json* member = field ? &outer : nullptr;
    // The outer member is read, changed and written back whole.
    if (member && dot != std::string_view::npos) member = InnerMember(outer, name.substr(dot + 1));
    if (!member) return Logged(typeName + "   " + std::string(name) + " property not found");
    *member = value;
    platform::LoadContext ctx;
    // Type checking is left to the field's own reader; its refusal is what reports a value of the
    // wrong type.
    if (!field->read(c, outer, ctx)) return Logged("property value not " + typeName);
    return {};
}

}  // namespace detail

// Declaring the same type and name again replaces the earlier entry.
void DeclareStatic(const platform::TypeInfo& type, std::string name, StaticMember member) {
    Statics()[StaticKey(type, name)] = std::move(member);
}

// Starts at the type itself and moves to its bases, so the nearest declaration wins. The pointer
// stays valid as other members are declared, since map entries do not move.
const StaticMember* FindStatic(const platform::TypeInfo& type, std::string_view name) {
    for (const platform::TypeInfo* t = &type; t; t = t->base) {
        auto it = Statics().find(StaticKey(*t, name));
        if (it != Statics().end()) return &it->second;
    }
    return nullptr;
}

std::vector<const platform::FieldInfo*> GetObjectAllFields(const platform::Component& cObject,
                                                           const platform::SceneObject& objVal) {
    const std::string path = platform::ObjectPath(&objVal);
    std::vector<const platform::FieldInfo*> found;
    // Fields of the component's own type come before those of its bases. Every field is written
    // out to JSON for the comparison, so the cost grows with the size of the values.
    for (const platform::TypeInfo* t = &cObject.type(); t; t = t->base)
        for (const platform::FieldInfo& field : t->fields)
            if (Refers(field.write(cObject), path)) found.push_back(&field);
    return found;
}

std::vector<ComponentField> GetInterfaceObjectAllFields(const platform::SceneObject& cObject,
                                                        const platform::SceneObject& objVal) {
    std::vector<ComponentField> found;
    // A component appears once for each of its fields that refers to the object. The entries hold
    // plain pointers and do not keep the component alive.
    for (const auto& component : cObject.components())
        for (const platform::FieldInfo* field : GetObjectAllFields(*component, objVal))
            found.push_back({component.get(), field});
    return found;
}

std::vector<ComponentField> GetInterfaceObjectsAllFields(const platform::SceneObject& objVal) {
    std::vector<ComponentField> found;
    // With no current engine the result is empty, not an error.
    if (platform::Engine* engine = platform::Engine::Current())
        engine->VisitAll(true, [&](const platform::SceneObject& object) {
            auto more = GetInterfaceObjectAllFields(object, objVal);
            found.insert(found.end(), more.begin(), more.end());
            return true;
        });
    return found;
}

}  // namespace VelkStandardExt::Utiles::REF
