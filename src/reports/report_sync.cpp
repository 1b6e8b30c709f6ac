// Synchronisation with the training server: the offline reports go to "sync_answers.jsp";
// what the server returns is kept in the online file; an administrator's "list_report.jsp".
//
// Several chains may be under way at once (a retry and a new submission). None loses or
// doubles a report: a reply takes out of the offline file exactly the sent lines whose
// reports it returns, once their copies are in the online file (report_handover.h); the
// online file keeps each server report id once; a reply that leaves a sent report out is a
// failed attempt; and a failed chain retries only while no
// newer chain has started, since the newer one carries every report still waiting.
//
// Reports go only with a token issued for the user who took them, asked (once a chain) with
// that user's remembered password; without one they wait for that user's next login. A
// server that cannot be reached is tried again and again, at longer and longer waits.
#include <algorithm>
#include <unordered_map>

#include "accounts/app_controller_network.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "reports/report_handover.h"
#include "reports/report_manager.h"

namespace {

constexpr const char* kApp = "Mirelune";
// The training server's reply to a token it does not know or no longer takes.
constexpr const char* kBadToken = "Invalid or expired token";

// Null while there is no network object. Token and CourseId then fall back to an empty string and
// -1.
AppControllerNetwork* Network() { return AppControllerNetwork::instance; }

std::string Token() { return Network() ? Network()->token : std::string(); }

// -1 until the server has told the client the trainee's course.
std::int32_t CourseId() { return Network() ? Network()->coursesID : -1; }

// An error field that is present but empty counts as no error.
bool HasText(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

platform::Task ReportManager::FetchToken(std::string userId,
                                         AppControllerNetwork::TokenOutcome* outcome) {
    *outcome = AppControllerNetwork::TokenOutcome::NoCredentials;
    AppControllerNetwork* network = Network();
    // Only the password of the user who took the reports may get their token.
    if (!network || !network->HoldsCredentialsOf(userId)) co_return;
    auto renewal = network->RenewToken(outcome);
    co_await renewal;
}

float ReportManager::UnreachableDelay() {
    unreachableDelay_ =
        unreachableDelay_ <= 0 ? kRetrySeconds : std::min(unreachableDelay_ * 2, kMaxRetrySeconds);
    return unreachableDelay_;
}

ReportManager::Outgoing ReportManager::Collect() {
    PrepareFiles();
    Outgoing out;
    out.offlineFile = offlineFile;
    out.onlineFile = onlineFile;
    if (auto user = currentUser ? currentUser() : nullptr) out.userId = user->id;
    std::string data = "[";
    auto add = [&](const std::string& line, const std::string& json) {
        out.lines.push_back(line);
        if (data.size() > 1) data += ',';
        data += json;
    };
    for (auto& entry : report_file::Read(offlineFile)) add(entry.line, entry.json);
    for (const auto& line : unsaved_[offlineFile]) {
        std::string error;
        if (auto entry = report_file::Decode(line, error)) add(line, entry->json);
    }
    out.data = data + "]";
    return out;
}

void ReportManager::SyncReport() {
    if (!isActiveAndEnabled()) {
        platform::Log::Error("SyncReport: the report store is inactive; nothing is sent");
        return;
    }
    // The number is raised before the coroutine starts, so from here on every older chain finds
    // that it is no longer the latest. Collect also runs now and not after a wait.
    long chain = ++latestChain_;
    StartCoroutine(DoSyncReport(pathOffline, Collect(), chain));
}

bool ReportManager::ReportsWaiting() const {
    if (!offlineFile.empty() && platform::Files::Exists(offlineFile)) return true;
    // Looks up with find because operator[] would add an entry, which a const method cannot do.
    auto kept = unsaved_.find(offlineFile);
    return kept != unsaved_.end() && !kept->second.empty();
}

void ReportManager::SyncWaitingReports() {
    // Without this check SyncReport would post an empty list.
    if (ReportsWaiting()) SyncReport();
}

platform::Task ReportManager::RetryLater(long chain, float seconds) {
    co_await platform::WaitForSeconds{seconds};
    if (chain == latestChain_) SyncReport();
}

platform::Task ReportManager::DoSyncReport(std::string, Outgoing reports, long chain) {
    using Outcome = AppControllerNetwork::TokenOutcome;
    // A token is renewed at most once a chain: one that the server refuses straight after
    // the renewal waits for the next login instead of asking again and again.
    bool renewed = false;
    for (;;) {
        AppControllerNetwork* network = Network();
        if (!network) {
            platform::Log::Error("SyncReport: the scene has no training-server client");
            co_return;
        }
        if (!network->HasTokenFor(reports.userId)) {
            if (renewed) {
                platform::Log::Error("SyncReport: the session ended; the reports wait");
                co_return;
            }
            renewed = true;
            Outcome outcome = Outcome::NoCredentials;
            auto fetch = FetchToken(reports.userId, &outcome);
            co_await fetch;
            if (outcome == Outcome::Unreachable) {
                co_await RetryLater(chain, UnreachableDelay());
                co_return;
            }
            if (outcome != Outcome::Obtained) {
                platform::Log::Error(
                    "SyncReport: no token for this user; the reports wait for the "
                    "next login");
                co_return;
            }
            unreachableDelay_ = 0;
            continue;
        }
        const std::string token = network->token;
        std::string url = network->serverURL() + "sync_answers.jsp";
        auto request = platform::Http::Post(url, {{"data", reports.data},
                                                  {"app", kApp},
                                                  {"courseID", std::to_string(CourseId())},
                                                  {"token", token}});
        co_await request;
        if (!request->error().empty()) {
            platform::Log::Error("ERROR: sync_answers.jsp: " + request->error());
            // An error status is an answer: only a server that cannot be reached is waited
            // for longer and longer.
            float delay = kRetrySeconds;
            if (request->isNetworkError())
                delay = UnreachableDelay();
            else
                unreachableDelay_ = 0;
            co_await RetryLater(chain, delay);
            co_return;
        }
        unreachableDelay_ = 0;
        SyncReportReply reply;
        std::string error;
        if (!platform::ReadJson(request->text(), reply, error)) {
            platform::Log::Error("sync_answers.jsp: the reply cannot be read: " + error);
            co_return;
        }
        if (HasText(reply.Error)) {
            platform::Log::Error("sync_answers.jsp: " + *reply.Error);
            if (*reply.Error == kBadToken) {
                // A token the server no longer takes (idle too long, a password reset) is
                // dropped, unless a newer one came meanwhile, and renewed once.
                if (Network() && Network()->token == token) Network()->ClearToken();
                if (!renewed) continue;
                platform::Log::Error(
                    "SyncReport: the new token is refused too; the reports wait for the "
                    "next login");
                co_return;
            }
            co_await RetryLater(chain, kRetrySeconds);
            co_return;
        }
        // A reply that leaves a sent report out is a failed attempt.
        if (!Accept(reports, reply)) co_await RetryLater(chain, kRetrySeconds);
        co_return;
    }
}

bool ReportManager::Accept(const Outgoing& sent, const SyncReportReply& reply) {
    std::vector<Report> reports = reply.Reports.value_or(std::vector<Report>{});
    // The server answers each report with its stored copy; it tells a resent report as
    // ResendKey does.
    std::unordered_map<std::string, size_t> returned;
    for (size_t i = 0; i < reports.size(); ++i)
        returned.emplace(report_file::ResendKey(reports[i]), i);
    std::vector<report_handover::Item> handed;
    std::vector<size_t> copyOf;  // for each handed line, its copy in `reports`
    size_t notReturned = 0;
    for (const auto& line : sent.lines) {
        std::string error;
        auto report = report_file::DecodeReport(line, error);
        auto found = report ? returned.find(report_file::ResendKey(*report)) : returned.end();
        if (found == returned.end()) {
            ++notReturned;
            continue;
        }
        handed.push_back({line, reports[found->second].ID});
        copyOf.push_back(found->second);
    }
    if (notReturned > 0)
        platform::Log::Error("sync_answers.jsp: " + std::to_string(notReturned) + " of " +
                             std::to_string(sent.lines.size()) +
                             " sent reports are not in the reply; they stay in " +
                             sent.offlineFile);
    std::vector<report_handover::Item> record;
    if (!handed.empty()) {
        record = report_handover::Read(sent.offlineFile);
        record.insert(record.end(), handed.begin(), handed.end());
        if (!report_handover::Write(sent.offlineFile, record)) {
            platform::Log::Error("sync_answers.jsp: the sent reports stay in " + sent.offlineFile);
            return false;
        }
    }
    std::vector<bool> kept = KeepOnline(sent.onlineFile, reports);
    // Only lines whose copies the online file holds leave the offline file.
    std::vector<std::string> done = report_handover::LinesOnline(
        record, sent.onlineFile.empty() ? std::set<std::int32_t>() : OnlineIds(sent.onlineFile));
    size_t handedDone = 0;
    for (size_t i = 0; i < handed.size(); ++i) {
        bool online = kept[copyOf[i]];
        if (online) ++handedDone;
        if (online && handed[i].id == 0) done.push_back(handed[i].line);
    }
    bool removed = true;
    if (!done.empty()) {
        removed = static_cast<bool>(report_file::Remove(sent.offlineFile, done));
        if (!removed)
            platform::Log::Error("sync_answers.jsp: the sent reports stay in " + sent.offlineFile);
    }
    if (removed && !record.empty()) (void)report_handover::Drop(sent.offlineFile);
    auto& waiting = unsaved_[sent.offlineFile];
    for (const auto& line : done) {
        auto it = std::find(waiting.begin(), waiting.end(), line);
        if (it != waiting.end()) waiting.erase(it);
    }
    // A reply that returns none of what was sent tells nothing of the server's state.
    if (reply.Reports && (sent.lines.empty() || notReturned < sent.lines.size())) {
        if (!sent.userId.empty())
            platform::Prefs::SetString(sent.userId + "_Reports_Last_Updated_At",
                                       reply.Time.value_or(""));
        platform::Log::Info("Reports updated");
    }
    if (handedDone < handed.size())
        platform::Log::Error("sync_answers.jsp: " + std::to_string(handed.size() - handedDone) +
                             " reports cannot be kept in " + sent.onlineFile + "; they stay in " +
                             sent.offlineFile);
    return notReturned == 0 && handedDone == handed.size() && removed;
}

const std::set<std::int32_t>& ReportManager::OnlineIds(const std::string& file) {
    if (!onlineIds_ || onlineIdsFile_ != file) {
        onlineIds_.emplace();
        onlineIdsFile_ = file;
        for (const auto& entry : report_file::Read(file))
            if (entry.report.ID != 0) onlineIds_->insert(entry.report.ID);
    }
    return *onlineIds_;
}

std::vector<bool> ReportManager::KeepOnline(const std::string& file, std::vector<Report>& reports) {
    std::vector<bool> kept(reports.size(), false);
    if (file.empty()) return kept;
    OnlineIds(file);
    for (size_t i = 0; i < reports.size(); ++i) {
        Report& report = reports[i];
        for (const auto& a : report.Answers)
            if (a.questionId < 0 || static_cast<size_t>(a.questionId) >= report.questions.size())
                platform::Log::Error("sync_answers.jsp: report " + std::to_string(report.ID) +
                                     " has an answer to question " + std::to_string(a.questionId) +
                                     " of " + std::to_string(report.questions.size()));
        // The same report sent by two chains comes back twice under one id.
        if (report.ID != 0 && onlineIds_->count(report.ID)) {
            kept[i] = true;
            continue;
        }
        if (!SaveToFile(file, report, report.LastUpdatedAt)) continue;
        kept[i] = true;
        if (report.ID != 0) onlineIds_->insert(report.ID);
    }
    return kept;
}

// `onDone` may be empty. When the store is inactive it is called at once, before this method
// returns.
void ReportManager::GetUserReport(int period, std::function<void(const UserReportReply&)> onDone) {
    if (!isActiveAndEnabled()) {
        platform::Log::Error("GetUserReport: the report store is inactive");
        if (onDone) onDone(UserReportReply{std::nullopt, "The report store is inactive"});
        return;
    }
    StartCoroutine(_GetUserReport(period, std::move(onDone)));
}

platform::Task ReportManager::_GetUserReport(int period,
                                             std::function<void(const UserReportReply&)> onDone) {
    // A missing `currentUser` function and a null user are both treated like a user who is not an
    // administrator, and nothing is sent.
    auto user = currentUser ? currentUser() : nullptr;
    if (!user || !user->IsAdministrator()) {
        platform::Log::Error("Must be an admin");
        if (onDone) onDone(UserReportReply{std::nullopt, "Must be an admin"});
        co_return;
    }
    std::string base = Network() ? Network()->serverURL() : std::string();
    auto request = platform::Http::Post(
        base + "list_report.jsp",
        {{"period", std::to_string(period)}, {"app", kApp}, {"token", Token()}});
    co_await request;
    UserReportReply reply;
    if (!request->error().empty()) {
        platform::Log::Error("ERROR: list_report.jsp: " + request->error());
        reply.Error = request->error();
    } else {
        platform::Log::Info("GetUserReport Reply : " + request->text());
        std::string error;
        if (!platform::ReadJson(request->text(), reply, error)) {
            platform::Log::Error("list_report.jsp: the reply cannot be read: " + error);
            // The waiting screen still hears the outcome.
            reply = UserReportReply{std::nullopt, "The reply cannot be read: " + error};
        } else if (HasText(reply.Error)) {
            platform::Log::Error("list_report.jsp: " + *reply.Error);
        }
    }
    // Success, a failed request, an unreadable reply and an error from the server all end here, so
    // the caller hears exactly once and tells them apart by `Error`.
    if (onDone) onDone(reply);
}
