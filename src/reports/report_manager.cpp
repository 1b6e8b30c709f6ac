/*
 * Keeps the logged-in user's reports in an offline and an online file and hands them to the report
 * screen. SetFilePaths derives the file names from currentUser and has to run after a change of
 * user, because the other methods work with the stored names. PrepareFiles settles leftover files
 * before a report is submitted or the list is read. SubmitReport scores a test, stores it as a
 * line or keeps it in unsaved_, and starts the synchronisation; LoadReports joins both files and
 * the lines in memory into one list.
 */
#include "reports/report_manager.h"

#include "lib/localize/localization.h"
#include "lib/utils/math_utiles.h"
#include "lib/utils/time_utiles.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/single_instance.h"
#include "records/user_id.h"
#include "reports/report_file_name.h"
#include "reports/report_handover.h"
#include "reports/screen_flow.h"

ReportManager* ReportManager::instance = nullptr;

MIRELUNE_REGISTER(ReportManager, "ReportManager", platform::Behaviour,
                  t.Field("fileNameOffline", &ReportManager::fileNameOffline);
                  t.Field("fileName", &ReportManager::fileName);
                  t.Field("offlineFile", &ReportManager::offlineFile);
                  t.Field("onlineFile", &ReportManager::onlineFile);
                  t.Operation("SetFilePaths", &ReportManager::SetFilePaths);
                  t.Operation("SyncReport", &ReportManager::SyncReport);
                  t.Operation("LoadReportsOverview", &ReportManager::LoadReportsOverview);
                  t.Operation("LoadLastReport", &ReportManager::LoadLastReport);)

void ReportManager::Awake() { platform::ClaimInstance(instance, this); }

void ReportManager::OnDestroy() { platform::ReleaseInstance(instance, this); }

void ReportManager::SetFilePaths() {
    auto user = currentUser ? currentUser() : nullptr;
    // The cached ids and the ready flag belong to the previous user's files, so both are reset
    // before the new names are set.
    onlineIds_.reset();
    filesReady_ = false;
    // Empty names are the sign that nobody is logged in: PrepareFiles then returns at once and
    // SubmitReport keeps its line in memory.
    if (!user) {
        foldedId_.clear();
        offlineFile.clear();
        onlineFile.clear();
        pathOffline.clear();
        pathOnline.clear();
        return;
    }
    foldedId_ = records::FoldCase(user->id);
    offlineFile = ReportFileName(foldedId_, fileNameOffline);
    onlineFile = ReportFileName(foldedId_, fileName);
    pathOffline = platform::Files::FullPath(offlineFile).value_or("");
    pathOnline = platform::Files::FullPath(onlineFile).value_or("");
    PrepareFiles();
}

