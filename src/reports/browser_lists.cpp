/*
 * Prepares values for the report browser: it orders users and their reports newest first, reads a
 * typed day count, and turns raw texts and epoch dates into what is displayed. Typed digits of
 * other scripts are converted to Latin ones before parsing, and LanguageDigits goes the other way
 * once a date has been formatted. SequenceLength lets the display functions step through UTF-8
 * without splitting a character.
 */
#include "reports/browser_lists.h"

#include <algorithm>
#include <charconv>

#include "lib/localize/localization.h"
#include "lib/utils/culture.h"
#include "lib/utils/date_time_format.h"
#include "lib/utils/time_utiles.h"
#include "records/epoch_text.h"

namespace admin_browser {

namespace {

// A missing date counts as the empty text. Equal dates give false both ways, as the sorts require.
bool Newer(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return CompareEpochText(a.value_or(""), b.value_or("")) > 0;
}

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

// The reports of each user are sorted first, because a user without a last active time takes the
// date of the front one, the newest. Only then can the users be sorted by that time. Both sorts
// are stable, so ties keep their earlier order.
void OrderForOverview(std::vector<UserReport>& reports) {
    for (UserReport& user : reports) {
        std::stable_sort(user.answers.begin(), user.answers.end(),
                         [](const Answers& a, const Answers& b) {
                             return Newer(a.data.CreatedAt, b.data.CreatedAt);
                         });
        if ((!user.lastActiveTime || user.lastActiveTime->empty()) && !user.answers.empty())
            user.lastActiveTime = user.answers.front().data.CreatedAt;
    }
    std::stable_sort(reports.begin(), reports.end(), [](const UserReport& a, const UserReport& b) {
        return Newer(a.lastActiveTime, b.lastActiveTime);
    });
}

namespace {

// Arabic-Indic (U+0660..) and Eastern Arabic-Indic (U+06F0..) digits, as Arabic and Urdu
// keyboards type them, become Latin ones.
std::string LatinDigits(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if ((lead == 0xD9 && next >= 0xA0 && next <= 0xA9) ||
            (lead == 0xDB && next >= 0xB0 && next <= 0xB9)) {
            // The low four bits of the second byte are the digit: U+0665 is D9 A5, which gives
            // '5', and U+06F5 is DB B5, which gives '5' too.
            out += static_cast<char>('0' + (next & 0x0F));
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

// Blanks around the number are dropped, but one after the minus sign is not, so "- 5" gives
// nullopt. A number outside the range is clamped, not refused.
std::optional<int> ParseDayCount(std::string_view typed) {
    const std::string latin = LatinDigits(typed);
    std::string_view text = latin;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    bool negative = text.front() == '-';
    std::string_view digits = negative ? text.substr(1) : text;
    if (!IsDigitsOnly(digits)) return std::nullopt;
    // More digits than any range: as far out as can be.
    if (digits.size() > 9) return negative ? kMinDayCount : kMaxDayCount;
    // At most nine digits are left at this point, so the conversion cannot overflow.
    std::int64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return ClampDayCount(negative ? -value : value);
}

int ClampDayCount(std::int64_t days) {
    // Clamped while still 64 bits wide; narrowing to int first could turn a large count into an
    // unrelated one.
    return static_cast<int>(std::clamp<std::int64_t>(days, kMinDayCount, kMaxDayCount));
}

std::string ShownText(std::string_view text, std::size_t maxChars) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // A sequence cut off at the end of the text claims more bytes than are left, so its length
        // is limited to those.
        std::size_t length = std::min(SequenceLength(lead), text.size() - i);
        std::string_view sequence = text.substr(i, length);
        i += length;
        if (lead < 0x20 || lead == 0x7F) {
            if (lead == '\n' || lead == '\t' || lead == '\r') {
                // A run of line breaks and tabs becomes one space, and none is put at the start:
                // "\na\r\n\tb" is shown as "a b". Other control characters vanish.
                if (!out.empty() && out.back() != ' ') out += ' ', ++chars;
            }
            continue;
        }
        if (chars == maxChars) {
            out += "…";
            return out;
        }
        out += sequence;
        ++chars;
    }
    return out;
}

namespace {

constexpr std::string_view kDatePattern = "M/d/yyyy h:mm:ss tt";
constexpr std::string_view kLatinDigits = "0123456789";

std::string Translated(std::string_view key) {
    // A key without a translation is shown as it is, which also makes the date pattern and the
    // Latin digits their own defaults.
    std::string text = VelkStandardExt::Localize::Localization::GetString(key, "");
    return text.empty() ? std::string(key) : text;
}

}  // namespace

std::string LanguageDigits(std::string_view text) {
    const std::string digits = Translated(kLatinDigits);
    if (digits == kLatinDigits) return std::string(text);
    // Ten UTF-8 sequences, zero first; anything else in the table leaves the Latin ones.
    std::vector<std::string_view> glyphs;
    for (std::size_t i = 0; i < digits.size();) {
        std::size_t length =
            std::min(SequenceLength(static_cast<unsigned char>(digits[i])), digits.size() - i);
        // The glyphs are views into `digits`, which has to outlive them.
        glyphs.push_back(std::string_view(digits).substr(i, length));
        i += length;
    }
    if (glyphs.size() != 10) return std::string(text);
    std::string out;
    // Going byte by byte is enough, since no byte of a multi-byte UTF-8 sequence lies in the range
    // '0' to '9'.
    for (char c : text) {
        if (c >= '0' && c <= '9')
            out += glyphs[static_cast<std::size_t>(c - '0')];
        else
            out += c;
    }
    return out;
}

std::string LocalDateText(std::string_view epochMillis) {
    std::string_view digits = epochMillis;
    bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    // Fifteen digits fit easily into 64 bits. Anything longer, or not a number, is shown as text
    // instead of a date.
    if (!IsDigitsOnly(digits) || digits.size() > 15) return ShownText(epochMillis);
    std::int64_t millis = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), millis);
    VelkStandardExt::Culture culture = VelkStandardExt::EnglishCulture();
    culture.amDesignator = Translated("AM");
    culture.pmDesignator = Translated("PM");
    // The digits are replaced last, after the pattern has been filled in, so those of the date and
    // the time change together.
    return LanguageDigits(VelkStandardExt::FormatDateTime(
        VelkStandardExt::TIMEUTILES::UnixTimeStampToDateTime(negative ? -millis : millis),
        Translated(kDatePattern), culture));
}

}  // namespace admin_browser
