// Texts and constants of the tests and reports that the screens show.
#pragma once

struct GameConfig {
    static constexpr const char* NO_REPORTS_AVAILABLE = "No reports available";
    static constexpr const char* NO_OF_ANSWERS = "Number of answers";
    static constexpr const char* NO_OF_QUESTIONS_FORMAT = "{0} {1}/{2}";
    static constexpr const char* NO_QUESTIONS_AVAILABLE = "No questions available";
};
