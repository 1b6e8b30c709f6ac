// A finished test's report, as far as the screens read it so far: its answers and how many
// of them were right.
#pragma once

#include <string>
#include <vector>

struct ReportAnswer {
    std::string question;
    std::string answer;
    bool correct = false;
};

struct Report {
    std::vector<ReportAnswer> Answers;
    // FIXME: grading is not built yet; the count is whatever the report was given.
    int CorrectAnsCount = 0;
};
