/*
 * Counts events in arrays of atomic counters and writes the totals out as Prometheus text. Observe
 * turns a path, a status and a duration into array indexes and adds to the counters of one Metrics
 * object, while the Count functions add to a set shared by the whole process. Both sets hold 16
 * copies of each counter, and ThreadSlot picks the copy for the calling thread. Render sums the
 * copies while counting goes on, so its figures need not belong to one moment.
 */
#include "metrics.h"

#include <array>
#include <atomic>
#include <cstdio>

namespace kelvora {
namespace {

constexpr std::size_t kSlots = 16;

// The position here is the index into the Slot arrays. EndpointOf relies on the last two being
// healthz and other, so a new endpoint goes in before them.
constexpr std::array<std::string_view, 11> kEndpoints = {"login.jsp",
                                                         "register.jsp",
                                                         "get_users.jsp",
                                                         "my_course.jsp",
                                                         "change_password.jsp",
                                                         "reset_password.jsp",
                                                         "sync_answers.jsp",
                                                         "list_report.jsp",
                                                         "done_smart_applicants.php",
                                                         "healthz",
                                                         "other"};
constexpr std::size_t kOtherEndpoint = kEndpoints.size() - 1;

// The closing 0 is a placeholder for any status not listed; Render writes it as "other".
constexpr std::array<int, 15> kStatuses = {200, 400, 401, 403, 404, 405, 409, 411,
                                           413, 417, 429, 431, 500, 503, 0};
constexpr std::size_t kOtherStatus = kStatuses.size() - 1;

// Upper bounds in microseconds; the last bucket is +Inf.
constexpr std::array<std::int64_t, 14> kBounds = {500,     1000,    2500,    5000,    10000,
                                                  25000,   50000,   100000,  250000,  500000,
                                                  1000000, 2500000, 5000000, 10000000};

// In the order of LoginRefusal, whose value is used as the index; a new reason needs its name at
// the same place.
constexpr std::array<std::string_view, 6> kRefusals = {"wrong_app", "malformed",     "bad_password",
                                                       "throttled", "expired_reset", "storage"};

using Counter = std::atomic<std::uint64_t>;

// The alignment starts each slot on a 64-byte boundary, so two slots never share a 64-byte cache
// line. buckets has one place more than kBounds, for durations above the last bound.
struct alignas(64) Slot {
    std::array<std::array<Counter, kStatuses.size()>, kEndpoints.size()> requests{};
    std::array<std::array<Counter, kBounds.size() + 1>, kEndpoints.size()> buckets{};
    std::array<Counter, kEndpoints.size()> micros{};
    std::array<Counter, kRefusals.size()> refused{};
    Counter reports{0};
    Counter databaseErrors{0};
};

// Each thread takes the next slot the first time it counts.
std::size_t ThreadSlot() {
    static std::atomic<std::size_t> next{0};
    // The 17th thread gets slot 0 again, so a slot can have several writers and the counters have
    // to be atomic all the same.
    thread_local std::size_t slot = next.fetch_add(1, std::memory_order_relaxed) % kSlots;
    return slot;
}

// Relaxed order loses no addition but promises nothing between counters: a scrape may see a
// request in one array and not yet in another.
void Add(Counter& counter, std::uint64_t n = 1) { counter.fetch_add(n, std::memory_order_relaxed); }
std::uint64_t Load(const Counter& counter) { return counter.load(std::memory_order_relaxed); }

// The process-wide counters.
std::array<Slot, kSlots>& Global() {
    static std::array<Slot, kSlots> slots;
    return slots;
}

std::size_t EndpointOf(std::string_view path) {
    constexpr std::string_view kBase = "/Kelvora/";
    if (path == "/healthz") return kOtherEndpoint - 1;
    if (path.substr(0, kBase.size()) != kBase) return kOtherEndpoint;
    path.remove_prefix(kBase.size());
    // Stops before healthz and other, so "/Kelvora/healthz" counts as other. The match is exact: a
    // path that still carried its query string would be other too.
    for (std::size_t i = 0; i + 2 < kEndpoints.size(); ++i)
        if (kEndpoints[i] == path) return i;
    return kOtherEndpoint;
}

std::size_t StatusOf(int status) {
    for (std::size_t i = 0; i < kOtherStatus; ++i)
        if (kStatuses[i] == status) return i;
    return kOtherStatus;
}

std::string Seconds(std::int64_t micros) {
    char text[32];
    // 2500 becomes 0.0025 and 10000000 becomes 10, the form that the le labels take.
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(micros) / 1e6);
    return text;
}

void Head(std::string& out, const char* name, const char* type, const char* help) {
    out += "# HELP ";
    out += name;
    out += ' ';
    out += help;
    out += "\n# TYPE ";
    out += name;
    out += ' ';
    out += type;
    out += '\n';
}

}  // namespace

struct Metrics::Slots {
    std::array<Slot, kSlots> slots;
};

void CountRefusedLogin(LoginRefusal reason) {
    Add(Global()[ThreadSlot()].refused[static_cast<std::size_t>(reason)]);
}
void CountReportsStored(std::uint64_t reports) {
    if (reports > 0) Add(Global()[ThreadSlot()].reports, reports);
}
void CountDatabaseError() { Add(Global()[ThreadSlot()].databaseErrors); }

