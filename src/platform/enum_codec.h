// Scene files name enumeration values ("MiddleCenter"); a whole number is accepted too, so
// files written by code that stores the value keep loading.
//
//   MIRELUNE_ENUM_NAMES(TextAnchor, "UpperLeft", "UpperCenter", ...)
// must appear before the first registration that uses the type.
#pragma once

#include <array>
#include <string>

#include "platform/field_codec.h"
#include "platform/scene_object.h"  // field_codec.h needs SceneObject complete

namespace platform {

// Translates between an enumeration and its names by position: the name at index i stands for the
// value i. The enumerators must therefore run from 0 without gaps, in the order of the names. With
// "UpperLeft" and "UpperCenter" as the first two, "UpperCenter" reads as 1.
template <class E, size_t N>
struct NamedEnumCodec {
    // Returns an empty string on success, otherwise the error text, and leaves out untouched on
    // failure. Names must match exactly, including case.
    static std::string Read(const nlohmann::json& j, E& out,
                            const std::array<const char*, N>& names) {
        if (j.is_number_integer()) {
            int v = j.get<int>();
            if (v < 0 || v >= static_cast<int>(N)) return "value out of range";
            out = static_cast<E>(v);
            return {};
        }
        if (!j.is_string()) return "expected one of " + List(names);
        for (size_t i = 0; i < N; ++i)
            if (j.get<std::string>() == names[i]) {
                out = static_cast<E>(i);
                return {};
            }
        return "unknown value \"" + j.get<std::string>() + "\", expected one of " + List(names);
    }
    static nlohmann::json Write(E v, const std::array<const char*, N>& names) {
        size_t i = static_cast<size_t>(v);
        // A value without a name is written as its number. A negative one becomes a huge index in
        // the conversion and so takes the same way.
        return i < N ? nlohmann::json(names[i]) : nlohmann::json(static_cast<int>(v));
    }
    static std::string List(const std::array<const char*, N>& names) {
        std::string s;
        for (auto* n : names) s += (s.empty() ? "" : ", ") + std::string(n);
        return s;
    }
};

}  // namespace platform

// Specialises FieldCodec for Type, so it belongs at global scope. The array's length is deduced
// from the names given, which also sets the range Read accepts for numbers.
#define MIRELUNE_ENUM_NAMES(Type, ...)                                                          \
    template <>                                                                                 \
    struct platform::FieldCodec<Type> {                                                         \
        static constexpr std::array kNames{__VA_ARGS__};                                        \
        using Codec = ::platform::NamedEnumCodec<Type, kNames.size()>;                          \
        static std::string Read(const nlohmann::json& j, Type& out, ::platform::LoadContext&) { \
            return Codec::Read(j, out, kNames);                                                 \
        }                                                                                       \
        static nlohmann::json Write(const Type& v) { return Codec::Write(v, kNames); }          \
    };
