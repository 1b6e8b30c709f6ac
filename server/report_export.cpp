/*
 * Turns stored reports into rows of answers and writes those rows as CSV or JSON. ParseDateRange
 * makes a half-open range of milliseconds, EachAnswerRow reads the reports in that range in id
 * order and calls back once per answer, and an AnswerWriter can serve as that callback's target.
 * Reports are parsed on several threads, but the callback runs on the calling thread alone, so the
 * writer needs no lock. A writer starts its output in the constructor, takes rows through Write
 * and needs Finish at the end, without which a JSON array stays open.
 */
#include "report_export.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "platform/json.h"
#include "records/epoch_text.h"
#include "records/report.h"

namespace kelvora {
namespace {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

// The length is checked at each position, so a short text gives false instead of a read past its
// end.
bool Digits(const std::string& text, std::size_t at, std::size_t count) {
    for (std::size_t i = at; i < at + count; ++i)
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    return true;
}

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count towards the year before, so a leap day falls at the end of the
    // counted year. For 1970-01-01 y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 *
    // 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // m is unsigned, so adding -3 wraps around and still gives the right month: March becomes 0
    // and January, through the 9, becomes 10.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::optional<std::int64_t> DayStart(const std::string& text, const char* which,
                                     std::string& error) {
    // The exact shape is checked first, so the stoi calls below get nothing but digits and cannot
    // throw.
    if (text.size() == 10 && Digits(text, 0, 4) && text[4] == '-' && Digits(text, 5, 2) &&
        text[7] == '-' && Digits(text, 8, 2)) {
        int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(5, 2)),
            d = std::stoi(text.substr(8, 2));
        // February has 29 days here, and the condition below takes the 29th back in common years:
        // 2000 is a leap year, 1900 is not.
        static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        if (m >= 1 && m <= 12 && d >= 1 && d <= kDays[m - 1] && (m != 2 || d <= 28 || leap))
            return DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) * kDayMs;
    }
    error = std::string(which) + " \"" + text + "\" is not a date of the form YYYY-MM-DD";
    return std::nullopt;
}

// The result includes the quotes. Text that is not valid UTF-8 gets replacement characters, where
// the default handler would throw and break off the export.
void AppendJsonString(std::string& out, std::string_view text) {
    out += platform::Json(std::string(text))
               .dump(-1, ' ', false, platform::Json::error_handler_t::replace);
}

}  // namespace

std::optional<DateRange> ParseDateRange(const std::string& from, const std::string& to,
                                        std::string& error) {
    DateRange range{std::numeric_limits<std::int64_t>::min(),
                    std::numeric_limits<std::int64_t>::max()};
    if (!from.empty()) {
        auto start = DayStart(from, "--from", error);
        if (!start) return std::nullopt;
        range.fromMs = *start;
    }
    if (!to.empty()) {
        auto start = DayStart(to, "--to", error);
        if (!start) return std::nullopt;
        // The end is the start of the following day, so the whole of the last day is included.
        range.toMs = *start + kDayMs;
    }
    // Equal dates pass, because toMs is then one day past fromMs. An open end holds the type's
    // limit and cannot cause this error.
    if (range.fromMs >= range.toMs) {
        error = "--from " + from + " is after --to " + to;
        return std::nullopt;
    }
    return range;
}

bool EachAnswerRow(Connection& db, const DateRange& range,
                   const std::function<void(const AnswerView&)>& row, std::string& error,
                   std::int64_t* skipped, std::int64_t afterId, std::int64_t upToId) {
    // Reading a stored report back into its record is most of the work: a batch of them is
    // read on several threads, then handed over in storage order. A batch bounds the memory.
    constexpr std::size_t kBatch = 256;
    // hardware_concurrency may return 0, which the clamp raises to 1. The number includes the
    // calling thread: 8 hardware threads give 4 workers.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u);
    std::vector<std::pair<std::string, std::string>> batch;  // trainee, stored data
    std::vector<std::optional<Report>> reports(kBatch);
    batch.reserve(kBatch);
    auto flush = [&] {
        // The shared counter hands each index to exactly one thread, so no two threads write the
        // same element of reports and no lock is needed.
        std::atomic<std::size_t> next{0};
        auto read = [&] {
            std::string problem;
            for (std::size_t i; (i = next++) < batch.size();) {
                reports[i].emplace();
                if (!platform::ReadJson(batch[i].second, *reports[i], problem)) reports[i].reset();
            }
        };
        std::vector<std::thread> threads;
        // The calling thread reads too, so one thread fewer is started, and a short batch does not
        // start threads that would find nothing to do.
        for (unsigned w = 1; w < workers && w < batch.size(); ++w) threads.emplace_back(read);
        read();
        // The results may be looked at only after the joins, when the other threads have finished
        // writing them.
        for (auto& t : threads) t.join();
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (reports[i])
                ForEachAnswer(*reports[i], batch[i].first, row);
            else if (skipped)
                ++*skipped;
        }
        // The slots in reports are not cleared: the next round refills those it uses, and the
        // loops go by batch.size().
        batch.clear();
    };
    bool ok = db.Each(
        "SELECT users.user_id, reports.data FROM reports JOIN users ON users.id = reports.user_ref"
        " WHERE reports.updated_at >= $1 AND reports.updated_at < $2 AND reports.id > $3"
        " AND reports.id <= $4 ORDER BY reports.id",
        {range.fromMs, range.toMs, afterId, upToId}, [&](const SqlRow& stored) {
            batch.emplace_back(stored.Text(0), stored.Text(1));
            if (batch.size() == kBatch) flush();
            return true;
        });
    // The last batch is usually short of 256 and is handed over here. This also happens when the
    // query failed midway, so row may have seen answers although the function returns false.
    flush();
    if (!ok) error = "the reports cannot be read from the database";
    return ok;
}