Metrics::Metrics() : slots_(new Slots) {}
Metrics::~Metrics() { delete slots_; }

void Metrics::Observe(std::string_view path, int status, std::chrono::nanoseconds elapsed) {
    Slot& slot = slots_->slots[ThreadSlot()];
    std::size_t endpoint = EndpointOf(path);
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
    // A negative duration would become a huge number in the unsigned sum.
    if (micros < 0) micros = 0;
    // Ends at the first bound that is not below the duration: 2500 lands in bucket 2, 2501 in
    // bucket 3, and anything above 10000000 in bucket 14, the one for +Inf.
    std::size_t bucket = 0;
    while (bucket < kBounds.size() && micros > kBounds[bucket]) ++bucket;
    Add(slot.requests[endpoint][StatusOf(status)]);
    Add(slot.buckets[endpoint][bucket]);
    Add(slot.micros[endpoint], static_cast<std::uint64_t>(micros));
}

std::string Metrics::Render(long long openConnections) const {
    std::string out;
    out.reserve(16 * 1024);
    auto sum = [](const std::array<Slot, kSlots>& slots, auto member) {
        std::uint64_t total = 0;
        for (const Slot& slot : slots) total += Load(member(slot));
        return total;
    };
    const auto& mine = slots_->slots;

    Head(out, "kelvora_requests_total", "counter", "Requests answered, by endpoint and status.");
    for (std::size_t e = 0; e < kEndpoints.size(); ++e)
        for (std::size_t s = 0; s < kStatuses.size(); ++s) {
            std::uint64_t n =
                sum(mine, [&](const Slot& slot) -> const Counter& { return slot.requests[e][s]; });
            // Pairs of endpoint and status not seen so far are left out; 11 * 15 = 165 are
            // possible.
            if (n == 0) continue;
            out += "kelvora_requests_total{endpoint=\"";
            out += kEndpoints[e];
            out += "\",status=\"";
            out += s == kOtherStatus ? std::string("other") : std::to_string(kStatuses[s]);
            out += "\"} " + std::to_string(n) + "\n";
        }

    Head(out, "kelvora_request_duration_seconds", "histogram",
         "Time from a request's first byte to its reply, by endpoint.");
    for (std::size_t e = 0; e < kEndpoints.size(); ++e) {
        std::uint64_t cumulative = 0;
        std::string series;
        for (std::size_t b = 0; b <= kBounds.size(); ++b) {
            // Observe adds to a single bucket, while the format wants each le to include the
            // smaller ones, hence the running total: counts of 3, 0 and 2 come out as 3, 3 and 5.
            cumulative +=
                sum(mine, [&](const Slot& slot) -> const Counter& { return slot.buckets[e][b]; });
            series += "kelvora_request_duration_seconds_bucket{endpoint=\"";
            series += kEndpoints[e];
            series += "\",le=\"";
            series += b == kBounds.size() ? std::string("+Inf") : Seconds(kBounds[b]);
            series += "\"} " + std::to_string(cumulative) + "\n";
        }
        // The series is built aside so that it can be dropped for an endpoint without requests.
        // The same total serves as the count below, which therefore equals the +Inf bucket even
        // when requests arrive during the scrape.
        if (cumulative == 0) continue;
        std::uint64_t micros =
            sum(mine, [&](const Slot& slot) -> const Counter& { return slot.micros[e]; });
        out += series;
        out += "kelvora_request_duration_seconds_sum{endpoint=\"";
        out += kEndpoints[e];
        out += "\"} " + Seconds(static_cast<std::int64_t>(micros)) + "\n";
        out += "kelvora_request_duration_seconds_count{endpoint=\"";
        out += kEndpoints[e];
        out += "\"} " + std::to_string(cumulative) + "\n";
    }

    Head(out, "kelvora_open_connections", "gauge", "Connections open on the public port.");
    out += "kelvora_open_connections " + std::to_string(openConnections) + "\n";

    // These counters belong to the process, so two Metrics objects would draw on the same ones
    // here. Unlike the request series, they are written at 0 too.
    const auto& global = Global();
    Head(out, "kelvora_refused_logins_total", "counter", "Logins refused, by reason.");
    for (std::size_t r = 0; r < kRefusals.size(); ++r) {
        out += "kelvora_refused_logins_total{reason=\"";
        out += kRefusals[r];
        out += "\"} ";
        out += std::to_string(
            sum(global, [&](const Slot& slot) -> const Counter& { return slot.refused[r]; }));
        out += '\n';
    }
    Head(out, "kelvora_reports_stored_total", "counter",
         "Reports stored (a report sent again is not counted).");
    out += "kelvora_reports_stored_total " +
           std::to_string(
               sum(global, [](const Slot& slot) -> const Counter& { return slot.reports; })) +
           "\n";
    Head(out, "kelvora_database_errors_total", "counter",
         "Storage failures: statements that failed and connections that could not be made.");
    out += "kelvora_database_errors_total " +
           std::to_string(sum(
               global, [](const Slot& slot) -> const Counter& { return slot.databaseErrors; })) +
           "\n";
    return out;
}

}  // namespace kelvora
