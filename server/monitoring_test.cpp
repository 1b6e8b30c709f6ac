// Monitoring (the health check, the metrics, the JSON request log) and clients behind a
// trusted reverse proxy.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "accounts.h"
#include "forwarded.h"
#include "health.h"
#include "platform/json.h"
#include "records/login_reply.h"
#include "schema.h"
#include "test_faults.h"
#include "test_server.h"

namespace kelvora::test {
namespace {

// Sends one raw request from the loopback address from and returns the whole reply.
std::string Exchange(const std::string& from, int port, const std::string& request) {
    // An empty string comes back when the socket, the bind, the connect or the send fails, and
    // StatusOf turns that into 0. The reply has no length check: reading goes on until the server
    // closes, so a request must carry "Connection: close" or the call lasts until the receive
    // timeout.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return {};
    // Ten seconds without data end the read, so a server that keeps the connection open makes a
    // test fail instead of hang.
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in local{}, server{};
    local.sin_family = server.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    server.sin_port = htons(static_cast<std::uint16_t>(port));
    std::string received;
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
        connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        // Zero means the server closed and a negative count means an error or the timeout; both
        // end the loop and keep what was received so far.
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            received.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return received;
}

std::string Get(int port, const std::string& path) {
    return Exchange("127.0.0.1", port,
                    "GET " + path + " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
}

int StatusOf(const std::string& reply) {
    // In "HTTP/1.1 200 OK" the status starts at offset 9, and atoi stops at the space after it. A
    // reply too short to hold three digits there gives 0, which no test expects.
    return reply.size() > 12 ? std::atoi(reply.c_str() + 9) : 0;
}

std::string BodyOf(const std::string& reply) {
    // The body is whatever follows the first blank line, as it was sent; a reply without a blank
    // line has an empty body.
    auto end = reply.find("\r\n\r\n");
    return end == std::string::npos ? "" : reply.substr(end + 4);
}

// A login form sent with extra header lines.
std::string LoginRequest(const std::string& id, const std::string& password,
                         const std::string& headers = "") {
    // The length is taken from the encoded form, after escaping. The extra headers are pasted in
    // as they are, so each line in them has to end with its own CRLF.
    std::string body = Form::Encode({{"userID", id}, {"password", password}, {"app", "Mirelune"}});
    return "POST /Kelvora/login.jsp HTTP/1.1\r\nHost: a\r\nConnection: close\r\n" + headers +
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The samples of a Prometheus text exposition: "name{labels}" to value. Every line that is
// not a comment must be a sample.
std::map<std::string, double> ParseExposition(const std::string& text) {
    std::map<std::string, double> samples;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        // The last space is the separator, because a label value may itself hold spaces. The text
        // before it, labels included, becomes the key.
        auto space = line.rfind(' ');
        EXPECT_NE(space, std::string::npos) << line;
        if (space == std::string::npos) continue;
        std::string value = line.substr(space + 1);
        // A value that is not a number makes stod throw, which fails the test. If a series appears
        // twice, the later line wins. The map sorts its keys as text, so bucket bounds do not come
        // out in numeric order.
        samples[line.substr(0, space)] = value == "+Inf" ? 1e300 : std::stod(value);
    }
    return samples;
}

// A server on a database of the test's own, on free loopback ports.
class Serving {
  public:
    // Settings come by value, so the overrides here leave the caller's copy alone. Port 0 asks the
    // system for a free port; the real ones are read back through server(). A metrics port of 0 or
    // more is also kept on loopback.
    Serving(Database& database, Settings settings) {
        settings.host = "127.0.0.1";
        settings.port = 0;
        settings.threads = 4;
        if (settings.metricsPort >= 0) settings.metricsHost = "127.0.0.1";
        server_ = std::make_unique<Server>(settings, database);
        std::string error;
        EXPECT_TRUE(server_->Bind(error)) << error;
        // Run works on its own thread, and the constructor returns once Running is true, so a test
        // can connect straight away. Bind comes first, which is what makes the port numbers known
        // by then.
        thread_ = std::thread([this] { server_->Run(); });
        while (!server_->Running()) std::this_thread::yield();
    }
    ~Serving() {
        // Stop has to come before join, or join would wait for a Run that has no reason to end.
        // The join has to come before the members go: the thread uses the server, and destroying a
        // joinable std::thread ends the process.
        server_->Stop();
        thread_.join();
    }
    Server& server() { return *server_; }

  private:
    std::unique_ptr<Server> server_;
    std::thread thread_;
};

TEST(Health, AnswersOkWhileTheDatabaseAnswersAndUnavailableWhileItDoesNot) {
    std::string dir = TempDir();
    // The test and the database share this object, so changing a flag takes effect while the
    // server is running.
    auto faults = std::make_shared<Faults>();
    auto database = FaultyDatabase(dir, faults);
    Settings settings;
    settings.requestLog = false;
    // Port 0 switches the metrics listener on at a free port, so the health check can be asked on
    // both listeners.
    settings.metricsPort = 0;
    {
        // The inner block stops the server before the database it refers to is used no more and
        // its directory is removed.
        Serving serving(*database, settings);
        int ports[] = {serving.server().port(), serving.server().metricsPort()};
        for (int port : ports) {
            std::string reply = Get(port, "/healthz");
            EXPECT_EQ(StatusOf(reply), 200) << reply;
            EXPECT_EQ(BodyOf(reply), "ok\n");
        }
        // From here queries fail while the server stays up, so a 503 shows that the health check
        // asks the database at each of these requests and does not repeat its first answer.
        faults->failQueries = true;
        for (int port : ports) {
            std::string reply = Get(port, "/healthz");
            EXPECT_EQ(StatusOf(reply), 503) << reply;
            EXPECT_EQ(BodyOf(reply), "unavailable\n");
        }
        faults->failQueries = false;
        EXPECT_EQ(StatusOf(Get(ports[0], "/healthz")), 200) << "back once the database is";
    }
    // A PostgreSQL server that is not running: nothing listens on port 1.
    Database stopped([](std::string& e) { return OpenPostgres("postgresql://k@127.0.0.1:1/k", e); },
                     Dialect::PostgreSQL);
    // The reply is built directly, without a server: a database that cannot be opened has to give
    // the same 503 as one whose queries fail.
    EXPECT_EQ(HealthReply(stopped).status, 503);
    std::filesystem::remove_all(dir);
}

TEST(Metrics, CountRequestsInCumulativeBucketsOnTheMetricsPortOnly) {
    std::string dir = TempDir();
    TestServer probe("sqlite", dir);  // migrates the database and holds its accounts
    ASSERT_EQ(
        CreateAccount(probe.db(), "admin", "Admin", "admin-pass", kRoleAdministrator, false, 0),
        Outcome::Ok);
    std::string error;
    // This is a second Database on the file that the probe migrated, so the server finds the
    // administrator created through the probe.
    auto database = Database::Open(dir + "/kelvora.db", error);
    ASSERT_TRUE(database) << error;
    Settings settings;
    settings.requestLog = false;
    settings.metricsPort = 0;
    Serving serving(*database, settings);
    const int port = serving.server().port(), metricsPort = serving.server().metricsPort();
    ASSERT_GT(metricsPort, 0);
    ASSERT_NE(metricsPort, port);

    // The refused-login counter is compared with this first reading, and a series absent from it
    // reads as 0 through the map. The request counts further down are compared as whole totals.
    auto before = ParseExposition(BodyOf(Get(metricsPort, "/metrics")));
    const std::string badPassword = "kelvora_refused_logins_total{reason=\"bad_password\"}";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(StatusOf(Exchange("127.0.0.1", port, LoginRequest("admin", "admin-pass"))), 200);
    // A wrong password is also answered with status 200, so the login series should reach 3 + 1 =
    // 4 under that one status, while the refusal shows in its own counter.
    EXPECT_EQ(StatusOf(Exchange("127.0.0.1", port, LoginRequest("admin", "wrong"))), 200);
    EXPECT_EQ(StatusOf(Get(port, "/metrics")), 404) << "never on the public port";
    // A raw control byte in the path is refused with 400. This request and the 404 above are both
    // expected under the endpoint "other", so a path made up by a client does not become a label.
    EXPECT_EQ(StatusOf(Get(port, "/Kelvora/\x01nothing")), 400);

    std::string reply = Get(metricsPort, "/metrics");
    EXPECT_EQ(StatusOf(reply), 200);
    EXPECT_NE(reply.find("Content-Type: text/plain; version=0.0.4"), std::string::npos) << reply;
    auto after = ParseExposition(BodyOf(reply));
    EXPECT_EQ(after["kelvora_requests_total{endpoint=\"login.jsp\",status=\"200\"}"], 4);
    EXPECT_EQ(after["kelvora_requests_total{endpoint=\"other\",status=\"404\"}"], 1);
    EXPECT_EQ(after["kelvora_requests_total{endpoint=\"other\",status=\"400\"}"], 1);
    EXPECT_EQ(after[badPassword] - before[badPassword], 1);
    EXPECT_GE(after["kelvora_open_connections"], 0);
    // For these two series presence is enough, so count is used: operator[] would add a missing
    // one and hide its absence.
    EXPECT_EQ(after.count("kelvora_database_errors_total"), 1u);
    EXPECT_EQ(after.count("kelvora_reports_stored_total"), 1u);

    // Buckets count every request at or below their bound, so they never fall, and the
    // last one holds them all.
    const std::string series = "kelvora_request_duration_seconds";
    // The brace is left open because the bucket lines carry an "le" label after the endpoint. For
    // the count and the sum the closing brace is added below.
    const std::string label = "{endpoint=\"login.jsp\"";
    double previous = 0;
    int buckets = 0;
    // The map's text order says nothing about growing bounds, so this pass checks only that values
    // lie between 0 and 4 and that the "+Inf" bucket has all 4 logins.
    for (const auto& [name, value] : after) {
        if (name.rfind(series + "_bucket" + label, 0) != 0) continue;
        ++buckets;
        if (name.find("le=\"+Inf\"") != std::string::npos) {
            EXPECT_EQ(value, 4);
            continue;
        }
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 4);
    }
    // Without a minimum count, a prefix that matched no line would let the loop above pass without
    // checking anything.
    EXPECT_GT(buckets, 5);
    // In the order they are written, each bucket holds at least the one before it.
    std::istringstream lines(BodyOf(reply));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(series + "_bucket" + label, 0) != 0) continue;
        // The reply is read a second time, now in the order it was written, because the comparison
        // with the previous bucket needs growing bounds.
        double value = std::stod(line.substr(line.rfind(' ') + 1));
        EXPECT_GE(value, previous) << line;
        previous = value;
    }
    // The last bucket written should be "+Inf", so the running value ends at the 4 logins, equal
    // to the series' count.
    EXPECT_EQ(previous, 4);
    EXPECT_EQ(after[series + "_count" + label + "}"], 4);
    EXPECT_GT(after[series + "_sum" + label + "}"], 0);
    // The separation works both ways: the metrics port does not serve the application's pages.
    EXPECT_EQ(StatusOf(Get(metricsPort, "/Kelvora/login.jsp")), 404);
    std::filesystem::remove_all(dir);
}