AnswerWriter::AnswerWriter(std::ostream& out, ExportFormat format) : out_(out), format_(format) {
    if (format_ == ExportFormat::Csv)
        out_ << "trainee,test,date,sign,asked,chosen,right\n";
    else
        out_ << "[";
}

void AnswerWriter::Write(const AnswerView& row) {
    line_.clear();
    if (format_ == ExportFormat::Csv) {
        AppendCsvCell(line_, row.trainee);
        line_ += ',';
        line_ += TestKindName(row.testKind);
        line_ += ',';
        AppendCsvCell(line_, Date(row.createdAt));
        line_ += ',';
        AppendCsvCell(line_, row.sign);
        line_ += ',';
        AppendCsvCell(line_, row.askedName);
        line_ += ',';
        AppendCsvCell(line_, row.chosen);
        line_ += row.right ? ",right\n" : ",wrong\n";
    } else {
        // The separator goes in front of an object, so the last one has no comma after it.
        line_ += first_ ? "\n" : ",\n";
        line_ += "{\"trainee\":";
        AppendJsonString(line_, row.trainee);
        line_ += ",\"test\":\"";
        line_ += TestKindName(row.testKind);
        line_ += "\",\"date\":";
        AppendJsonString(line_, Date(row.createdAt));
        line_ += ",\"sign\":";
        AppendJsonString(line_, row.sign);
        line_ += ",\"asked\":";
        AppendJsonString(line_, row.askedName);
        line_ += ",\"chosen\":";
        AppendJsonString(line_, row.chosen);
        line_ += row.right ? ",\"right\":true}" : ",\"right\":false}";
    }
    // This has to follow the call to Date, which uses first_ to tell that no date has been kept
    // yet.
    first_ = false;
    out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
}

const std::string& AnswerWriter::Date(std::string_view createdAt) {
    // Without the test of first_, an empty createdAt on the first row would equal the empty
    // dateOf_ and skip the formatting.
    if (first_ || createdAt != dateOf_) {
        dateOf_.assign(createdAt);
        date_ = IsoDate(dateOf_);
    }
    return date_;
}

void AnswerWriter::Finish() {
    // Without rows the JSON output is "[]"; otherwise the bracket gets a line of its own.
    if (format_ == ExportFormat::Json) out_ << (first_ ? "]\n" : "\n]\n");
    out_.flush();
}

std::string IsoDate(const std::string& epochMillis) {
    // Fifteen digits fit a long long, so stoll cannot overflow, and the resulting year still fits
    // the buffer below.
    if (!IsDigitsOnly(epochMillis) || epochMillis.size() > 15) return epochMillis;
    // The division drops the milliseconds: "1700000000000" becomes 2023-11-14T22:13:20Z.
    std::time_t seconds = static_cast<std::time_t>(std::stoll(epochMillis) / 1000);
    std::tm utc{};
    if (!gmtime_r(&seconds, &utc)) return epochMillis;
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

void AppendCsvCell(std::string& out, std::string_view cell) {
    // Only the first character decides. The cell =1+1 is written as "'=1+1", with the apostrophe
    // inside the quotes.
    bool formula = !cell.empty() && (cell[0] == '=' || cell[0] == '+' || cell[0] == '-' ||
                                     cell[0] == '@' || cell[0] == '\t' || cell[0] == '\r');
    bool quote = formula || cell.find_first_of(",\"\r\n") != std::string::npos;
    if (!quote) {
        out += cell;
        return;
    }
    out += '"';
    if (formula) out += '\'';
    for (char c : cell) {
        // A quote inside the cell is doubled, so say "hi" becomes "say ""hi""".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace kelvora
