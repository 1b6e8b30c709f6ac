// Identifier and display name of every language code, by integer value.
#pragma once

#include <array>
#include <string_view>

#include "lib/localize/language_code.h"

namespace VelkStandardExt::Localize::detail {

// Position k holds the identifier of the code with integer value k: 5 is "AR", 44 is "EN".
// LanguageCodeName indexes the list, and LanguageCodeFromName searches it and turns the position
// found into a code, so the order must stay that of the LanguageCode enumeration. The array size
// catches only surplus entries, which do not compile. An entry left out compiles: without "AA" the
// name "AB" would sit at 1 instead of 2, every later name would be one place off, and position 205
// would hold an empty view.
inline constexpr std::array<std::string_view, kLanguageCodeCount> kCodeIdentifiers = {
    "N", "AA", "AB", "AF", "AM", "AR", "AR_SA", "AR_EG", "AR_DZ", "AR_YE", "AR_JO", "AR_KW",
    "AR_BH", "AR_IQ", "AR_MA", "AR_LY", "AR_OM", "AR_SY", "AR_LB", "AR_AE", "AR_QA", "AS", "AY",
    "AZ", "BA", "BE", "BG", "BH", "BI", "BN", "BO", "BR", "CA", "CO", "CS", "CY", "DA", "DE",
    "DE_AT", "DE_LI", "DE_CH", "DE_LU", "DZ", "EL", "EN", "EN_US", "EN_AU", "EN_NZ", "EN_ZA",
    "EN_CB", "EN_TT", "EN_GB", "EN_CA", "EN_IE", "EN_JM", "EN_BZ", "EO", "ES", "ES_MX", "ES_CR",
    "ES_DO", "ES_CO", "ES_AR", "ES_CL", "ES_PY", "ES_SV", "ES_NI", "ES_GT", "ES_PA", "ES_VE",
    "ES_PE", "ES_EC", "ES_UY", "ES_BO", "ES_HN", "ES_PR", "ET", "EU", "FA", "FI", "FIL", "FJ",
    "FO", "FR", "FR_BE", "FR_CH", "FR_CA", "FR_LU", "FY", "GA", "GD", "GL", "GN", "GU", "HA", "HI",
    "HE", "HR", "HU", "HY", "IA", "ID", "IE", "IK", "IN", "IS", "IT", "IT_CH", "IU", "IW", "JA",
    "JI", "JW", "KA", "KK", "KL", "KM", "KN", "KO", "KS", "KU", "KY", "LA", "LN", "LO", "LT", "LV",
    "MG", "MI", "MK", "ML", "MN", "MO", "MR", "MS", "MT", "MY", "NA", "NE", "NL", "NL_BE", "NO",
    "OC", "OM", "OR", "PA", "PL", "PS", "PT", "PT_BR", "QU", "RM", "RN", "RO", "RO_MO", "RU",
    "RU_MO", "RW", "SA", "SD", "SG", "SH", "SI", "SK", "SL", "SM", "SN", "SO", "SQ", "SR", "SS",
    "ST", "SU", "SV", "SV_FI", "SW", "TA", "TE", "TG", "TH", "TI", "TK", "TL", "TN", "TO", "TR",
    "TS", "TT", "TW", "UG", "UK", "UR", "UZ", "VI", "VO", "WO", "XH", "YI", "YO", "ZA", "ZH",
    "ZH_TW", "ZH_HK", "ZH_CN", "ZH_SG", "ZU",
};

// Display names by the same positions, so an entry left out shifts the later ones here too. Names
// are not unique: 5 to 20 are all "Arabic" and 44 to 55 all "English", and looking up a name gives
// the lowest code that has it, so AR_QA goes out as "Arabic" and comes back as AR. Spelling and
// capitals count in that lookup, which makes a change to a text here a change to what it finds.
// The "null" of code 0 is ordinary text and is found like the others; "unknown" at 202 is not, and
// falls back to English with a log line.
inline constexpr std::array<std::string_view, kLanguageCodeCount> kCodeDisplayNames = {
    "null", "Afar", "Abkhazian", "Afrikaans", "Amharic", "Arabic", "Arabic", "Arabic", "Arabic",
    "Arabic", "Arabic", "Arabic", "Arabic", "Arabic", "Arabic", "Arabic", "Arabic", "Arabic",
    "Arabic", "Arabic", "Arabic", "Assamese", "Aymara", "Azerbaijani", "Bashkir", "Byelorussian",
    "Bulgarian", "Bihari", "Bislama", "Bengali", "Tibetan", "Breton", "Catalan", "Corsican",
    "Czech", "Welch", "Danish", "German", "German", "German", "German", "German", "Bhutani",
    "Greek", "English", "English", "English", "English", "English", "English", "English",
    "English", "English", "English", "English", "English", "Esperanto", "Spanish", "Spanish",
    "Spanish", "Spanish", "Spanish", "Spanish", "Spanish", "Spanish", "Spanish", "Spanish",
    "Spanish", "Spanish", "Spanish", "Spanish", "Spanish", "Spanish", "Spanish", "Spanish",
    "Spanish", "Estonian", "Basque", "Persian", "Finnish", "Filipino", "Fiji", "Faeroese",
    "French", "French", "French", "French", "French", "Frisian", "Irish", "Scots Gaelic",
    "Galician", "Guarani", "Gujarati", "Hausa", "Hindi", "Hebrew", "Croatian", "Hungarian",
    "Armenian", "Interlingua", "Indonesian", "Interlingue", "Inupiak", "former Indonesian",
    "Icelandic", "Italian", "Italian (Switzerland)", "Inuktitut (Eskimo)",
    "DEPRECATED: former Hebrew", "Japanese", "DEPRECATED: former Yiddish", "Javanese", "Georgian",
    "Kazakh", "Greenlandic", "Cambodian", "Kannada", "Korean", "Kashmiri", "Kurdish", "Kirghiz",
    "Latin", "Lingala", "Laothian", "Lithuanian", "Latvian, Lettish", "Malagasy", "Maori",
    "Macedonian", "Malayalam", "Mongolian", "Moldavian", "Marathi", "Malay", "Maltese", "Burmese",
    "Nauru", "Nepali", "Dutch (Standard)", "Dutch (Belgium)", "Norwegian", "Occitan",
    "(Afan) Oromo", "Oriya", "Punjabi", "Polish", "Pashto, Pushto", "Portuguese", "BRazilian PT",
    "Quechua", "Rhaeto-Romance", "Kirundi", "Romanian", "Romanian (Republic of Moldova)",
    "Russian", "Russian (Republic of Moldova)", "Kinyarwanda", "Sanskrit", "Sindhi", "Sangro",
    "Serbo-Croatian", "Singhalese", "Slovak", "Slovenian", "Samoan", "Shona", "Somali", "Albanian",
    "Serbian", "Siswati", "Sesotho", "Sudanese", "Swedish", "Swedish (finland)", "Swahili",
    "Tamil", "Tegulu", "Tajik", "Thai", "Tigrinya", "Turkmen", "Tagalog", "Setswana", "Tonga",
    "Turkish", "Tsonga", "Tatar", "Twi", "Uigur", "Ukrainian", "Urdu", "Uzbek", "Vietnamese",
    "Volapuk", "Wolof", "Xhosa", "Yiddish", "Yoruba", "Zhuang", "Zhuang", "Zhuang", "unknown",
    "Zhuang", "Zhuang", "Zulu",
};

}  // namespace VelkStandardExt::Localize::detail
