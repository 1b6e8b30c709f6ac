// Mapping between plain records and JSON text.
//
// A record lists its members once, in declaration order, from a static JsonMembers():
//
//   static constexpr auto JsonMembers() {
//     return std::tuple{platform::Computed{"Count", &R::Count}, platform::Field{"id", &R::id},
//                       platform::ClassField{"bank", &R::bank}};
//   }
//
// The writer emits computed members first, then data members (class-wide ones included) in
// the listed order. The reader fills data members by exact key, skips unknown keys, computed
// and class-wide members, and leaves missing members at their initial values. Nullable
// strings are std::optional<std::string> and round-trip as null. Reading never throws: a
// value of the wrong type or out of range fails with a message naming the member.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace platform {

using Json = nlohmann::ordered_json;

template <class C, class T>
struct Field {
    const char* name;
    T C::*member;
};

template <class C, class T>
struct Computed {
    const char* name;
    T (C::*get)() const;
};

template <class T>
struct ClassField {
    const char* name;
    T* value;
};

template <class T>
concept JsonRecord = requires {
    T::JsonMembers();
};

// Nesting deeper than this is refused before parsing, so hostile input cannot exhaust the stack.
inline constexpr int kMaxJsonDepth = 64;

namespace json_detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
struct IsComputed : std::false_type {};
template <class C, class T>
struct IsComputed<Computed<C, T>> : std::true_type {};

template <class T>
struct IsField : std::false_type {};
template <class C, class T>
struct IsField<Field<C, T>> : std::true_type {};

}  // namespace json_detail

// The one reading of plain values, for records and scene fields alike: an integer must be a
// whole number in its range, a floating-point value any number, a bool true or false, a
// string a text. Works on either JSON flavour. Returns null, or the reason it was refused.
template <class T, class J>
const char* ReadPlainValue(const J& json, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) return "expected true or false";
        out = json.template get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (json.is_number_unsigned()) {
            auto v = json.template get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                return "number out of range";
            out = static_cast<T>(v);
        } else if (json.is_number_integer()) {
            auto v = json.template get<std::int64_t>();
            if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                (v > 0 && static_cast<std::uint64_t>(v) >
                              static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
                return "number out of range";
            out = static_cast<T>(v);
        } else {
            return "expected a whole number";
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!json.is_number()) return "expected a number";
        out = json.template get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) return "expected a text";
        out = json.template get_ref<const std::string&>();
    } else {
        static_assert(sizeof(T) == 0, "not a plain value");
    }
    return nullptr;
}

template <class T>
Json ToJson(const T& value);

template <JsonRecord T>
Json RecordToJson(const T& record) {
    Json out = Json::object();
    auto members = T::JsonMembers();
    std::apply(
        [&](const auto&... m) {
            auto computed = [&](const auto& one) {
                using M = std::decay_t<decltype(one)>;
                if constexpr (json_detail::IsComputed<M>::value)
                    out[one.name] = ToJson((record.*one.get)());
            };
            auto data = [&](const auto& one) {
                using M = std::decay_t<decltype(one)>;
                if constexpr (json_detail::IsField<M>::value) {
                    out[one.name] = ToJson(record.*one.member);
                } else if constexpr (!json_detail::IsComputed<M>::value) {
                    out[one.name] = ToJson(*one.value);
                }
            };
            (computed(m), ...);
            (data(m), ...);
        },
        members);
    return out;
}

template <class T>
Json ToJson(const T& value) {
    if constexpr (JsonRecord<T>) {
        return RecordToJson(value);
    } else if constexpr (json_detail::IsOptional<T>::value) {
        return value ? ToJson(*value) : Json(nullptr);
    } else if constexpr (json_detail::IsVector<T>::value) {
        Json out = Json::array();
        for (const auto& item : value) out.push_back(ToJson(item));
        return out;
    } else {
        return Json(value);
    }
}

template <class T>
bool FromJson(const Json& json, T& out, std::string& error, const std::string& path = "");

namespace json_detail {

inline bool Fail(std::string& error, const std::string& path, const char* what) {
    error = (path.empty() ? std::string("value") : path) + ": " + what;
    return false;
}

template <JsonRecord T>
bool ReadRecord(const Json& json, T& out, std::string& error, const std::string& path) {
    if (!json.is_object()) return Fail(error, path, "expected an object");
    bool ok = true;
    auto members = T::JsonMembers();
    std::apply(
        [&](const auto&... m) {
            auto one = [&](const auto& member) {
                using M = std::decay_t<decltype(member)>;
                if constexpr (IsField<M>::value) {
                    if (!ok) return;
                    auto it = json.find(member.name);
                    if (it == json.end()) return;
                    ok = FromJson(*it, out.*member.member, error,
                                  path.empty() ? member.name : path + "." + member.name);
                }
            };
            (one(m), ...);
        },
        members);
    return ok;
}

}  // namespace json_detail

template <class T>
bool FromJson(const Json& json, T& out, std::string& error, const std::string& path) {
    using namespace json_detail;
    if constexpr (JsonRecord<T>) {
        return ReadRecord(json, out, error, path);
    } else if constexpr (IsOptional<T>::value) {
        if (json.is_null()) {
            out.reset();
            return true;
        }
        typename T::value_type inner{};
        if (!FromJson(json, inner, error, path)) return false;
        out = std::move(inner);
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) return Fail(error, path, "expected an array");
        T items;
        items.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            typename T::value_type item{};
            if (!FromJson(json[i], item, error, path + "[" + std::to_string(i) + "]")) return false;
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        if (const char* why = ReadPlainValue(json, out)) return Fail(error, path, why);
        return true;
    } else {
        static_assert(sizeof(T) == 0, "no JSON mapping for this type");
    }
}

// Deepest nesting of arrays and objects in a JSON text, ignoring brackets inside strings.
inline int JsonDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Parses JSON text without throwing; nullopt (with a message) on bad or too deeply nested text.
inline std::optional<Json> ParseJson(std::string_view text, std::string& error) {
    if (JsonDepth(text) > kMaxJsonDepth) {
        error = "JSON nested too deeply";
        return std::nullopt;
    }
    Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    return json;
}

// Compact JSON text; bytes that are not UTF-8 are replaced rather than thrown on.
inline std::string DumpJson(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

template <class T>
std::string WriteJson(const T& value) {
    return DumpJson(ToJson(value));
}

template <class T>
bool ReadJson(std::string_view text, T& out, std::string& error) {
    auto json = ParseJson(text, error);
    return json && FromJson(*json, out, error);
}

}  // namespace platform
