/*
 * Runs the export and the summary over a date range and returns 0 or 1 as exit status. Both pull
 * rows from EachAnswerRow and report problems on err, keeping out for data alone. The export
 * writes each row as it arrives, while the summary gathers all of them in SignFigures before it
 * prints.
 */
#include "records/sign_figures.h"
#include "report_export.h"

namespace kelvora {
namespace {

constexpr std::size_t kTopConfusions = 20;

// Tabs and line breaks in names would break the table.
std::string Cell(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

}  // namespace

int ExportAnswers(Connection& db, const DateRange& range, ExportFormat format, std::ostream& out,
                  std::ostream& err) {
    AnswerWriter writer(out, format);
    std::string error;
    std::int64_t skipped = 0;
    bool ok = EachAnswerRow(
        db, range, [&](const AnswerView& row) { writer.Write(row); }, error, &skipped);
    // Called even after a failed read, so the JSON written so far is still a closed array; the
    // exit status tells that it is incomplete.
    writer.Finish();
    // Unreadable reports only cause this notice; the status stays 0.
    if (skipped) err << "kelvora-server: " << skipped << " stored reports could not be read\n";
    if (!ok) {
        err << "kelvora-server: " << error << "\n";
        return 1;
    }
    return 0;
}

int SummariseAnswers(Connection& db, const DateRange& range, std::ostream& out, std::ostream& err) {
    SignFigures figures;
    std::string error;
    std::int64_t skipped = 0;
    // A failure returns before anything is printed, so out never gets tables built from partial
    // data.
    if (!EachAnswerRow(
            db, range, [&](const AnswerView& row) { figures.Add(row); }, error, &skipped)) {
        err << "kelvora-server: " << error << "\n";
        return 1;
    }
    if (skipped) err << "kelvora-server: " << skipped << " stored reports could not be read\n";
    out << "# gain per sign: trainees wrong before and right after (gained), the reverse (lost)\n"
        << "sign\tname\tgained\tlost\ttrainees\n";
    for (const SignGain& g : figures.PerSign())
        out << Cell(g.sign) << '\t' << Cell(g.name) << '\t' << g.gained << '\t' << g.lost << '\t'
            << g.compared << '\n';
    out << "\n# taken for one another in \"which sign is this\"\nasked\tchosen\ttimes\n";
    for (const Confusion& c : figures.TopConfusions(kTopConfusions))
        out << Cell(c.asked) << '\t' << Cell(c.chosen) << '\t' << c.count << '\n';
    out << "\n# missed most\nsign\tname\tmissed\tasked\n";
    for (const SignMisses& m : figures.MostMissed())
        out << Cell(m.sign) << '\t' << Cell(m.name) << '\t' << m.missed << '\t' << m.asked << '\n';
    return 0;
}

}  // namespace kelvora
