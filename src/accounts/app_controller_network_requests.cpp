// The exchanges of AppControllerNetwork with the training server. Each is a step sequence
// on the interface thread that waits for its reply between frames; a transport error or an
// error reply is logged and leaves the fields as each exchange describes, never more.
#include "accounts/app_controller_network.h"
#include "accounts/applicants_cache.h"
#include "accounts/server_reply.h"
#include "platform/log.h"
#include "records/course_info_reply.h"
#include "records/login_reply.h"

using platform::Log;
using platform::Task;

namespace {

void LogTransportError(const platform::HttpRequest& request) {
    Log::Error("ERROR: " + request.error());
    Log::Error("REPLY: " + server_reply::Loggable(request.text()));
}

}  // namespace

void AppControllerNetwork::SynchApplicants() {
    if (Comminicating) StopCoroutine(Comminicating);
    Comminicating = StartCoroutine(SynchApplicantsSteps());
}

Task AppControllerNetwork::SynchApplicantsSteps() {
    while (serverURL().empty()) {
        if (showMessage)
            showMessage("Please specify server url under admin panel", platform::Color::Red());
        co_await platform::WaitForSeconds{1};
    }
    if (hideMessage) hideMessage();
    // A download of its own: a later SynchApplicants stops only this waiting step.
    StartCoroutine(DownloadApplicants());
    Comminicating = {};
}

Task AppControllerNetwork::DownloadApplicants() {
    platform::Http::Form form{{"app", kApp}};
    // Servers that list trainees to administrators only need the token; others ignore it.
    if (!token.empty()) form.emplace_back("token", token);
    auto request = Post("get_users.jsp", form);
    co_await request;
    if (!request->error().empty()) {
        LogTransportError(*request);
        co_return;
    }
    // Only a trainee list may replace the cache: an error reply would lock every cached
    // trainee out of the offline login.
    auto reply = applicants_cache::ParseReply(request->text());
    if (!reply) {
        Log::Error("get_users.jsp: " + reply.error() + "; the applicants cache is kept");
        co_return;
    }
    if (auto written = applicants_cache::Write(request->text()); !written) {
        Log::Error("get_users.jsp: the applicants cache could not be written: " + written.error());
        co_return;
    }
    ForgetApplicants();
    Log::Info("get_users.jsp: " + std::to_string(reply->Users->size()) +
              " trainee accounts cached");
}

void AppControllerNetwork::PostApplicantFinished(const std::string& applicantName) {
    StartCoroutine(PostApplicantFinishedSteps(applicantName));
}

Task AppControllerNetwork::PostApplicantFinishedSteps(std::string applicantName) {
    auto request =
        platform::Http::Get(EndpointURL("done_smart_applicants.php") + "?" +
                            platform::Http::EncodeForm({{"application_number", applicantName}}));
    co_await request;
    if (!request->error().empty()) LogTransportError(*request);
}

Task AppControllerNetwork::GetToken(TokenOutcome* outcome) {
    TokenOutcome got = TokenOutcome::NoCredentials;
    auto renewal = RenewToken(&got);
    co_await renewal;
    if (outcome) *outcome = got;
    if (got == TokenOutcome::Obtained && syncReport) syncReport();
}

Task AppControllerNetwork::RenewToken(TokenOutcome* outcome) {
    *outcome = TokenOutcome::NoCredentials;
    if (_username.empty() || _password.empty()) co_return;
    // The token is for these credentials: when the session ends (or another begins) while
    // the login is under way, its answer belongs to nobody.
    const std::string id = _username;
    const std::string password = _password;
    auto request = Post("login.jsp", {{"userID", id}, {"password", password}, {"app", kApp}});
    co_await request;
    if (_username != id || _password != password) {
        Log::Error("login.jsp: the session ended while a new token was asked; it is dropped");
        co_return;
    }
    std::string error;
    auto reply = server_reply::Read<LoginReply>(*request, error);
    if (reply && !server_reply::Empty(reply->error)) error = *reply->error;
    // An accepted login without a token would send the synchronisation, which asks for a
    // token when it has none, straight back here: it counts as a failure.
    if (reply && error.empty() && server_reply::Empty(reply->token))
        error = "no token in the reply";
    if (!reply || !error.empty()) {
        ClearToken();
        *outcome = request->isNetworkError() ? TokenOutcome::Unreachable : TokenOutcome::Refused;
        Log::Error("ERROR: login.jsp: no new token: " + error);
        co_return;
    }
    SetToken(*reply->token, id);
    *outcome = TokenOutcome::Obtained;
}

void AppControllerNetwork::GetCourses() {
    if (token.empty()) return;
    StartCoroutine(GetCoursesSteps());
}

Task AppControllerNetwork::GetCoursesSteps() {
    auto request = Post("my_course.jsp", {{"token", token}});
    co_await request;
    if (!request->error().empty()) {
        LogTransportError(*request);
        ClearToken();
        courcesIds.clear();
        co_return;
    }
    std::string error;
    auto reply = server_reply::Read<CourseInfoReply>(*request, error);
    if (reply && !server_reply::Empty(reply->Error)) error = *reply->Error;
    if (!reply || !error.empty()) {
        Log::Error("ERROR: my_course.jsp: " + error);
        courcesIds.clear();
        co_return;
    }
    if (reply->courseInfo) coursesID = reply->courseInfo->courseID;
}
