// The dashboard's changes: courses and enrolment, new trainees one by one or from a CSV
// file, password resets, and disabling an account.
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "accounts.h"
#include "courses.h"
#include "crypto.h"
#include "dashboard_api.h"
#include "passwords.h"

namespace kelvora::dashboard {
namespace {

// The limits of this block are also written out in error messages below ("at most 1000 trainees",
// "4096 bytes", "200 texts"), so change both together.
constexpr std::size_t kMaxImportRows = 1000;
constexpr std::size_t kMaxListItems = 200;
constexpr std::size_t kMaxText = 4096;
constexpr std::size_t kMaxIds = 10'000;
constexpr int kPasswordDigits = 8;

// A password of decimal digits, which a trainee types on a device; changed at the first
// login. Each digit is drawn without bias from the secure source.
std::optional<std::string> NewPassword() {
    std::string password;
    // Usually one draw of 16 bytes is enough for the eight digits; the loop draws again when too
    // many bytes were rejected.
    while (password.size() < kPasswordDigits) {
        auto bytes = RandomBytes(16);
        if (!bytes) return std::nullopt;
        // Bytes from 250 on are dropped because 256 isn't a multiple of ten: 250 to 255 would make
        // the digits 0 to 5 come up more often. So 237 gives 7, while 252 is skipped.
        for (unsigned char b : *bytes)
            if (b < 250 && password.size() < kPasswordDigits)
                password += static_cast<char>('0' + b % 10);
    }
    return password;
}

// The member, or nullptr when body has none. The pointer looks into body, so it must not be used
// after body is gone.
const platform::Json* Member(const platform::Json& body, const char* name) {
    auto found = body.find(name);
    return found == body.end() ? nullptr : &*found;
}

// Reads a text that may be left out: when it is absent or null, out keeps the value it had and the
// result is still true. False means a wrong type or length, with the reason in error.
bool OptionalText(const platform::Json& body, const char* name, std::string& out,
                  std::string& error) {
    const platform::Json* value = Member(body, name);
    if (!value || value->is_null()) return true;
    if (!value->is_string() || value->get_ref<const std::string&>().size() > kMaxText) {
        error = std::string(name) + " must be a text of at most 4096 bytes";
        return false;
    }
    out = value->get<std::string>();
    return true;
}

// Like OptionalText for a list: absent or null leaves out as it was. The loop ends at the first
// item that isn't a text or is too long, and out is written only when the whole list has passed.
bool TextList(const platform::Json& body, const char* name, std::vector<std::string>& out,
              std::string& error) {
    const platform::Json* value = Member(body, name);
    if (!value || value->is_null()) return true;
    bool ok = value->is_array() && value->size() <= kMaxListItems;
    for (std::size_t i = 0; ok && i < value->size(); ++i)
        ok =
            (*value)[i].is_string() && (*value)[i].get_ref<const std::string&>().size() <= kMaxText;
    if (!ok) {
        error = std::string(name) + " must be a list of at most 200 texts";
        return false;
    }
    out = value->get<std::vector<std::string>>();
    return true;
}

// Unlike the optional readers above, this one refuses a missing or null list. An empty list
// passes; the ids themselves are looked up later, in Enrol.
bool IdList(const platform::Json& body, std::vector<std::string>& ids, std::string& error) {
    const platform::Json* value = Member(body, "ids");
    bool ok = value && value->is_array() && value->size() <= kMaxIds;
    for (std::size_t i = 0; ok && i < value->size(); ++i) ok = (*value)[i].is_string();
    if (!ok) {
        error = "ids must be a list of trainee ids";
        return false;
    }
    ids = value->get<std::vector<std::string>>();
    return true;
}

// The users row of a trainee. failed separates a query that went wrong from an id that isn't
// there; the role in the condition keeps administrators out, so they count as unknown.
std::optional<std::int64_t> TraineeRef(Connection& db, const std::string& userId, bool& failed) {
    auto found = db.Exec("SELECT id FROM users WHERE user_key = $1 AND role = $2",
                         {UserKey(userId), std::int64_t{kRoleTrainee}});
    failed = !found.ok;
    if (!found.ok || found.rows.empty()) return std::nullopt;
    return found.rows[0].Int(0);
}

// The catalogue's categories, in its order: each subject's course identifier.
std::vector<std::string> CatalogueCategories(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    std::vector<std::string> categories;
    auto json = platform::ParseJson(text.str(), error);
    // A catalogue that doesn't parse or has no list of videos gives no categories rather than an
    // error.
    if (!json || !json->is_object() || !json->contains("videos") || !(*json)["videos"].is_array())
        return categories;
    for (const auto& subject : (*json)["videos"]) {
        if (!subject.is_object() || !subject.contains("englishCategory") ||
            !subject["englishCategory"].is_string())
            continue;
        // Several subjects can share a category; the first one fixes its place and the later ones
        // are dropped.
        std::string name = subject["englishCategory"].get<std::string>();
        if (!name.empty() &&
            std::find(categories.begin(), categories.end(), name) == categories.end())
            categories.push_back(name);
    }
    return categories;
}

// A trainee on the way into the database. Hash fills in password, hash and deviceHash; the plain
// password stays in memory only to be shown in the reply, while StoreTrainees writes the two
// hashes.
struct NewTrainee {
    std::string id, name, password, hash, deviceHash;
    int line = 0;  // of the imported file
};

// A cell a spreadsheet would run as a formula when the file is opened again.
bool FormulaLike(const std::string& cell) {
    // Only the first character counts: "=A1" is caught, "A=1" is not.
    return !cell.empty() && (cell[0] == '=' || cell[0] == '+' || cell[0] == '-' || cell[0] == '@' ||
                             cell[0] == '\t' || cell[0] == '\r');
}

// One CSV record of the text from at (RFC 4180: quoted cells, doubled quotes), advancing at
// past its line end; false with error for an unterminated quote.
bool ReadRecord(const std::string& text, std::size_t& at, std::vector<std::string>& cells,
                int& lines, std::string& error) {
    // Starts with one empty cell, so a blank line comes back as a single empty cell, which
    // ImportTrainees recognises and skips. As an example, a1,"x ""y""" gives the cells a1 and x
    // "y".
    cells.assign(1, "");
    bool quoted = false;
    while (at < text.size()) {
        char c = text[at++];
        if (quoted) {
            // The doubled quote has to be tested before the closing one, since both begin with the
            // same character. It stands for one quote in the cell, and the second character is
            // stepped over.
            if (c == '"' && at < text.size() && text[at] == '"') {
                cells.back() += '"';
                ++at;
            } else if (c == '"') {
                quoted = false;
            } else {
                // A line break inside quotes is part of the cell, but still counts as a line of
                // the file, so that later messages name the right one.
                if (c == '\n') ++lines;
                cells.back() += c;
            }
        } else if (c == '"' && cells.back().empty()) {
            // A quote opens a quoted cell only at the cell's start; in a"b it is kept as an
            // ordinary character.
            quoted = true;
        } else if (c == ',') {
            cells.emplace_back();
        } else if (c == '\n') {
            ++lines;
            // Lines ending in CRLF leave the carriage return on the last cell, where it would
            // become part of the name.
            if (!cells.back().empty() && cells.back().back() == '\r') cells.back().pop_back();
            return true;
        } else {
            cells.back() += c;
        }
    }
    // The text ended inside quotes. By now everything after the opening quote has been read into
    // this cell, so there is no later record to go on with.
    if (quoted) {
        error = "a quoted cell is not closed";
        return false;
    }
    // Reached when the last record has no line break; lines was not raised for it, which
    // ImportTrainees makes up for.
    if (!cells.back().empty() && cells.back().back() == '\r') cells.back().pop_back();
    return true;
}

// Stores every trainee or none; false with `taken` naming an id that exists already.
bool StoreTrainees(Database& database, const std::vector<NewTrainee>& trainees, std::int64_t now,
                   std::string& taken, bool& failed) {
    failed = false;
    bool stored = database.Write([&](Connection& db) {
        // Read once, inside the same write, and given to all the new trainees; without a default
        // their course_id is null.
        std::optional<std::int64_t> course = DefaultCourse(db);
        for (const NewTrainee& t : trainees) {
            auto result = db.Exec(
                "INSERT INTO users (user_key, user_id, name, role, password_hash, device_hash, "
                "need_change_pass, created_at, course_id)"
                " VALUES ($1, $2, $3, $4, $5, $6, 1, $7, $8) ON CONFLICT (user_key) DO NOTHING"
                " RETURNING id",
                {UserKey(t.id), t.id, t.name, std::int64_t{kRoleTrainee}, t.hash, t.deviceHash, now,
                 course ? SqlParam(*course) : SqlParam(nullptr)});
            if (!result.ok) {
                failed = true;
                return false;
            }
            // On a conflict the insert does nothing and returns no row, which is how an existing
            // id shows without being a database error. Returning false gives up the whole batch.
            if (result.rows.empty()) {
                taken = t.id;
                return false;
            }
        }
        return true;
    });
    // A write that failed without naming a taken id is a database failure. Callers rely on this:
    // when the result is false, either failed is set or taken holds the id.
    if (!stored && taken.empty()) failed = true;
    return stored;
}

// Draws a new password and derives both hashes from it. The trainee is changed only after
// NewPassword and HashPassword have succeeded; on false the caller stores nothing.
bool Hash(NewTrainee& trainee) {
    auto password = NewPassword();
    if (!password) return false;
    auto hash = HashPassword(*password);
    if (!hash) return false;
    trainee.password = *password;
    trainee.hash = *hash;
    trainee.deviceHash = DeviceHash(*password);
    return true;
}

}  // namespace

// Lists the courses with their number of trainees, disabled ones included, and the categories a
// course's lessons can be chosen from.
Reply Courses(Call& call) {
    std::string error;
    auto db = call.database.Acquire(error);
    if (!db) return Unavailable();
    std::vector<CourseInfo> courses = ListCourses(*db);
    auto counts = db->Exec(
        "SELECT course_id, COUNT(*) FROM users WHERE role = $1 AND course_id IS NOT NULL"
        " GROUP BY course_id",
        {std::int64_t{kRoleTrainee}});
    if (!counts.ok) return Unavailable();
    std::optional<std::int64_t> standard = DefaultCourse(*db);
    std::map<std::int64_t, std::int64_t> enrolled;
    // Courses without trainees are missing from the grouped result; looking them up in the map
    // below then yields 0.
    for (const SqlRow& row : counts.rows) enrolled[row.Int(0)] = row.Int(1);
    platform::Json list = platform::Json::array();
    std::vector<std::string> categories;
    for (const CourseInfo& c : courses) {
        list.push_back({{"id", c.courseID},
                        {"title", c.title.value_or("")},
                        {"description", c.description.value_or("")},
                        {"lessons", c.lessons},
                        {"tests", c.tests},
                        {"start", c.startTime.value_or("")},
                        {"end", c.endTime.value_or("")},
                        {"trainees", enrolled[c.courseID]},
                        {"isDefault", standard && *standard == c.courseID}});
        // Without a catalogue file the choice is made up of the lessons already used in courses,
        // each once, in order of first appearance.
        for (const std::string& lesson : c.lessons)
            if (std::find(categories.begin(), categories.end(), lesson) == categories.end())
                categories.push_back(lesson);
    }
    // A configured catalogue replaces the collected lessons altogether, even when it yields no
    // categories.
    if (!call.settings.catalogueFile.empty())
        categories = CatalogueCategories(call.settings.catalogueFile);
    platform::Json json;
    json["courses"] = std::move(list);
    json["categories"] = categories;
    return Json(json);
}

// Creates a course when id is empty and otherwise updates that one. An update writes all six
// fields, so one missing from the body is stored empty, not left as it was; clients must send the
// whole course.
Reply SaveCourse(Call& call, std::optional<std::int64_t> id) {
    Reply refused;
    auto body = Body(call, refused);
    if (!body) return refused;
    CourseInfo course;
    std::string title, description, start, end, error;
    // The checks stop at the first failure, so error holds the message of just that field.
    if (!OptionalText(*body, "title", title, error) ||
        !OptionalText(*body, "description", description, error) ||
        !OptionalText(*body, "start", start, error) || !OptionalText(*body, "end", end, error) ||
        !TextList(*body, "lessons", course.lessons, error) ||
        !TextList(*body, "tests", course.tests, error))
        return Error(400, error);
    if (title.empty()) return Error(400, "title is required");
    for (const std::string* text : {&title, &description, &start, &end})
        if (!IsUtf8(*text)) return Error(400, "texts must be UTF-8");
    course.title = title;
    course.description = description;
    course.startTime = start;
    course.endTime = end;
    std::optional<std::int64_t> saved;
    bool found = true;
    bool written = call.database.Write([&](Connection& db) {
        if (!id) {
            saved = CreateCourse(db, course, call.now);
            return saved.has_value();
        }
        auto updated = db.Exec(
            "UPDATE courses SET title = $1, description = $2, lessons = $3, tests = $4,"
            " start_time = $5, end_time = $6 WHERE id = $7 RETURNING id",
            {title, description, platform::WriteJson(course.lessons),
             platform::WriteJson(course.tests), start, end, *id});
        if (!updated.ok) return false;
        // The UPDATE returns the id of the row it changed; no row means that the course doesn't
        // exist.
        found = !updated.rows.empty();
        saved = id;
        return found;
    });
    // Asked before written, because an unknown course also makes the write return false and would
    // otherwise be reported as Unavailable.
    if (!found) return Error(404, "No such course");
    if (!written) return Unavailable();
    platform::Json json;
    json["id"] = *saved;
    return Json(json, id ? 200 : 201);
}

// Puts the trainees into the course or, with remove, takes them out. It's all or nothing: one
// unknown id when enrolling makes the write return false, and the reply then lists the unknown
// ones.
Reply Enrol(Call& call, std::int64_t courseId, bool remove) {
    Reply refused;
    auto body = Body(call, refused);
    if (!body) return refused;
    std::vector<std::string> ids;
    std::string error;
    if (!IdList(*body, ids, error)) return Error(400, error);
    std::vector<std::string> unknown;
    bool courseFound = true;
    bool written = call.database.Write([&](Connection& db) {
        // Starts the list afresh whenever the lambda runs, so that no id is reported twice.
        unknown.clear();
        if (!FindCourse(db, courseId)) {
            courseFound = false;
            return false;
        }
        for (const std::string& id : ids) {
            // Removing takes the trainee out of this course only, not out of another one.
            auto result = remove ? db.Exec(
                                       "UPDATE users SET course_id = NULL WHERE user_key = $1 AND "
                                       "role = $2 AND course_id = $3 RETURNING id",
                                       {UserKey(id), std::int64_t{kRoleTrainee}, courseId})
                                 : db.Exec(
                                       "UPDATE users SET course_id = $3 WHERE user_key = $1 AND "
                                       "role = $2 RETURNING id",
                                       {UserKey(id), std::int64_t{kRoleTrainee}, courseId});
            if (!result.ok) return false;
            // The loop goes on after an unknown id, so that the office sees all of them at once.
            // When removing, no row just means the trainee wasn't in this course, which is already
            // the wanted state.
            if (result.rows.empty() && !remove) unknown.push_back(id);
        }
        return unknown.empty();
    });
    // Three causes make written false; the two with an answer of their own are sorted out before
    // the general one.
    if (!courseFound) return Error(404, "No such course");
    if (!unknown.empty()) {
        platform::Json json;
        json["error"] = "No such trainee: " + unknown.front();
        json["unknown"] = unknown;
        return Json(json, 404);
    }
    if (!written) return Unavailable();
    platform::Json json;
    // The number of ids in the request, not of rows changed: removing three trainees of whom one
    // wasn't enrolled still gives 3.
    json["count"] = ids.size();
    return Json(json);
}

// Sets the course for newly registered trainees. An explicit null clears it, while a body without
// id is refused, so that a forgotten field doesn't clear it by mistake.
Reply SetDefault(Call& call) {
    Reply refused;
    auto body = Body(call, refused);
    if (!body) return refused;
    const platform::Json* id = Member(*body, "id");
    if (!id || !(id->is_null() || id->is_number_integer()))
        return Error(400, "id must be a course id or null");
    std::optional<std::int64_t> course;
    if (!id->is_null()) course = id->get<std::int64_t>();
    bool found = true;
    bool written = call.database.Write([&](Connection& db) {
        // Looked up in the same write that stores the id, so that the setting is made only for a
        // course found there.
        if (course && !FindCourse(db, *course)) {
            found = false;
            return false;
        }
        return SetDefaultCourse(db, course);
    });
    if (!found) return Error(404, "No such course");
    if (!written) return Unavailable();
    platform::Json json;
    json["id"] = course ? platform::Json(*course) : platform::Json(nullptr);
    return Json(json);
}

// Trainees without a course, in the order of their keys. Disabled accounts are listed too and
// marked as such, so the page can tell them apart.
Reply Unenrolled(Call& call) {
    std::string error;
    auto db = call.database.Acquire(error);
    if (!db) return Unavailable();
    auto found = db->Exec(
        "SELECT user_id, name, disabled_at FROM users WHERE role = $1 AND course_id IS NULL"
        " ORDER BY user_key",
        {std::int64_t{kRoleTrainee}});
    if (!found.ok) return Unavailable();
    platform::Json list = platform::Json::array();
    for (const SqlRow& row : found.rows)
        list.push_back({{"id", row.Text(0)}, {"name", row.Text(1)}, {"disabled", !row.IsNull(2)}});
    platform::Json json;
    json["trainees"] = std::move(list);
    return Json(json);
}

// Adds one trainee by the same path as the import: checks, then Hash, then StoreTrainees with a
// list of one. The reply carries the password in plain text; only hashes are stored, so it can't
// be looked up later, merely reset.
Reply CreateTrainee(Call& call) {
    Reply refused;
    auto body = Body(call, refused);
    if (!body) return refused;
    const platform::Json* id = Member(*body, "id");
    const platform::Json* name = Member(*body, "name");
    if (!id || !name || !id->is_string() || !name->is_string())
        return Error(400, "id and name are required");
    NewTrainee trainee{id->get<std::string>(), name->get<std::string>(), {}, {}, {}, 0};
    for (const std::string& problem : {CheckUserId(trainee.id), CheckName(trainee.name)})
        if (!problem.empty()) return Error(400, problem);
    if (!Hash(trainee)) return Unavailable();
    std::string taken;
    bool failed = false;
    // Not stored and not failed leaves one reason, a taken id.
    if (!StoreTrainees(call.database, {trainee}, call.now, taken, failed))
        return failed ? Unavailable() : Error(409, "User ID already exists");
    platform::Json json;
    json["id"] = trainee.id;
    json["password"] = trainee.password;
    return Json(json, 201);
}

// Works in stages: read and check all the rows, look for existing ids, hash the passwords, then
// store everything in one write. Problems are collected with their line numbers, and a single one
// keeps the whole file out.
Reply ImportTrainees(Call& call) {
    const std::string& type = call.request.head.contentType;
    // Only the beginning is compared, so "text/csv; charset=utf-8" is accepted as well.
    if (type.rfind("text/csv", 0) != 0) return Error(415, "The body must be CSV (text/csv)");
    const std::string& text = call.request.body;
    std::vector<NewTrainee> trainees;
    platform::Json errors = platform::Json::array();
    auto problem = [&](int line, const std::string& message) {
        errors.push_back({{"line", line}, {"message", message}});
    };
    // Holds keys rather than the ids as written, because the database, too, tells users apart by
    // user_key.
    std::set<std::string> keys;
    std::size_t at = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;  // a spreadsheet's BOM
    int line = 0;
    // Reading ends after 100 problems, which bounds the reply for a file that is wrong throughout.
    while (at < text.size() && errors.size() < 100) {
        int first = line + 1;
        std::vector<std::string> cells;
        std::string error;
        if (!ReadRecord(text, at, cells, line, error)) {
            problem(first, error);
            break;
        }
        if (line < first) line = first;  // the last line without its line break
        if (cells.size() == 1 && cells[0].empty()) continue;  // blank line
        // A heading is optional and recognised only on the first line, spelled exactly id,name.
        if (first == 1 && cells.size() == 2 && cells[0] == "id" && cells[1] == "name") continue;
        if (cells.size() != 2) {
            problem(first, "expected two cells: id,name");
            continue;
        }
        // Refused rather than altered: an id changed by the server would not be the one the
        // office handed out.
        if (FormulaLike(cells[0]) || FormulaLike(cells[1])) {
            problem(first,
                    "a cell starts with =, +, -, @ or a tab, which spreadsheets run as a formula");
            continue;
        }
        std::string bad = CheckUserId(cells[0]);
        if (bad.empty()) bad = CheckName(cells[1]);
        if (bad.empty() && !keys.insert(UserKey(cells[0])).second)
            bad = "User ID appears twice in the file";
        if (!bad.empty()) {
            problem(first, bad);
            continue;
        }
        // Checked only for rows that are otherwise good, so blank and faulty lines don't count;
        // the 1001st good row ends the reading.
        if (trainees.size() == kMaxImportRows) {
            problem(first, "at most 1000 trainees can be imported at once");
            break;
        }
        trainees.push_back({cells[0], cells[1], {}, {}, {}, first});
    }
    if (errors.empty() && trainees.empty()) problem(1, "the file holds no trainees");
    if (errors.empty()) {
        // Existing ids are told line by line before any password is hashed.
        std::string error;
        auto db = call.database.Acquire(error);
        if (!db) return Unavailable();
        // Goes through all rows instead of stopping at the first, so one upload reveals all the
        // ids that exist already.
        for (const NewTrainee& t : trainees)
            if (FindAccount(*db, t.id)) problem(t.line, "User ID already exists");
    }
    if (!errors.empty()) {
        platform::Json json;
        json["error"] = "The file was not imported";
        json["errors"] = std::move(errors);
        return Json(json, 400);
    }
    // Done before StoreTrainees, so that the write isn't held open while up to 1000 passwords are
    // hashed.
    for (NewTrainee& t : trainees)
        if (!Hash(t)) return Unavailable();
    std::string taken;
    bool failed = false;
    // An id can still be taken here although it was free above, if another request created it in
    // between. The insert decides, and the id it names is traced back to its line.
    if (!StoreTrainees(call.database, trainees, call.now, taken, failed)) {
        if (failed) return Unavailable();
        platform::Json json;
        json["error"] = "The file was not imported";
        int line = 0;
        for (const NewTrainee& t : trainees)
            if (t.id == taken) line = t.line;
        json["errors"] =
            platform::Json::array({{{"line", line}, {"message", "User ID already exists"}}});
        return Json(json, 400);
    }
    platform::Json created = platform::Json::array();
    for (const NewTrainee& t : trainees)
        created.push_back({{"id", t.id}, {"name", t.name}, {"password", t.password}});
    platform::Json json;
    json["created"] = std::move(created);
    return Json(json, 201);
}

// Gives a trainee a new random password and returns it in plain text, to be handed on. An
// administrator's id is answered with 404, as TraineeRef finds trainees only.
Reply ResetTrainee(Call& call, const std::string& userId) {
    std::string error;
    auto db = call.database.Acquire(error);
    if (!db) return Unavailable();
    bool failed = false;
    auto ref = TraineeRef(*db, userId, failed);
    if (failed) return Unavailable();
    if (!ref) return Error(404, "No such trainee");
    auto password = NewPassword();
    if (!password) return Unavailable();
    // As "reset_password.jsp": changed at the next login, and working only for a while.
    if (SetPassword(*db, *ref, *password, true, "", call.now + call.settings.resetPasswordMs) !=
        Outcome::Ok)
        return Unavailable();
    platform::Json json;
    json["password"] = *password;
    return Json(json);
}

// Disabling stamps the account with the current time and enabling sets that back to null, so
// disabled_at serves as both flag and date.
Reply DisableTrainee(Call& call, const std::string& userId, bool disable) {
    bool found = true;
    bool written = call.database.Write([&](Connection& db) {
        auto updated = db.Exec(
            "UPDATE users SET disabled_at = $1 WHERE user_key = $2 AND role = $3 RETURNING id",
            {disable ? SqlParam(call.now) : SqlParam(nullptr), UserKey(userId),
             std::int64_t{kRoleTrainee}});
        if (!updated.ok) return false;
        // Kept outside the lambda because its false result alone can't tell an unknown trainee
        // from a failed statement.
        found = !updated.rows.empty();
        if (!found) return false;
        // Its devices' tokens end with it; its reports stay.
        return !disable ||
               db.Exec("DELETE FROM tokens WHERE user_ref = $1", {updated.rows[0].Int(0)}).ok;
    });
    if (!found) return Error(404, "No such trainee");
    if (!written) return Unavailable();
    platform::Json json;
    json["id"] = userId;
    json["disabled"] = disable;
    return Json(json);
}

}  // namespace kelvora::dashboard
