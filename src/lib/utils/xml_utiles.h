// XMLUtiles: reads an XML document into a record that lists its members for JSON
// (platform/json.h). The root element stands for the record; each member is the child element
// of its name (or, for a single value, the attribute of its name); a list member holds one child
// element per item; a nullable text is null when absent or marked xsi:nil="true". Unknown
// elements are skipped and missing ones leave the member as it was, as with JSON records.
//
// Documents are never allowed to reach outside themselves: a document type declaration is
// skipped and its entities are never expanded, so no file or network is read. Documents larger
// than the limit are refused before parsing.
//
//   auto config = XMLUtiles::XMLToObj<Config>(text);
//   if (!config) Log::Error(config.error());
//   else if (*config) Use(**config);     // an empty optional: the document has no root element
#pragma once

#include <cstddef>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "platform/json.h"
#include "platform/result.h"

namespace VelkStandardExt::Utiles {

namespace XMLUtiles {

inline constexpr std::size_t kDefaultMaxXmlBytes = 16u << 20;

namespace detail {

// The document's root element, or an error; an empty handle when the document has none.
platform::Result<pugi::xml_node> LoadDocument(pugi::xml_document& doc, std::string_view xml,
                                              std::size_t maxBytes);
bool IsNil(const pugi::xml_node& node);
// Converts the text of one value; the JSON value carries the number's full range so that the
// record reader checks it against the member's type.
bool ReadBool(std::string_view text, platform::Json& out);
bool ReadInteger(std::string_view text, platform::Json& out);
bool ReadNumber(std::string_view text, platform::Json& out);
std::string Fail(const std::string& path, const char* what);

template <class T>
std::string ReadValue(const pugi::xml_node& node, std::string_view text, platform::Json& out,
                      const std::string& path);

template <class T>
std::string ReadScalar(std::string_view text, platform::Json& out, const std::string& path) {
    if constexpr (std::is_same_v<T, std::string>) {
        out = std::string(text);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!ReadBool(text, out)) return Fail(path, "expected true or false");
    } else if constexpr (std::is_integral_v<T>) {
        if (!ReadInteger(text, out)) return Fail(path, "expected a whole number");
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!ReadNumber(text, out)) return Fail(path, "expected a number");
    } else {
        static_assert(sizeof(T) == 0, "no XML mapping for this type");
    }
    return {};
}

template <platform::JsonRecord T>
std::string ReadRecord(const pugi::xml_node& node, platform::Json& out, const std::string& path) {
    out = platform::Json::object();
    std::string error;
    std::apply(
        [&](const auto&... member) {
            auto one = [&](const auto& m) {
                using M = std::decay_t<decltype(m)>;
                if constexpr (platform::json_detail::IsField<M>::value) {
                    using V = std::remove_cvref_t<decltype(std::declval<T&>().*m.member)>;
                    if (!error.empty()) return;
                    std::string at = path + "." + m.name;
                    platform::Json value;
                    if (pugi::xml_node child = node.child(m.name)) {
                        error = ReadValue<V>(child, child.text().get(), value, at);
                    } else if (pugi::xml_attribute attr = node.attribute(m.name)) {
                        error = ReadValue<V>(pugi::xml_node(), attr.value(), value, at);
                    } else {
                        return;
                    }
                    if (error.empty()) out[m.name] = std::move(value);
                }
            };
            (one(member), ...);
        },
        T::JsonMembers());
    return error;
}

// `node` is empty when the value comes from an attribute.
template <class T>
std::string ReadValue(const pugi::xml_node& node, std::string_view text, platform::Json& out,
                      const std::string& path) {
    using namespace platform::json_detail;
    if constexpr (platform::JsonRecord<T>) {
        if (!node) return Fail(path, "expected an element");
        return ReadRecord<T>(node, out, path);
    } else if constexpr (IsOptional<T>::value) {
        if (node && IsNil(node)) {
            out = nullptr;
            return {};
        }
        return ReadValue<typename T::value_type>(node, text, out, path);
    } else if constexpr (IsVector<T>::value) {
        if (!node) return Fail(path, "expected an element");
        out = platform::Json::array();
        std::size_t index = 0;
        for (pugi::xml_node item : node.children()) {
            if (item.type() != pugi::node_element) continue;
            platform::Json value;
            std::string error = ReadValue<typename T::value_type>(
                item, item.text().get(), value, path + "[" + std::to_string(index++) + "]");
            if (!error.empty()) return error;
            out.push_back(std::move(value));
        }
        return {};
    } else {
        return ReadScalar<T>(text, out, path);
    }
}

}  // namespace detail

// The record that the document holds; an empty optional when the document has no root
// element; an error for a malformed document, a value of the wrong type or a document larger
// than `maxBytes`.
template <platform::JsonRecord T>
platform::Result<std::optional<T>> XMLToObj(std::string_view xml,
                                            std::size_t maxBytes = kDefaultMaxXmlBytes) {
    pugi::xml_document doc;
    auto root = detail::LoadDocument(doc, xml, maxBytes);
    if (!root) return platform::Failure{root.error()};
    if (!*root) return std::optional<T>();
    platform::Json json;
    std::string error = detail::ReadRecord<T>(*root, json, root->name());
    T record{};
    if (error.empty()) platform::FromJson(json, record, error, root->name());
    if (!error.empty()) return platform::Failure{error};
    return std::optional<T>(std::move(record));
}

}  // namespace XMLUtiles

}  // namespace VelkStandardExt::Utiles
