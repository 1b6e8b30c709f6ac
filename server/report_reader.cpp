/*
 * Reads a JSON array of reports with a streaming parser and converts each report as soon as it
 * closes. ReadReportArray scans the raw text first, then lets the parser drive Reader: scalars go
 * through Value, containers through Open and Close, and Finish hands each completed tree to
 * ReceiveReport. depth_ says where the parser stands: 0 outside, 1 in the outer array, 2 or more
 * inside a report. Returning false from a callback ends parsing, while a report refused by
 * ReceiveReport only clears building_ and counting goes on. After any error the result holds no
 * reports.
 */
#include "report_reader.h"

#include <utility>

namespace kelvora {
namespace {

using Json = platform::Json;

constexpr int kMaxDepth = 8;  // data, report, questions, question, answers and a little slack
constexpr std::size_t kMaxMembers = 64;
constexpr std::size_t kMaxKeyBytes = 256;
constexpr std::size_t kMaxElementsPerReport = 200000;

// 1,000 bytes allow 4,346 elements; the fixed part keeps short but dense texts from being refused.
std::size_t ElementLimit(std::size_t textBytes) { return textBytes / 4 + 4096; }

// A pass over the text that allocates nothing, so that text with more elements than its size
// allows (at least one per comma or opening bracket) is refused before the parser, which
// keeps a copy of every bracket and comma it reads until its next scalar, sees it.
bool FitsBeforeParsing(std::string_view text) {
    std::size_t elements = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // An escaped quote does not end the string, and brackets or commas inside strings are
            // not counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{' || c == ',') {
            // This is a lower bound: [1,2] counts 2 here but 3 in Reader, which counts the array
            // and both numbers. Reader therefore checks the same limit again.
            ++elements;
        }
    }
    return elements <= ElementLimit(text.size());
}

// The public names and signatures down to parse_error are those nlohmann's SAX interface calls, so
// they can't be renamed freely.
class Reader {
  public:
    // The kept data may reach twice the text plus 64 KiB: 265,536 bytes for a text of 100,000.
    explicit Reader(std::size_t textBytes)
        : maxElements_(ElementLimit(textBytes)), maxKeptBytes_(2 * textBytes + 64 * 1024) {}

    bool null() { return Value(Json(nullptr)); }
    bool boolean(bool value) { return Value(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return Value(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return Value(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) {
        return Value(Json(value));
    }
    bool string(Json::string_t& value) {
        if (value.size() > kMaxReportTextBytes) return Refuse("text too long");
        return Value(Json(std::move(value)));
    }
    bool binary(Json::binary_t&) { return Refuse("data must be JSON text"); }
    bool key(Json::string_t& name) {
        if (name.size() > kMaxKeyBytes) return Refuse("member name too long");
        // Held until the value that follows is inserted. Keys of a nested object may overwrite it,
        // because Open has already placed that object in its parent.
        key_ = std::move(name);
        return true;
    }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        return Refuse(std::string("data: ") + e.what());
    }

    ReadReports Result() && {
        result_.reports = std::move(reports_);
        if (!result_.error.empty()) result_.reports.clear();
        return std::move(result_);
    }

  private:
    bool Refuse(std::string error) {
        // The first error wins, so a syntax error found after a refused report does not hide the
        // report's own message. TooLarge, in contrast, replaces whatever was there.
        if (result_.error.empty()) result_.error = std::move(error);
        reports_.clear();
        return false;
    }
    bool TooLarge() {
        result_.status = 413;
        result_.error = "data is too large";
        reports_.clear();
        return false;
    }
    bool Count() {
        ++elements_;
        ++reportElements_;
        return elements_ <= maxElements_ && reportElements_ <= kMaxElementsPerReport;
    }

    // A report's members go into the tree of that report; nothing is built once a report
    // has been refused, but the rest is still counted so that a large request gets 413.
    bool Insert(Json value, Json** inserted) {
        Json& parent = *open_.back();
        if (parent.is_array()) {
            // Growing the array may move its earlier elements. That does no harm: they are closed,
            // and open_ points only to containers still open.
            parent.push_back(std::move(value));
            *inserted = &parent.back();
            return true;
        }
        // A repeated name is not a new member: it passes even when the object is full, and the
        // later value replaces the earlier one.
        if (parent.size() >= kMaxMembers && !parent.contains(key_))
            return Refuse("too many members in one object");
        Json& slot = parent[key_];
        slot = std::move(value);
        *inserted = &slot;
        return true;
    }

    bool Value(Json value) {
        if (!Count()) return TooLarge();
        if (depth_ == 0) return Refuse("data must be a JSON array of reports");
        // A bare scalar in the outer array is treated as a whole report, so ReceiveReport decides
        // on it.
        if (depth_ == 1) return Finish(std::move(value));
        if (!building_) return true;
        Json* inserted = nullptr;
        return Insert(std::move(value), &inserted);
    }

    bool Open(Json container) {
        // Reset before Count, so that the report's own bracket is its first element.
        if (depth_ == 1) reportElements_ = 0;
        if (!Count()) return TooLarge();
        // Tested before the increment: eight levels are accepted and the ninth is refused.
        if (depth_ >= kMaxDepth) return Refuse("data is nested too deeply");
        ++depth_;
        if (depth_ == 1)
            return container.is_array() || Refuse("data must be a JSON array of reports");
        if (depth_ == 2) {
            if (building_ && reports_.size() >= kMaxReportsPerRequest)
                return Refuse("too many reports in one request");
            report_ = std::move(container);
            // The path of open containers restarts at report_, which is why Close need not pop it
            // when a report ends.
            open_.assign(1, &report_);
            return true;
        }
        if (!building_) return true;
        Json* inserted = nullptr;
        if (!Insert(std::move(container), &inserted)) return false;
        open_.push_back(inserted);
        return true;
    }

    bool Close() {
        --depth_;
        if (depth_ == 1) return Finish(std::move(report_));
        if (depth_ >= 2 && building_) open_.pop_back();
        return true;
    }

    bool Finish(Json report) {
        // The zero-based position in the array: after two accepted reports, a refusal of the third
        // names "report 2".
        std::size_t index = reports_.size() + refused_;
        if (!building_) {
            ++refused_;
            return true;
        }
        std::string error;
        auto received = ReceiveReport(report, error);
        // Frees the tree before the next report is built, so two trees are not held together.
        report = Json();
        if (!received) {
            // The false from Refuse is deliberately not passed on, since it would stop the parser
            // and a later 413 could not be found.
            Refuse("report " + std::to_string(index) + ": " + error);
            building_ = false;
            ++refused_;
            return true;  // go on counting
        }
        keptBytes_ += received->data.size() + received->key.size();
        if (keptBytes_ > maxKeptBytes_) return TooLarge();
        reports_.push_back(std::move(*received));
        return true;
    }

    const std::size_t maxElements_, maxKeptBytes_;
    std::size_t elements_ = 0, reportElements_ = 0, keptBytes_ = 0, refused_ = 0;
    int depth_ = 0;
    bool building_ = true;
    std::string key_;
    Json report_;
    std::vector<Json*> open_;
    std::vector<ReceivedReport> reports_;
    ReadReports result_;
};

}  // namespace

ReadReports ReadReportArray(std::string_view data) {
    if (!FitsBeforeParsing(data)) return ReadReports{413, "data is too large", {}};
    Reader reader(data.size());
    // The return value is not needed, because failures arrive through the callbacks and stay in
    // the result. Text after the closing bracket is a parse error as well.
    Json::sax_parse(data.begin(), data.end(), &reader);
    return std::move(reader).Result();
}

}  // namespace kelvora
