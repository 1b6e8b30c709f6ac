// Reply of "my_course.jsp".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"

// A member whose key is absent from the reply keeps the default given here, so a partial reply
// such as one with only courseID and lessons still reads.
struct CourseInfo {
    int courseID = 0;
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::string> createTime;
    std::optional<std::string> startTime;
    std::optional<std::string> endTime;
    // Plain vectors, not optionals: an absent key leaves the list empty, but a null is refused by
    // the reader.
    std::vector<std::string> lessons;
    std::vector<std::string> tests;

    // The strings are the keys in the JSON, and their order is the order the writer uses.
    static constexpr auto JsonMembers() {
        return std::tuple{platform::Field{"courseID", &CourseInfo::courseID},
                          platform::Field{"title", &CourseInfo::title},
                          platform::Field{"description", &CourseInfo::description},
                          platform::Field{"createTime", &CourseInfo::createTime},
                          platform::Field{"startTime", &CourseInfo::startTime},
                          platform::Field{"endTime", &CourseInfo::endTime},
                          platform::Field{"lessons", &CourseInfo::lessons},
                          platform::Field{"tests", &CourseInfo::tests}};
    }
};

struct CourseInfoReply {
    // Without a value when the key is null or absent, so test it before reading the course.
    std::optional<CourseInfo> courseInfo;
    std::optional<std::string> Error;

    static constexpr auto JsonMembers() {
        return std::tuple{platform::Field{"courseInfo", &CourseInfoReply::courseInfo},
                          platform::Field{"Error", &CourseInfoReply::Error}};
    }
};