// Any failed merge or hand-over leaves filesReady_ false, so the next submission or listing tries
// again; after a full success the folder is not scanned again until SetFilePaths runs.
void ReportManager::PrepareFiles() {
    if (filesReady_ || offlineFile.empty()) return;
    bool ready = true;
    // Earlier versions named the files by the id as typed: "T1" and "t1" had files of
    // their own.
    for (const std::string* kind : {&fileNameOffline, &fileName}) {
        const std::string& target = kind == &fileNameOffline ? offlineFile : onlineFile;
        std::string suffix = "_" + *kind;
        std::set<std::string> variants;
        for (std::string name : platform::Files::FileNames()) {
            // The damaged suffix is cut off so that a spelling is found even when only its damaged
            // file is left. When both files exist they give the same name, which the set holds
            // once.
            std::string_view damaged = report_file::kDamagedSuffix;
            if (name.size() > damaged.size() &&
                name.compare(name.size() - damaged.size(), damaged.size(), damaged) == 0)
                name.resize(name.size() - damaged.size());
            // Skips the target itself, files of another kind and names with nothing before the
            // suffix. For "T1_report_offline.json" the part passed on as the id is "T1".
            if (name == target || name.size() <= suffix.size() ||
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            auto id = UserIdFromReportFilePart(name.substr(0, name.size() - suffix.size()));
            if (id && records::FoldCase(*id) == foldedId_) variants.insert(name);
        }
        for (const auto& variant : variants) {
            if (report_file::MergeInto(target, variant)) {
                platform::Log::Info(variant + ": merged into " + target);
            } else {
                // One failed merge does not stop the others; it only keeps the files from counting
                // as ready.
                platform::Log::Error(variant + ": cannot be merged into " + target);
                ready = false;
            }
        }
    }
    // Runs after the merges, so the record is compared with an online file that already holds the
    // merged reports.
    if (!report_handover::Finish(offlineFile, onlineFile)) ready = false;
    // The merges may have added reports to the online file, so ids cached before them would be
    // incomplete.
    onlineIds_.reset();
    filesReady_ = ready;
}

bool ReportManager::ReportsAvailable() const {
    if (ReportsWaiting()) return true;
    return !onlineFile.empty() && platform::Files::Exists(onlineFile);
}

// Only the first chosen option counts, and an answer without one is wrong. The report is changed
// in place and returned.
Report& ReportManager::Evaluate(Report& report) {
    int correct = 0;
    for (size_t i = 0; i < report.Answers.size(); ++i) {
        ReportAnswer& a = report.Answers[i];
        if (a.questionId < 0 || static_cast<size_t>(a.questionId) >= report.questions.size()) {
            platform::Log::Error("report: answer " + std::to_string(i) + " names question " +
                                 std::to_string(a.questionId) + " of " +
                                 std::to_string(report.questions.size()) + "; counted as wrong");
            a.correct = false;
            continue;
        }
        const Question& q = report.questions[static_cast<size_t>(a.questionId)];
        a.correct = !a.optionIndex.empty() && a.optionIndex.front() == q.correctAnswer;
        correct += a.correct ? 1 : 0;
    }
    // The total is the number of answers, including those that name no question: 7 right out of 10
    // passes 7, 10 and 100.
    report.Score = VelkStandardExt::MATHUTILES::ScaleNumberTo(
        correct, static_cast<int>(report.Answers.size()), 100);
    return report;
}

// The bands meet without gaps for whole scores: 90 is "Very Good" and 91 "Excellent". Scores of 50
// or less, and those above 100, give "Fail".
const char* ReportManager::GradeKey(int score) {
    if (score >= 91 && score <= 100) return "Excellent";
    if (score >= 81 && score <= 90) return "Very Good";
    if (score >= 71 && score <= 80) return "Good";
    if (score >= 61 && score <= 70) return "Acceptable";
    if (score >= 51 && score <= 60) return "Weak";
    return "Fail";
}

std::string ReportManager::GetGrade(int score) {
    return VelkStandardExt::Localize::Localization::GetString(GradeKey(score), "");
}

platform::Status ReportManager::SaveToFile(const std::string& path, Report& report,
                                           const std::optional<std::string>& time) {
    // The caller's report is changed too, since it is taken by reference; an absent or empty time
    // leaves its CreatedAt alone.
    if (time && !time->empty()) report.CreatedAt = *time;
    return report_file::Append(path, report_file::Encode(report));
}

std::vector<Report> ReportManager::LoadFromFile(const std::string& path) {
    if (path.empty()) return {};
    return report_file::ReadReports(path);
}

// Writes the oldest line first and takes it out of memory only after its append succeeded, so a
// failure keeps the rest, in order, for the next attempt.
bool ReportManager::FlushUnsaved() {
    auto& waiting = unsaved_[offlineFile];
    while (!waiting.empty()) {
        if (!report_file::Append(offlineFile, waiting.front())) return false;
        waiting.erase(waiting.begin());
    }
    return true;
}

void ReportManager::TellNotStored() {
    // The screen flow shows it in the current language; the report is still sent from memory.
    if (!SendToScreenFlow("OnReportNotStored"))
        platform::Log::Error("SubmitReport: no screen flow to tell that the report is not stored");
}

void ReportManager::SubmitReport(Report report) {
    PrepareFiles();
    Evaluate(report);
    std::string time = std::to_string(VelkStandardExt::TIMEUTILES::GetNow());
    report.CreatedAt = time;
    // Encoded after the scoring and the time stamp, so the stored line carries both, and before
    // the report is moved into lastReport.
    std::string line = report_file::Encode(report);
    if (offlineFile.empty()) {
        platform::Log::Error(
            "SubmitReport: no user is logged in; the report is kept until the "
            "next synchronisation of this run");
        // Without a user offlineFile is empty, so the line is kept under the empty key.
        unsaved_[offlineFile].push_back(line);
        // When older lines cannot be flushed, the new one is not appended either; it joins the
        // queue behind them, which keeps their order.
        TellNotStored();
    } else if (!FlushUnsaved() || !report_file::Append(offlineFile, line)) {
        platform::Log::Error("SubmitReport: " + offlineFile +
                             " cannot be written; the report is kept and sent from memory");
        unsaved_[offlineFile].push_back(line);
        TellNotStored();
    }
    // Set before the screen flow hears of the finished test, so LoadLastReport already finds this
    // report then.
    lastReport = std::make_shared<Report>(std::move(report));
    SendToScreenFlow("OnTestDone");
    SyncReport();
}

std::vector<Report> ReportManager::LoadReports() {
    PrepareFiles();
    std::vector<Report> reports;
    if (!offlineFile.empty()) {
        // A hand-over that could not be finished: its lines whose copies are online are
        // listed by those copies.
        auto handed = report_handover::Read(offlineFile);
        if (handed.empty()) {
            reports = LoadFromFile(offlineFile);
        } else {
            auto online = report_handover::LinesOnline(handed, OnlineIds(onlineFile));
            // A multiset, because equal lines can occur more than once: with two equal offline
            // lines and one of them recorded as online, one is hidden and the other is still
            // listed.
            std::multiset<std::string> hidden(online.begin(), online.end());
            for (auto& entry : report_file::Read(offlineFile)) {
                if (auto it = hidden.find(entry.line); it != hidden.end())
                    hidden.erase(it);
                else
                    reports.push_back(std::move(entry.report));
            }
        }
    }
    // find is used so that listing does not create an empty entry for the file. A kept line that
    // cannot be decoded is left out of the list but stays in memory.
    if (auto kept = unsaved_.find(offlineFile); kept != unsaved_.end()) {
        for (const auto& line : kept->second) {
            std::string error;
            if (auto report = report_file::DecodeReport(line, error))
                reports.push_back(std::move(*report));
        }
    }
    // With nobody logged in the path is empty and LoadFromFile returns no reports.
    auto online = LoadFromFile(onlineFile);
    reports.insert(reports.end(), std::make_move_iterator(online.begin()),
                   std::make_move_iterator(online.end()));
    return reports;
}

void ReportManager::LoadReportsOverview() {
    auto reports = LoadReports();
    if (auto* gui = Gui())
        gui->LoadReportsOverview(std::move(reports));
    else
        platform::Log::Error("LoadReportsOverview: the scene has no report screen");
}

void ReportManager::LoadReport(const Report& report) {
    if (auto* gui = Gui())
        gui->LoadReportGui(report);
    else
        platform::Log::Error("LoadReport: the scene has no report screen");
}

// Does nothing while lastReport is null, as it is before the first submission.
void ReportManager::LoadLastReport() {
    if (lastReport) LoadReport(*lastReport);
}
