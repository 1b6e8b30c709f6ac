// Display texts of enumeration members. An enumeration lists its members once, with their
// names and, where a member has one, its TextAttribute, in a table that argument-dependent
// lookup finds: `std::span<const EnumMember<E>> EnumMembers(E)`.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

struct TextAttribute {
    std::string_view Text;
};

template <class E>
struct EnumMember {
    E value;
    std::string_view name;
    std::optional<TextAttribute> attribute;
};

struct EnumExtender {
    // The member's TextAttribute text, else its name; a value that names no member gives
    // its number.
    template <class E>
    static std::string ToText(E value) {
        for (const EnumMember<E>& member : EnumMembers(value))
            if (member.value == value)
                return std::string(member.attribute ? member.attribute->Text : member.name);
        return std::to_string(static_cast<std::underlying_type_t<E>>(value));
    }
};
