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

// The course every newly registered trainee is enrolled in; none when unset or when the
// stored id names no course.
std::optional<std::int64_t> DefaultCourse(Connection& db);
// Sets it (none: newly registered trainees get no course). False when the write failed.
bool SetDefaultCourse(Connection& db, std::optional<std::int64_t> id);

// The course columns, in the order ReadCourse expects them from column first on.
inline constexpr const char* kCourseColumns =
    "courses.id, courses.title, courses.description, courses.lessons, courses.tests, "
    "courses.start_time,"
    " courses.end_time, courses.created_at";
CourseInfo ReadCourse(const SqlRow& row, std::size_t first);

}  // namespace kelvora
