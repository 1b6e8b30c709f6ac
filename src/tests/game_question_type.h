// The kind of a test, as the report stores it (QuizType).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "tests/enum_extender.h"

enum class GameQuestionType : std::int32_t { PreTest = 0, PostTest = 1 };

inline std::span<const EnumMember<GameQuestionType>> EnumMembers(GameQuestionType) {
    static constexpr std::array<EnumMember<GameQuestionType>, 2> kMembers{{
        {GameQuestionType::PreTest, "PreTest", TextAttribute{"اختبار ما قبل التدريب"}},
        {GameQuestionType::PostTest, "PostTest", TextAttribute{"اختبار ما بعد التدريب"}},
    }};
    return kMembers;
}