TEST(TrustedProxy, TheClientIsTheRightMostAddressNotTrusted) {
    const std::vector<std::string> proxies = {"127.0.0.1", "10.0.0.2", "::1"};
    struct Case {
        std::string peer, forwarded, client;
    } cases[] = {
        {"127.0.0.1", "203.0.113.7", "203.0.113.7"},
        {"127.0.0.1", "198.51.100.1, 203.0.113.7", "203.0.113.7"},
        {"127.0.0.1", "198.51.100.1, 203.0.113.7, 10.0.0.2", "203.0.113.7"},
        {"127.0.0.1", "10.0.0.2", "10.0.0.2"},  // every hop trusted: the farthest
        {"127.0.0.1", "", "127.0.0.1"},
        {"127.0.0.1", "203.0.113.7, not-an-address", "127.0.0.1"},
        {"127.0.0.1", "unknown, 10.0.0.2", "10.0.0.2"},
        {"127.0.0.1", "[2001:db8::1]", "2001:db8::1"},
        {"127.0.0.1", "::ffff:192.0.2.9", "192.0.2.9"},
        {"127.0.0.9", "203.0.113.7", "127.0.0.9"},  // not a proxy: its header is ignored
        {"::1", " 192.0.2.1 ,", "192.0.2.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClientAddress(c.peer, c.forwarded, proxies), c.client)
            << c.peer << " forwarding " << c.forwarded;
}

TEST(TrustedProxy, TheThrottleAndTheJsonLogTakeTheForwardedClientOnlyFromAProxy) {
    std::string dir = TempDir();
    TestServer probe("sqlite", dir);
    std::string error;
    auto database = Database::Open(dir + "/kelvora.db", error);
    ASSERT_TRUE(database) << error;
    Settings settings;
    settings.requestLogFile = dir + "/requests.log";
    settings.jsonRequestLog = true;
    settings.trustedProxies = {"127.0.0.1"};
    // The clock stands still, so no throttle wait can run out however slowly the test runs.
    settings.clock = [] { return std::int64_t{1'800'000'000'000}; };
    {
        Serving serving(*database, settings);
        const int port = serving.server().port();
        // The id and the password are the same in every call, so the address alone decides which
        // failures are counted together.
        auto from = [&](const std::string& peer, const std::string& forwarded) {
            return StatusOf(Exchange(
                peer, port,
                LoginRequest("nobody", "guess", "X-Forwarded-For: " + forwarded + "\r\n")));
        };
        // Five failures of one id are free per client address, and one more is checked; the
        // next waits.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(from("127.0.0.1", "198.51.100.1, 203.0.113.7"), 200);
        // This is the seventh failure for 203.0.113.7. The header now lacks the leftmost address
        // that the first six carried, so the 429 also shows that this part played no role in the
        // count.
        EXPECT_EQ(from("127.0.0.1", "203.0.113.7"), 429) << "the same client behind the proxy";
        EXPECT_EQ(from("127.0.0.1", "203.0.113.8"), 200) << "another client behind it";
        // The header names the client that is already throttled, yet the answer is 200: the
        // request is counted for its own peer, 127.0.0.9.
        EXPECT_EQ(from("127.0.0.9", "203.0.113.7"), 200) << "a forged header from a non-proxy";
        // A path with a line break, a quote and a terminal escape, through the proxy.
        Exchange("127.0.0.1", port,
                 "GET /Kelvora/a%0A%22%1B[2Jb%D8%B4 HTTP/1.1\r\nHost: a\r\nConnection: close\r\n"
                 "X-Forwarded-For: 192.0.2.44\r\n\r\n");
    }
    // The log is read after the block above has stopped the server and joined its thread.
    std::ifstream in(dir + "/requests.log");
    std::vector<platform::Json> entries;
    for (std::string line; std::getline(in, line);) {
        std::string parseError;
        auto entry = platform::ParseJson(line, parseError);
        ASSERT_TRUE(entry) << parseError << " in " << line;
        // The terminal escape has to be written in escaped form, since a raw one could act on the
        // terminal of whoever prints the log.
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
        entries.push_back(*entry);
    }
    // Lines of different threads may come out of order.
    ASSERT_EQ(entries.size(), 10u);
    std::map<std::string, int> byAddress;
    for (const auto& entry : entries) {
        byAddress[entry["address"].get<std::string>()]++;
        if (entry["status"] == 429) {
            EXPECT_EQ(entry["address"], "203.0.113.7");
        }
        if (entry["method"] == "POST") {
            EXPECT_EQ(entry["path"], "/Kelvora/login.jsp");
        }
        if (entry["method"] == "GET") {
            EXPECT_EQ(entry["address"], "192.0.2.44");
            // After JSON parsing, %0A, %22 and %1B are the characters themselves, while the
            // non-ASCII %D8%B4 stays percent-encoded.
            EXPECT_EQ(entry["path"], "/Kelvora/a\n\"\x1b[2Jb%D8%B4");
            EXPECT_EQ(entry["status"], 404);
        }
    }
    EXPECT_EQ(byAddress,
              (std::map<std::string, int>{
                  {"203.0.113.7", 7}, {"203.0.113.8", 1}, {"127.0.0.9", 1}, {"192.0.2.44", 1}}));
    std::filesystem::remove_all(dir);
}

TEST(RequestLog, JsonEscapingKeepsEveryLineOneJsonObject) {
    // Control characters, DEL included, become JSON escapes, and non-ASCII text becomes
    // percent-encoded UTF-8 bytes. The NUL case gives its length of 5, because a plain literal
    // would end at the NUL.
    struct Case {
        std::string text, escaped;
    } cases[] = {
        {"/Kelvora/x", "/Kelvora/x"},
        {"a\nb\r\tc", "a\\nb\\r\\tc"},
        {"\x1b[2J\x07\x7f", "\\u001B[2J\\u0007\\u007F"},
        {"say \"hi\" \\", "say \\\"hi\\\" \\\\"},
        {"شرطة", "%D8%B4%D8%B1%D8%B7%D8%A9"},
        {std::string("nul\0x", 5), "nul\\u0000x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeJsonLogText(c.text), c.escaped);
        std::string error;
        // Putting the result between quotes and parsing it shows that it is valid inside a JSON
        // string. The parsed value is not compared with the input, since percent-encoded bytes do
        // not turn back.
        auto parsed = platform::ParseJson("\"" + EscapeJsonLogText(c.text) + "\"", error);
        ASSERT_TRUE(parsed) << error;
    }
}

}  // namespace
}  // namespace kelvora::test
