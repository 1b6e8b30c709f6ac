// Courses an administrator creates and enrols trainees in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database.h"
#include "records/course_info_reply.h"

namespace kelvora {

// Returns the new course's id.
std::optional<std::int64_t> CreateCourse(Connection& db, const CourseInfo& course,
                                         std::int64_t now);
std::optional<CourseInfo> FindCourse(Connection& db, std::int64_t id);
std::vector<CourseInfo> ListCourses(Connection& db);

// The course columns, in the order ReadCourse expects them from column first on.
inline constexpr const char* kCourseColumns =
    "courses.id, courses.title, courses.description, courses.lessons, courses.tests, "
    "courses.start_time,"
    " courses.end_time, courses.created_at";
CourseInfo ReadCourse(const SqlRow& row, std::size_t first);

}  // namespace kelvora
