// The registry of component types: for each type its name, base, factory, fields (read from
// scene files and records) and operations (run by name from messages and button bindings).
// Each type is described once, next to its code:
//
//   class Panel : public platform::Behaviour {
//       MIRELUNE_COMPONENT(Panel)
//   public:
//       float speed = 1;
//       void Open();
//   };
//   MIRELUNE_REGISTER(Panel, "Panel", platform::Behaviour, t.Field("speed", &Panel::speed);
//                     t.Operation("Open", &Panel::Open);)
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/field_codec.h"
#include "platform/result.h"
#include "platform/task.h"

namespace platform {

class Component;

struct FieldInfo {
    std::string name;
    std::function<Status(Component&, const nlohmann::json&, LoadContext&)> read;
    std::function<nlohmann::json(const Component&)> write;
};

struct OperationInfo {
    std::string name;
    // Runs the operation; a returned Task is the sequence the caller should start. An
    // argument that does not decode fails without running it; null is no argument.
    std::function<Result<Task>(Component&, const nlohmann::json& arg)> invoke;
};

class TypeInfo {
  public:
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* FindField(std::string_view field) const;
    const OperationInfo* FindOperation(std::string_view operation) const;
    bool IsA(const TypeInfo& other) const;
};

class TypeRegistry {
  public:
    static void Add(const TypeInfo* type);
    static const TypeInfo* Find(std::string_view name);
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class V>
    TypeBuilder& Field(std::string name, V T::*member) {
        info_.fields.push_back(
            {std::move(name),
             [member](Component& c, const nlohmann::json& value, LoadContext& ctx) -> Status {
                 std::string error = FieldCodec<V>::Read(value, static_cast<T&>(c).*member, ctx);
                 if (!error.empty()) return Failure{std::move(error)};
                 return {};
             },
             [member](const Component& c) {
                 return FieldCodec<V>::Write(static_cast<const T&>(c).*member);
             }});
        return *this;
    }

    template <class R>
    TypeBuilder& Operation(std::string name, R (T::*method)()) {
        info_.operations.push_back(
            {std::move(name), [method](Component& c, const nlohmann::json&) -> Result<Task> {
                 return Call(static_cast<T&>(c), method);
             }});
        return *this;
    }

    template <class R, class A>
    TypeBuilder& Operation(std::string name, R (T::*method)(A)) {
        using Arg = std::remove_cvref_t<A>;
        info_.operations.push_back(
            {std::move(name), [method](Component& c, const nlohmann::json& json) -> Result<Task> {
                 Arg arg{};
                 LoadContext ctx;
                 if (!json.is_null())
                     if (std::string error = FieldCodec<Arg>::Read(json, arg, ctx); !error.empty())
                         return Failure{"argument " + json.dump() + ": " + error};
                 return Call(static_cast<T&>(c), method, arg);
             }});
        return *this;
    }

  private:
    template <class M, class... Args>
    static Task Call(T& target, M method, Args&&... args) {
        if constexpr (std::is_same_v<decltype((target.*method)(args...)), Task>) {
            return (target.*method)(std::forward<Args>(args)...);
        } else {
            (target.*method)(std::forward<Args>(args)...);
            return Task();
        }
    }
    TypeInfo& info_;
};

template <class T>
const TypeInfo& DefineType(const char* name, const TypeInfo* base,
                           void (*describe)(TypeBuilder<T>&)) {
    static TypeInfo info;
    info.name = name;
    info.base = base;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.create = [] { return std::unique_ptr<Component>(new T()); };
    TypeBuilder<T> builder(info);
    describe(builder);
    TypeRegistry::Add(&info);
    return info;
}

}  // namespace platform

#define MIRELUNE_COMPONENT(Type)                     \
  public:                                            \
    static const ::platform::TypeInfo& StaticType(); \
    const ::platform::TypeInfo& type() const override { return StaticType(); }

// Registers a component type at start-up. `...` are the builder statements on `t`.
#define MIRELUNE_REGISTER(Type, Name, Base, ...)                                \
    const ::platform::TypeInfo& Type::StaticType() {                            \
        static const ::platform::TypeInfo& info = ::platform::DefineType<Type>( \
            Name, &Base::StaticType(), [](::platform::TypeBuilder<Type>& t) {   \
                (void)t;                                                        \
                __VA_ARGS__                                                     \
            });                                                                 \
        return info;                                                            \
    }                                                                           \
    [[maybe_unused]] static const ::platform::TypeInfo& Type##_registration = Type::StaticType();
