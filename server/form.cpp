/*
 * Converts URL-encoded form text to decoded fields and back. Parse splits a body at '&' and sends
 * names and values through Decode, which undoes the escapes and then has IsUtf8 check the result;
 * one bad pair rejects the whole body. Find and Get search the decoded fields. Encode writes text
 * that Decode reads back unchanged if it is valid UTF-8, with a space as %20 although '+' is read
 * as one too.
 */
#include "form.h"

#include <cctype>
#include <cstdint>

namespace kelvora {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" ends too early and is refused.
            if (i + 2 >= text.size()) return std::nullopt;
            int hi = HexValue(text[i + 1]);
            int lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    // Checked only now, because one character can be spread over several escapes, as in %C3%84.
    if (!IsUtf8(out)) return std::nullopt;
    return out;
}

}  // namespace

bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t extra;
        std::uint32_t code;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 could only begin overlong forms, and 80 to BF only continue a character, so
        // none of them may come first.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            code = c & 0x07;
        } else
            return false;
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            // Each following byte adds six bits: E2 82 AC goes from 0x2 over 0x82 to 0x20AC.
            code = (code << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::optional<Form> Form::Parse(std::string_view body) {
    Form form;
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(start, end - start);
        if (!pair.empty()) {
            // Checked before decoding, so a body of many fields costs no more than its first
            // few; with the count bounded, the duplicate check below stays cheap.
            if (form.fields_.size() == kMaxFields) return std::nullopt;
            std::size_t eq = pair.find('=');
            auto name = Decode(pair.substr(0, eq));
            // A pair without '=' is a name with an empty value.
            auto value =
                Decode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
            // Names are compared decoded, so "a=1&%61=2" is a duplicate and refused.
            if (!name || !value || form.Find(*name)) return std::nullopt;
            form.fields_.emplace_back(std::move(*name), std::move(*value));
        }
        start = end + 1;
    }
    return form;
}

std::string Form::Encode(const std::vector<std::pair<std::string, std::string>>& fields) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    auto append = [&](const std::string& text) {
        // Unsigned, as a negative char would be invalid for isalnum and would index outside the
        // digits.
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                out.push_back(static_cast<char>(c));
            } else {
                out.push_back('%');
                out.push_back(digits[c >> 4]);
                out.push_back(digits[c & 15]);
            }
        }
    };
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out.push_back('&');
        append(name);
        out.push_back('=');
        append(value);
    }
    return out;
}

// The pointer leads into this form's fields and is null for an absent name, a case that Get
// reports as an empty string.
const std::string* Form::Find(std::string_view name) const {
    for (const auto& [key, value] : fields_)
        if (key == name) return &value;
    return nullptr;
}

std::string Form::Get(std::string_view name) const {
    const std::string* value = Find(name);
    return value ? *value : std::string();
}

}  // namespace kelvora
