// "login.jsp", "register.jsp", "get_users.jsp", "my_course.jsp", "change_password.jsp",
// "reset_password.jsp" and "done_smart_applicants.php".
#include <algorithm>
#include <cstdio>

#include "accounts.h"
#include "courses.h"
#include "endpoints.h"
#include "records/course_info_reply.h"
#include "records/get_users_reply.h"
#include "records/login_reply.h"
#include "records/password_reply.h"

namespace kelvora {
namespace {

const char* kBadToken = "Invalid or expired token";
const char* kNotAdministrator = "An administrator's token is required";
const char* kWrongApp = "Unknown application";
// Handlers send this in place of the text that Acquire leaves in their error variable, so a client
// learns only that storage failed.
const char* kStorage = "The server cannot reach its database";

// The record type decides the shape of the JSON body. A refusal goes out as 200 with its error
// field set unless the caller passes another status.
template <class R>
Reply Send(const R& record, int status = 200) {
    return Reply{status, platform::WriteJson(record)};
}

// LoginReply spells its field error in lower case, so it cannot go through RecordError, which sets
// Error.
Reply LoginError(const std::string& error, int status = 200) {
    LoginReply reply;
    reply.error = error;
    return Send(reply, status);
}

// R needs an Error member and cannot be deduced from the arguments, so callers name it. The other
// fields keep their defaults.
template <class R>
Reply RecordError(const std::string& error, int status = 200) {
    R reply;
    reply.Error = error;
    return Send(reply, status);
}

bool RightApp(const Form& form) { return form.Get("app") == kApplication; }

}  // namespace

// Builds the error in the record shape that belongs to the endpoint, so that a 503 parses like its
// other replies. A name that matches no branch, such as change_password.jsp or
// done_smart_applicants.php, gets a PasswordReply.
Reply ErrorFor(const std::string& endpoint, int status, const std::string& error) {
    if (endpoint == "login.jsp" || endpoint == "register.jsp") return LoginError(error, status);
    if (endpoint == "get_users.jsp") return RecordError<GetUsersReply>(error, status);
    if (endpoint == "my_course.jsp") return RecordError<CourseInfoReply>(error, status);
    // This body and the next are put together by hand with null in the data fields. DumpJson
    // quotes and escapes the error text, so a quotation mark inside it cannot break the JSON.
    if (endpoint == "sync_answers.jsp")
        return Reply{status, R"({"Reports":null,"Time":null,"Error":)" +
                                 platform::DumpJson(platform::Json(error)) + "}"};
    if (endpoint == "list_report.jsp")
        return Reply{
            status, R"({"result":null,"Error":)" + platform::DumpJson(platform::Json(error)) + "}"};
    return RecordError<PasswordReply>(error, status);
}

Reply Unavailable(const std::string& endpoint, const std::string& error) {
    LogStorageFailure(endpoint + " refused with 503: " + error);
    return ErrorFor(endpoint, 503, error);
}

// Checks the application name, then that both fields are present, then their format, and only then
// calls Login, which uses the database and the throttle. Malformed input is therefore answered
// without going through the throttle.
Reply HandleLogin(Context& context, const Form& form) {
    if (!RightApp(form)) return LoginError(kWrongApp);
    std::string userId = form.Get("userID"), password = form.Get("password");
    if (userId.empty() || password.empty()) return LoginError("User ID and password are required");
    // The exact problem is dropped on purpose of uniform wording: the reply reads the same as for
    // a wrong password.
    if (!CheckUserId(userId).empty() || !CheckPassword(password).empty())
        return LoginError("Invalid user ID or password");
    LoginResult login = Login(context.database, userId, password, context.remote, context.now,
                              context.settings.knownAddressMs);
    switch (login.outcome) {
        case Outcome::Ok:
            break;
        case Outcome::Throttled: {
            Reply reply = LoginError("Too many failed logins; try again later", 429);
            // Rounds up to whole seconds, with a minimum of 1: 1500 ms gives (1500 + 999) / 1000 =
            // 2, and 0 ms is lifted to 1. Rounding down would invite a retry before the wait is
            // over.
            std::int64_t seconds = std::max<std::int64_t>(1, (login.retryAfterMs + 999) / 1000);
            reply.headers.emplace_back("Retry-After", std::to_string(seconds));
            return reply;
        }
        case Outcome::Expired:
            return LoginError("The reset password has expired; ask for a new reset");
        case Outcome::Disabled:
            return LoginError("This account has been disabled");
        // LoginResult starts out as Failed, so the early returns in the login code after a storage
        // error arrive here.
        case Outcome::Failed:
            return Unavailable("login.jsp", kStorage);
        // Refused lands here, both for an unknown ID and for a wrong password.
        default:
            return LoginError("Invalid user ID or password");
    }
    LoginReply reply;
    reply.token = login.token;
    reply.name = login.account.name;
    reply.needChangePass = login.account.needChangePass;
    reply.role = login.account.role;
    return Send(reply);
}

// The token in the form is the administrator's, while userID, password and name describe the
// account to create. That account is a trainee who must change the password, and no token is
// issued for it.
Reply HandleRegister(Context& context, const Form& form) {
    if (!RightApp(form)) return LoginError(kWrongApp);
    std::string error;
    auto db = context.database.Acquire(error);
    if (!db) return Unavailable("register.jsp", kStorage);
    auto admin = AccountByToken(*db, form.Get("token"), context.now, context.settings.tokenIdleMs);
    // An unknown or idle token gives no account, so this has to be tested before the role is read.
    if (!admin || admin->role != kRoleAdministrator) return LoginError(kNotAdministrator);
    std::string userId = form.Get("userID"), password = form.Get("password"),
                name = form.Get("name");
    // Only the first problem is reported, in the order ID, password, name.
    for (const std::string& problem :
         {CheckUserId(userId), CheckPassword(password), CheckName(name)})
        if (!problem.empty()) return LoginError(problem);
    switch (CreateAccount(*db, userId, name, password, kRoleTrainee, true, context.now)) {
        case Outcome::Ok:
            break;
        // IDs are compared by their folded key, so one that differs from a stored ID only in case
        // counts as taken.
        case Outcome::Exists:
            return LoginError("User ID already exists");
        // Only Failed is left for this branch: the hashing or the insert did not succeed.
        default:
            return Unavailable("register.jsp", kStorage);
    }
    LoginReply reply;
    reply.name = name;
    reply.needChangePass = true;
    reply.role = kRoleTrainee;
    return Send(reply);
}

Reply HandleGetUsers(Context& context, const Form& form) {
    if (!RightApp(form)) return RecordError<GetUsersReply>(kWrongApp);
    std::string error;
    auto db = context.database.Acquire(error);
    if (!db) return Unavailable("get_users.jsp", kStorage);
    // With openUserList set, the token is not looked at; the application name is still required.
    if (!context.settings.openUserList) {
        auto admin =
            AccountByToken(*db, form.Get("token"), context.now, context.settings.tokenIdleMs);
        // 403, not an error reply: a device keeps its cached accounts on a transport error.
        if (!admin || admin->role != kRoleAdministrator)
            return RecordError<GetUsersReply>(kNotAdministrator, 403);
    }
    GetUsersReply reply;
    // The loop pushes through this optional, so it must hold a list first. It also keeps "no
    // trainees" apart from the error replies, where Users stays unset.
    reply.Users.emplace();
    for (const auto& account : ListAccounts(*db, kRoleTrainee))
        reply.Users->push_back(KelvoraUser{account.userId, account.name, account.deviceHash});
    return Send(reply);
}

Reply HandleMyCourse(Context& context, const Form& form) {
    std::string error;
    auto db = context.database.Acquire(error);
    if (!db) return Unavailable("my_course.jsp", kStorage);
    auto trainee =
        AccountByToken(*db, form.Get("token"), context.now, context.settings.tokenIdleMs);
    // The course comes with the account, because AccountByToken joins it in the same query; no
    // second lookup is needed below.
    if (!trainee) return RecordError<CourseInfoReply>(kBadToken);
    if (trainee->role != kRoleTrainee)
        return RecordError<CourseInfoReply>("Only trainees have courses");
    // Unset both when the trainee has no course id and when that id matches no course, since the
    // join is a left join.
    if (!trainee->course) return RecordError<CourseInfoReply>("No course assigned");
    CourseInfoReply reply;
    reply.courseInfo = std::move(trainee->course);
    return Send(reply);
}

// The token alone says whose password changes. SetPassword gets false and no expiry here, which
// clears both marks that a reset leaves on an account, so the new password does not run out.
Reply HandleChangePassword(Context& context, const Form& form) {
    std::string error;
    auto db = context.database.Acquire(error);
    if (!db) return Unavailable("change_password.jsp", kStorage);
    std::string token = form.Get("token"), password = form.Get("newPassword");
    auto account = AccountByToken(*db, token, context.now, context.settings.tokenIdleMs);
    if (!account) return RecordError<PasswordReply>(kBadToken);
    std::string problem = CheckPassword(password);
    if (!problem.empty()) {
        PasswordReply reply;
        reply.Message = problem;  // devices show Message when the change fails
        reply.Error = problem;
        return Send(reply);
    }
    // The device keeps using the token it changed the password with; every other one ends.
    if (SetPassword(*db, account->ref, password, false, token) != Outcome::Ok)
        return Unavailable("change_password.jsp", kStorage);
    PasswordReply reply;
    reply.Message = "Password changed";
    return Send(reply);
}

// Devices take any reply that is not an HTTP error as success here, so refusals use 4xx.
Reply HandleResetPassword(Context& context, const Form& form) {
    if (!RightApp(form)) return RecordError<PasswordReply>(kWrongApp, 400);
    std::string error;
    auto db = context.database.Acquire(error);
    if (!db) return Unavailable("reset_password.jsp", kStorage);
    auto admin = AccountByToken(*db, form.Get("token"), context.now, context.settings.tokenIdleMs);
    if (!admin || admin->role != kRoleAdministrator)
        return RecordError<PasswordReply>(kNotAdministrator, 403);
    std::string problem = CheckPassword(form.Get("password"));
    if (!problem.empty()) return RecordError<PasswordReply>(problem, 400);
    // SetPassword would report success even if its UPDATE matched no row, so an unknown user has
    // to be caught here.
    auto account = FindAccount(*db, form.Get("userID"));
    if (!account) return RecordError<PasswordReply>("No such user", 404);
    // A reset password is short (the devices make five digits), so it lives only until the
    // trainee has had time to log in and choose a new one.
    if (SetPassword(*db, account->ref, form.Get("password"), true, "",
                    context.now + context.settings.resetPasswordMs) != Outcome::Ok)
        return Unavailable("reset_password.jsp", kStorage);
    // SetPassword was given no token to keep, so the trainee's earlier logins have ended and the
    // device must log in with the new password before it expires.
    PasswordReply reply;
    reply.Message = "Password reset";
    return Send(reply);
}

// The number is matched against trainees' names, not their user IDs, so it has to pass the same
// check as a name: not empty, at most 200 bytes, valid UTF-8 and no control characters.
Reply HandleDoneApplicant(Context& context, const std::string& applicationNumber) {
    if (CheckName(applicationNumber) != "")
        return RecordError<PasswordReply>("Invalid application_number", 400);
    std::string error;
    auto db = context.database.Acquire(error);
    // The short circuit keeps MarkFinished from running without a connection. A number that
    // matches no trainee still gets "OK", because an UPDATE that changes no rows succeeds.
    if (!db || MarkFinished(*db, applicationNumber, context.now) != Outcome::Ok)
        return Unavailable("done_smart_applicants.php", kStorage);
    PasswordReply reply;
    reply.Message = "OK";
    return Send(reply);
}

}  // namespace kelvora
