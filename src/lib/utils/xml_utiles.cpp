/*
 * Does the type-independent work of the XML reader: it parses the document, recognises nil marks
 * and turns the text of single values into JSON values. The value readers write `out` only when
 * they return true; on false the caller builds the message with Fail, which puts the member's path
 * in front.
 */
#include "lib/utils/xml_utiles.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace VelkStandardExt::Utiles::XMLUtiles::detail {
namespace {

// Returns a view into the caller's text. The number readers need it because from_chars does not
// skip leading spaces, as in " 2.5 ".
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The check of the end refuses partly read text: as an integer, "3.5" stops at the point and
// fails.
template <class N>
bool ParseWhole(std::string_view text, N& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

platform::Result<pugi::xml_node> LoadDocument(pugi::xml_document& doc, std::string_view xml,
                                              std::size_t maxBytes) {
    if (xml.size() > maxBytes)
        return platform::Failure{"XML document of " + std::to_string(xml.size()) +
                                 " bytes is larger than the limit of " + std::to_string(maxBytes)};
    // The default options skip the document type declaration and expand only the predefined
    // and numeric character references.
    pugi::xml_parse_result parsed =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    // Must come before the general failure test, since pugixml reports a missing root as a failure
    // too.
    if (parsed.status == pugi::status_no_document_element) return pugi::xml_node();
    if (!parsed)
        return platform::Failure{std::string("malformed XML at byte ") +
                                 std::to_string(parsed.offset) + ": " + parsed.description()};
    // The node is only a handle into `doc`, so `doc` must outlive it.
    return doc.document_element();
}

bool IsNil(const pugi::xml_node& node) {
    for (pugi::xml_attribute attr : node.attributes()) {
        std::string_view name = attr.name();
        // Prefixes are not resolved to namespaces; whatever stands before ":nil" is accepted.
        if ((name == "nil" || name.ends_with(":nil")) && attr.as_bool()) return true;
    }
    return false;
}

bool ReadBool(std::string_view text, platform::Json& out) {
    text = Trim(text);
    if (text == "true" || text == "1") {
        out = true;
    } else if (text == "false" || text == "0") {
        out = false;
    } else {
        return false;
    }
    return true;
}

bool ReadInteger(std::string_view text, platform::Json& out) {
    text = Trim(text);
    // Signed comes first and covers negatives. 9223372036854775808 overflows it and is then read
    // as unsigned.
    if (std::int64_t signedValue; ParseWhole(text, signedValue)) {
        out = signedValue;
        return true;
    }
    if (std::uint64_t unsignedValue; ParseWhole(text, unsignedValue)) {
        out = unsignedValue;
        return true;
    }
    return false;
}

bool ReadNumber(std::string_view text, platform::Json& out) {
    double value;
    // from_chars accepts "inf" and "nan", which JSON numbers cannot express.
    if (!ParseWhole(Trim(text), value) || !std::isfinite(value)) return false;
    out = value;
    return true;
}

std::string Fail(const std::string& path, const char* what) { return path + ": " + what; }

}  // namespace VelkStandardExt::Utiles::XMLUtiles::detail
