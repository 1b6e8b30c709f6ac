/*
 * Maps course rows to CourseInfo and back, and keeps the default course as a row of
 * server_settings. Lesson and test lists are stored as JSON text in one column each, written with
 * WriteJson and read through ReadList. The queries that load courses select kCourseColumns, so
 * that ReadCourse finds its values by position.
 */
#include "courses.h"

namespace kelvora {
namespace {

std::vector<std::string> ReadList(const std::string& text) {
    std::vector<std::string> items;
    std::string error;
    platform::ReadJson(text, items, error);
    return items;
}

}  // namespace

// Reads eight columns in a row, from the id at first to the creation time at first + 7, so a
// change to kCourseColumns must be matched here. A query that selects other columns ahead of them
// passes their count as first.
CourseInfo ReadCourse(const SqlRow& row, std::size_t first) {
    CourseInfo course;
    course.courseID = static_cast<int>(row.Int(first));
    course.title = row.Text(first + 1);
    course.description = row.Text(first + 2);
    course.lessons = ReadList(row.Text(first + 3));
    course.tests = ReadList(row.Text(first + 4));
    course.startTime = row.Text(first + 5);
    course.endTime = row.Text(first + 6);
    course.createTime = row.Text(first + 7);
    return course;
}

std::optional<std::int64_t> CreateCourse(Connection& db, const CourseInfo& course,
                                         std::int64_t now) {
    auto result = db.Exec(
        "INSERT INTO courses (title, description, lessons, tests, start_time, end_time, created_at)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id",
        {course.title.value_or(""), course.description.value_or(""),
         platform::WriteJson(course.lessons), platform::WriteJson(course.tests),
         course.startTime.value_or(""), course.endTime.value_or(""), now});
    if (!result.ok || result.rows.empty()) return std::nullopt;
    return result.rows[0].Int(0);
}

std::optional<CourseInfo> FindCourse(Connection& db, std::int64_t id) {
    static const std::string sql =
        std::string("SELECT ") + kCourseColumns + " FROM courses WHERE id = $1";
    auto result = db.Exec(sql, {id});
    // A failed query and an unknown id both give nullopt, so the caller can't tell them apart.
    if (!result.ok || result.rows.empty()) return std::nullopt;
    return ReadCourse(result.rows[0], 0);
}

std::vector<CourseInfo> ListCourses(Connection& db) {
    auto result = db.Exec(std::string("SELECT ") + kCourseColumns + " FROM courses ORDER BY id");
    std::vector<CourseInfo> courses;
    for (const auto& row : result.rows) courses.push_back(ReadCourse(row, 0));
    return courses;
}

std::optional<std::int64_t> DefaultCourse(Connection& db) {
    // Joined with the courses, so that a stored id that names no course counts as none.
    auto result = db.Exec(
        "SELECT courses.id FROM server_settings JOIN courses"
        " ON courses.id = CAST(server_settings.value AS BIGINT)"
        " WHERE server_settings.name = 'default_course'");
    if (!result.ok || result.rows.empty()) return std::nullopt;
    return result.rows[0].Int(0);
}

bool SetDefaultCourse(Connection& db, std::optional<std::int64_t> id) {
    // Having no default is stored as the absence of the row, which DefaultCourse reads as none.
    if (!id) return db.Exec("DELETE FROM server_settings WHERE name = 'default_course'").ok;
    // The id is stored as text, which DefaultCourse casts back to a number.
    return db
        .Exec(
            "INSERT INTO server_settings (name, value) VALUES ('default_course', $1)"
            " ON CONFLICT (name) DO UPDATE SET value = excluded.value",
            {std::to_string(*id)})
        .ok;
}

}  // namespace kelvora
