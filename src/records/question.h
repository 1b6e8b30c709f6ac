// One test question as it is stored inside a report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"

struct Question {
    std::optional<std::string> arabictext;
    std::optional<std::string> text;  // "SGN:" or "SGY:" followed by the sign's resource path
    std::int32_t correctAnswer = 0;
    std::int32_t weaponIndex = -1;
    std::vector<std::string> answers;
    // Never set; still written (as null) in every question object.
    static inline std::optional<std::string> currentBankName;

    static constexpr auto JsonMembers() {
        return std::tuple{platform::Field{"arabictext", &Question::arabictext},
                          platform::Field{"text", &Question::text},
                          platform::Field{"correctAnswer", &Question::correctAnswer},
                          platform::Field{"weaponIndex", &Question::weaponIndex},
                          platform::Field{"answers", &Question::answers},
                          platform::ClassField{"currentBankName", &Question::currentBankName}};
    }
};
