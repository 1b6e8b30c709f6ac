// REF: reads and writes members of components and records by name, through the members each
// type declares for scene files and JSON (the reflection registry and JsonMembers). Only
// declared members can be reached; anything else is "not found". Failures are logged and
// returned.
//
//   auto speed = REF::GetComponentValue<float>(*panel, "speed");
//   REF::SetComponentValue<float>(*panel, "offset.x", 4);   // one level of dotted path
//
// Objects are identified by their scene path when looking for the members that refer to one.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/component.h"
#include "platform/field_codec.h"
#include "platform/json.h"
#include "platform/reflection.h"
#include "platform/result.h"
#include "platform/scene_object.h"

namespace VelkStandardExt::Utiles::REF {

// A member of a component that refers to an object.
struct ComponentField {
    platform::Component* component = nullptr;
    const platform::FieldInfo* fieldInfo = nullptr;
};

namespace detail {

std::string ReadableTypeName(const std::type_info& type);
template <class T>
std::string TypeName() {
    return ReadableTypeName(typeid(T));
}

platform::Status Logged(std::string message);
const platform::FieldInfo* FindField(const platform::Component& c, std::string_view name);
// The member of `outer` (an object, or a short list of numbers named x, y, z, w) named `inner`.
nlohmann::json* InnerMember(nlohmann::json& outer, std::string_view inner);

template <class T>
platform::Result<T> Decode(const nlohmann::json& value) {
    T out{};
    platform::LoadContext ctx;
    if (!platform::FieldCodec<T>::Read(value, out, ctx).empty())
        return platform::Failure{Logged("property value not " + TypeName<T>()).error()};
    return out;
}

platform::Result<nlohmann::json> ReadMember(const platform::Component& c, std::string_view name,
                                            const std::string& typeName);
platform::Status WriteMember(platform::Component& c, std::string_view name,
                             const nlohmann::json& value, const std::string& typeName);

}  // namespace detail

template <class T>
platform::Result<T> GetObjectValue(const platform::Component& c, std::string_view vName) {
    auto value = detail::ReadMember(c, vName, detail::TypeName<T>());
    if (!value) return platform::Failure{value.error()};
    return detail::Decode<T>(*value);
}

template <class T>
platform::Status SetObjectValue(platform::Component& c, std::string_view vName, const T& val) {
    return detail::WriteMember(c, vName, platform::FieldCodec<T>::Write(val),
                               detail::TypeName<T>());
}

// A record's declared data member by name.
template <class T, platform::JsonRecord R>
platform::Result<T> GetObjectValue(const R& record, std::string_view vName) {
    platform::Json json = platform::ToJson(record);
    auto it = json.find(vName);
    if (it == json.end())
        return platform::Failure{
            detail::Logged(detail::TypeName<T>() + " property not found : " + std::string(vName))
                .error()};
    T out{};
    std::string error;
    if (!platform::FromJson(*it, out, error))
        return platform::Failure{
            detail::Logged("property value not " + detail::TypeName<T>()).error()};
    return out;
}

template <class T, platform::JsonRecord R>
platform::Status SetObjectValue(R& record, std::string_view vName, const T& val) {
    platform::Json json = platform::ToJson(record);
    auto it = json.find(vName);
    if (it == json.end())
        return detail::Logged(detail::TypeName<T>() + "   " + std::string(vName) +
                              " property not found");
    *it = platform::ToJson(val);
    R changed = record;
    std::string error;
    if (!platform::FromJson(json, changed, error))
        return detail::Logged("property value not " + detail::TypeName<T>());
    record = std::move(changed);
    return {};
}

// As GetObjectValue, with one level of dotted path ("inner.x").
template <class T>
platform::Result<T> GetComponentValue(const platform::Component& c, std::string_view vName) {
    return GetObjectValue<T>(c, vName);
}

template <class T>
platform::Status SetComponentValue(platform::Component& c, std::string_view vName, const T& val) {
    return SetObjectValue<T>(c, vName, val);
}

// Class-wide members, declared once per type with DeclareStatic.
struct StaticMember {
    std::function<nlohmann::json()> read;
    std::function<void(const nlohmann::json&, std::string&)> write;
};
void DeclareStatic(const platform::TypeInfo& type, std::string name, StaticMember member);

template <class V>
void DeclareStatic(const platform::TypeInfo& type, std::string name, V* value) {
    DeclareStatic(type, std::move(name),
                  StaticMember{[value] { return platform::FieldCodec<V>::Write(*value); },
                               [value](const nlohmann::json& j, std::string& error) {
                                   V read{};
                                   platform::LoadContext ctx;
                                   error = platform::FieldCodec<V>::Read(j, read, ctx);
                                   if (error.empty()) *value = std::move(read);
                               }});
}

const StaticMember* FindStatic(const platform::TypeInfo& type, std::string_view name);

template <class T>
platform::Result<T> GetComponentStaticValue(const platform::TypeInfo& theClassType,
                                            std::string_view propName) {
    const StaticMember* member = FindStatic(theClassType, propName);
    if (!member)
        return platform::Failure{
            detail::Logged("property value not " + detail::TypeName<T>()).error()};
    return detail::Decode<T>(member->read());
}

template <class T>
platform::Status SetComponentStaticValue(const platform::TypeInfo& theClassType,
                                         std::string_view propName, const T& propVal) {
    const StaticMember* member = FindStatic(theClassType, propName);
    std::string error = "missing";
    if (member) member->write(platform::FieldCodec<T>::Write(propVal), error);
    if (!error.empty()) return detail::Logged("property value not " + detail::TypeName<T>());
    return {};
}

// The declared members of `cObject` whose value is `objVal` (an object, or a component by its
// object).
std::vector<const platform::FieldInfo*> GetObjectAllFields(const platform::Component& cObject,
                                                           const platform::SceneObject& objVal);
std::vector<ComponentField> GetInterfaceObjectAllFields(const platform::SceneObject& cObject,
                                                        const platform::SceneObject& objVal);
// The same over every object of the running engine, active or not.
std::vector<ComponentField> GetInterfaceObjectsAllFields(const platform::SceneObject& objVal);

}  // namespace VelkStandardExt::Utiles::REF
