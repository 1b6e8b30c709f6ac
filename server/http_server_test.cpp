// The HTTP front spoken to over raw sockets: what a device, a broken client or an attacker
// may send.
#include "http_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "accounts.h"
#include "test_server.h"

namespace kelvora::test {
namespace {

// A client socket whose reads give up after a while, so a server that never answers fails
// the test instead of hanging it. It connects from the loopback address `from`, as a client
// on another machine would.
class RawClient {
  public:
    explicit RawClient(int port, const std::string& from = "127.0.0.1")
        : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        timeval timeout{20, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                     connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { close(fd_); }

    // Without MSG_NOSIGNAL, sending on a connection the server has closed would end the test
    // process by signal instead of returning false.
    bool Send(const std::string& bytes) {
        return connected_ && send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                                 static_cast<ssize_t>(bytes.size());
    }
    // Everything until the server closes; "timeout" when it does not.
    std::string ReadToClose() {
        std::string all;
        char chunk[4096];
        for (;;) {
            ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
            // EAGAIN is the receive timeout. The added word makes a comparison with "" fail, while
            // a reset counts as a close and returns what had arrived.
            if (n < 0) return errno == EAGAIN ? all + "timeout" : all;
            if (n == 0) return all;
            all.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // One reply whose body is `bodyBytes` long, leaving the connection open.
    std::string ReadReply(std::size_t bodyBytes) {
        std::string all;
        // The head is read byte by byte so that nothing after the blank line is taken and lost to
        // a later read.
        char c;
        while (all.find("\r\n\r\n") == std::string::npos && recv(fd_, &c, 1, 0) == 1) all += c;
        std::string body(bodyBytes, '\0');
        std::size_t got = 0;
        while (got < bodyBytes) {
            ssize_t n = recv(fd_, body.data() + got, bodyBytes - got, 0);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        // If the connection ends early the result is short, and the caller's comparison fails.
        return all + body.substr(0, got);
    }

  private:
    int fd_;
    bool connected_ = false;
};

class HttpFront : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = TempDir();
        Settings settings;
        // The sweep interval is then 30 ms, so each wait for a close lasts about a third of a
        // second.
        settings.headTimeoutMs = 300;  // slow clients are cut off within the test
        settings.idleTimeoutMs = 300;
        server_ = std::make_unique<TestServer>("sqlite", dir_, settings);
        ASSERT_EQ(
            CreateAccount(server_->db(), "admin", "Admin", "pw", kRoleAdministrator, false, 0),
            Outcome::Ok);
    }
    void TearDown() override {
        // The server goes first, as its database lies in the directory removed next.
        server_.reset();
        std::filesystem::remove_all(dir_);
    }
    // Waits for the server to close, so a request that leaves the connection open returns only
    // after the 300 ms idle time. A failed send is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    std::string Exchange(const std::string& bytes) {
        RawClient client(server_->port());
        EXPECT_TRUE(client.Send(bytes));
        return client.ReadToClose();
    }
    // A login needs the handler and the database, so it shows that the whole server still works
    // after bad input.
    void ExpectStillServing() {
        EXPECT_EQ(
            server_
                ->Post("login.jsp", {{"userID", "admin"}, {"password", "pw"}, {"app", "Mirelune"}})
                .status,
            200);
    }

    std::string dir_;
    std::unique_ptr<TestServer> server_;
};

// 37 bytes long, so the lengths 5 and 100 used below are too short and too long for it.
const std::string kLogin = "userID=admin&password=pw&app=Mirelune";

// Each header in extra must bring its own line end; the one added last is the blank line that ends
// the head.
std::string PostHead(const std::string& extra) {
    return "POST /Kelvora/login.jsp HTTP/1.1\r\nHost: x\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\n" +
           extra + "\r\n";
}

TEST_F(HttpFront, BadRequestsAreRefusedOrCutOffAndServingGoesOn) {
    struct Case {
        std::string bytes;
        std::string replyStart;  // "" when the server just closes
    } cases[] = {
        {"garbage\r\n\r\n", "HTTP/1.1 400 "},
        {std::string("\0\x01\xff\r\n\r\n", 7), "HTTP/1.1 400 "},
        {"BREW /Kelvora/login.jsp HTTP/1.1\r\n\r\n", "HTTP/1.1 400 "},
        {"GET /Kelvora/login.jsp HTTP/1.1\r\nConnection: close\r\n\r\n", "HTTP/1.1 404 "},
        {"GET /Kelvora/x HTTP/1.1\r\nH: " + std::string(70 * 1024, 'a') + "\r\n\r\n",
         "HTTP/1.1 431 "},
        // The head limit is 16 KiB.
        {"GET /Kelvora/x HTTP/1.1\r\nConnection: close\r\nH: " + std::string(15 * 1024, 'a') +
             "\r\n\r\n",
         "HTTP/1.1 404 "},
        {"GET /Kelvora/x HTTP/1.1\r\nH: " + std::string(17 * 1024, 'a') + "\r\n\r\n",
         "HTTP/1.1 431 "},
        {PostHead("Content-Length: -5\r\n") + kLogin, "HTTP/1.1 400 "},
        {PostHead("Content-Length: 99999999999999999999999\r\n") + kLogin, "HTTP/1.1 400 "},
        {PostHead("Content-Length: 5\r\nContent-Length: 6\r\n") + kLogin, "HTTP/1.1 400 "},
        {PostHead("Transfer-Encoding: chunked\r\n") + "5\r\nhello\r\n0\r\n\r\n", "HTTP/1.1 411 "},
        {PostHead("Content-Length: 20000000\r\nExpect: 100-continue\r\n"), "HTTP/1.1 413 "},
        // A head that never ends, a body shorter than announced, a client that stops mid-line.
        {"GET /Kelvora/done_smart_applicants.php HTTP/1.1\n\n", ""},
        {PostHead("Content-Length: 100\r\n") + kLogin, ""},
        {"POST /Kelvora/login.jsp HTTP/1.1\r\nHost:", ""},
        // A header folded onto a continuation line.
        {"GET /Kelvora/x HTTP/1.1\r\nConnection: close\r\nH: a\r\n b\r\n\r\n", "HTTP/1.1 400 "},
        {PostHead("Content-Length: 5\r\n\t6\r\n") + kLogin, "HTTP/1.1 400 "},
    };
    for (const Case& c : cases) {
        std::string reply = Exchange(c.bytes);
        if (c.replyStart.empty())
            EXPECT_EQ(reply, "") << c.bytes.substr(0, 80);
        else
            EXPECT_EQ(reply.substr(0, c.replyStart.size()), c.replyStart) << c.bytes.substr(0, 80);
    }
    ExpectStillServing();
}

TEST_F(HttpFront, KeepAliveServesPipelinedRequestsAndHttp10Closes) {
    // The length must be exact: one byte off would shift where the next pipelined request begins.
    std::string request =
        PostHead("Content-Length: " + std::to_string(kLogin.size()) + "\r\n") + kLogin;
    // All three go out in one send, so the server has to find each request's end by its length.
    // The last asks for the close that lets Exchange return.
    std::string replies = Exchange(request + request +
                                   "GET /nothing HTTP/1.1\r\n"
                                   "Connection: close\r\n\r\n");
    std::size_t first = replies.find("HTTP/1.1 200 OK\r\n");
    ASSERT_NE(first, std::string::npos) << replies;
    // Searching from just after the first match proves that there was a second reply.
    EXPECT_NE(replies.find("HTTP/1.1 200 OK\r\n", first + 1), std::string::npos);
    EXPECT_NE(replies.find("Connection: keep-alive\r\n"), std::string::npos);
    EXPECT_NE(replies.find("Content-Type: application/json; charset=utf-8\r\n"), std::string::npos);
    // The empty body brings no content type, so the length follows the status line directly.
    EXPECT_NE(replies.find("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close"),
              std::string::npos)
        << replies;

    // HTTP/1.0 without a Connection header: the server must close by itself.
    std::string old = Exchange(
        "GET /Kelvora/done_smart_applicants.php?application_number=x "
        "HTTP/1.0\r\n\r\n");
    // The reply names HTTP/1.1 whatever version was asked with; 15 is the length of the text
    // compared.
    EXPECT_EQ(old.substr(0, 15), "HTTP/1.1 200 OK");
    EXPECT_NE(old.find("Connection: close\r\n"), std::string::npos);
}

TEST_F(HttpFront, ExpectContinueGetsTheGoAheadBeforeTheBody) {
    RawClient client(server_->port());
    // Only the head is sent. With body bytes along, the server would skip the interim reply.
    ASSERT_TRUE(client.Send(PostHead("Content-Length: " + std::to_string(kLogin.size()) +
                                     "\r\nExpect: 100-continue\r\nConnection: close\r\n")));
    // Compared as a whole: the interim reply has no headers and nothing may follow it yet.
    EXPECT_EQ(client.ReadReply(0), "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_TRUE(client.Send(kLogin));
    std::string reply = client.ReadToClose();
    EXPECT_EQ(reply.substr(0, 15), "HTTP/1.1 200 OK");
    EXPECT_NE(reply.find("\"role\":1"), std::string::npos) << reply;
}

TEST_F(HttpFront, HeadAnswersWithoutABody) {
    std::string reply = Exchange(
        "HEAD /Kelvora/done_smart_applicants.php?application_number=x HTTP/1.1\r\n"
        "Connection: close\r\n\r\n");
    EXPECT_EQ(reply.substr(0, 15), "HTTP/1.1 200 OK");
    // The reply ends with the blank line, so no body came after the head.
    EXPECT_EQ(reply.substr(reply.size() - 4), "\r\n\r\n");
}

TEST_F(HttpFront, SilentConnectionsAreClosed) {
    // Sends nothing at all, so it is the head time of a new connection that ends it.
    RawClient fresh(server_->port());
    EXPECT_EQ(fresh.ReadToClose(), "") << "a connection that never sends a head";
    RawClient kept(server_->port());
    ASSERT_TRUE(kept.Send("GET /nothing HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(kept.ReadReply(0).substr(0, 13), "HTTP/1.1 404 ");
    // After one reply the idle time applies instead. Here "" means that the close came before the
    // client's own 20 s timeout.
    EXPECT_EQ(kept.ReadToClose(), "") << "an idle keep-alive connection";
}

// A server of its own limits, with an administrator to log in as.
struct LimitedServer {
    explicit LimitedServer(const Settings& settings)
        : dir(TempDir()), server(std::make_unique<TestServer>("sqlite", dir, settings)) {
        EXPECT_EQ(CreateAccount(server->db(), "admin", "Admin", "pw", kRoleAdministrator, false, 0),
                  Outcome::Ok);
    }
    ~LimitedServer() {
        server.reset();
        std::filesystem::remove_all(dir);
    }
    int Login() {
        return server
            ->Post("login.jsp", {{"userID", "admin"}, {"password", "pw"}, {"app", "Mirelune"}})
            .status;
    }
    // A normal login from another address than the attack's.
    HttpReply LoginFrom(const std::string& from) {
        return PostFrom(from, server->port(), "login.jsp",
                        {{"userID", "admin"}, {"password", "pw"}, {"app", "Mirelune"}});
    }
    std::string dir;
    std::unique_ptr<TestServer> server;
};

TEST(HttpFrontLimits, ABodySlowerThanTheFloorRateIsCutOff) {
    Settings settings;
    settings.headTimeoutMs = 1000;  // the grace period before the floor rate applies
    settings.minBodyBytesPerSecond = 100;
    LimitedServer limited(settings);
    // 37 bytes of login, 5 of "&pad=" and 258 of filling make exactly the 300 announced.
    std::string body = kLogin + "&pad=" + std::string(300 - kLogin.size() - 5, 'x');

    // 100 bytes every 200 ms keeps well above the floor.
    RawClient steady(limited.server->port());
    ASSERT_TRUE(steady.Send(PostHead("Content-Length: 300\r\nConnection: close\r\n")));
    // Three pieces at about 500 bytes per second, five times the floor.
    for (std::size_t at = 0; at < body.size(); at += 100) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(steady.Send(body.substr(at, 100)));
    }
    EXPECT_EQ(steady.ReadToClose().substr(0, 15), "HTTP/1.1 200 OK");

    // A byte every 200 ms is cut off long before the body is complete.
    RawClient slow(limited.server->port());
    ASSERT_TRUE(slow.Send(PostHead("Content-Length: 300\r\n")));
    bool cut = false;
    // At five bytes per second each byte earns 10 ms, so the deadline is about 1050 ms after the
    // start, while the loop could go on for 12 s.
    for (std::size_t at = 0; at < 60 && !cut; ++at) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Sending fails only once the client's system knows of the close, so a byte or two may
        // still seem to go out after it.
        cut = !slow.Send(body.substr(at, 1));
    }
    EXPECT_TRUE(cut);
}

TEST(HttpFrontLimits, ConnectionsBeyondTheLimitGet503AndTheLimitFreesUp) {
    Settings settings;
    settings.maxConnections = 3;
    LimitedServer limited(settings);
    std::vector<std::unique_ptr<RawClient>> open;
    for (int i = 0; i < 3; ++i) {
        open.push_back(std::make_unique<RawClient>(limited.server->port()));
        // Waiting for each reply makes sure that the connection has been counted before the next
        // one is made.
        ASSERT_TRUE(open.back()->Send("GET /nothing HTTP/1.1\r\n\r\n"));
        ASSERT_EQ(open.back()->ReadReply(0).substr(0, 13), "HTTP/1.1 404 ");
    }
    RawClient over(limited.server->port());
    // No request was sent: the refusal comes on connecting.
    EXPECT_EQ(over.ReadToClose().substr(0, 13), "HTTP/1.1 503 ");
    // Destroying the clients closes their sockets.
    open.clear();
    int status = 0;
    // The server learns of the closed connections a little later, and a login may be refused until
    // then; 100 tries 50 ms apart give it at least 5 s.
    for (int attempt = 0; attempt < 100 && status != 200; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        status = limited.Login();
    }
    EXPECT_EQ(status, 200);
}

TEST(HttpFrontLimits, ManyIdleKeepAliveConnectionsLeaveRoomForALogin) {
    LimitedServer limited{Settings{}};
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 400; ++i) {
        std::string from = "127.0.1." + std::to_string(1 + i % 4);  // 100 from each
        idle.push_back(std::make_unique<RawClient>(limited.server->port(), from));
        ASSERT_TRUE(idle.back()->Send("GET /nothing HTTP/1.1\r\n\r\n")) << i;
        ASSERT_EQ(idle.back()->ReadReply(0).substr(0, 13), "HTTP/1.1 404 ") << i;
    }
    EXPECT_EQ(limited.Login(), 200);
}

// Attacks that need no login, each from 127.0.0.2 while a trainee logs in from 127.0.0.3.

TEST(HttpFrontAttacks, FormsOfManyFieldsAreRefusedWithoutHoldingTheWorkers) {
    Settings settings;
    settings.threads = 2;
    LimitedServer limited(settings);
    std::string fields;
    for (int i = 0; fields.size() < 600'000; ++i) {
        fields += 'f';
        fields += std::to_string(i);
        fields += "=&";
    }
    std::string request =
        PostHead("Content-Length: " + std::to_string(fields.size()) + "\r\nConnection: close\r\n") +
        fields;
    std::vector<std::unique_ptr<RawClient>> attackers;
    for (int i = 0; i < 4; ++i) {  // twice the workers
        attackers.push_back(std::make_unique<RawClient>(limited.server->port(), "127.0.0.2"));
        ASSERT_TRUE(attackers.back()->Send(request));
    }
    HttpReply login = limited.LoginFrom("127.0.0.3");
    EXPECT_EQ(login.status, 200);
    EXPECT_NE(login.body.find("\"role\":1"), std::string::npos) << login.body;
    for (auto& attacker : attackers)
        EXPECT_EQ(attacker->ReadToClose().substr(0, 13), "HTTP/1.1 400 ");
}

// After a refusal the rest of the body is read for a while in all, not for a while after each
// byte, and one address holds only its share of the connections.
TEST(HttpFrontAttacks, RefusedConnectionsTricklingBytesCannotTakeTheConnectionCap) {
    Settings settings;
    settings.headTimeoutMs = 500;  // the drain is no longer than this
    settings.maxBodyBytes = 1024 * 1024;
    settings.maxConnections = 20;
    settings.maxConnectionsPerAddress = 8;
    LimitedServer limited(settings);
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 30; ++i) {
        held.push_back(std::make_unique<RawClient>(limited.server->port(), "127.0.0.2"));
        held.back()->Send(PostHead("Content-Length: 99000000\r\n") + "x");
    }
    // A byte every 100 ms, for up to 4 s: each connection is closed long before.
    bool allClosed = false;
    for (int round = 0; round < 40 && !allClosed; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        allClosed = true;
        for (auto& client : held) allClosed = !client->Send("x") && allClosed;
    }
    EXPECT_TRUE(allClosed);
    EXPECT_EQ(limited.LoginFrom("127.0.0.3").status, 200);

    // While one address holds all it may, another is still served.
    held.clear();
    for (int i = 0; i < 30; ++i) {
        held.push_back(std::make_unique<RawClient>(limited.server->port(), "127.0.0.4"));
        held.back()->Send("GET /nothing HTTP/1.1\r\n");  // a head that has not ended
    }
    EXPECT_EQ(held.back()->ReadToClose(), "") << "beyond its share, closed at once";
    EXPECT_EQ(limited.LoginFrom("127.0.0.3").status, 200);
}

TEST(HttpFrontAttacks, HeldBodiesPastTheMemoryBudgetGet503AndLoginsGoOn) {
    Settings settings;
    settings.maxBodyMemoryBytes = 1024 * 1024;
    LimitedServer limited(settings);
    const std::size_t size = 400 * 1024;
    std::string head = PostHead("Content-Length: " + std::to_string(size) + "\r\n");
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 2; ++i) {
        held.push_back(std::make_unique<RawClient>(limited.server->port(), "127.0.0.2"));
        ASSERT_TRUE(held.back()->Send(head + kLogin));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // lets both heads be read
    RawClient over(limited.server->port(), "127.0.0.2");
    ASSERT_TRUE(over.Send(head + kLogin));
    EXPECT_EQ(over.ReadToClose().substr(0, 13), "HTTP/1.1 503 ");
    EXPECT_EQ(limited.LoginFrom("127.0.0.3").status, 200) << "a small body is not counted";

    // The budget comes back with the bodies: a finished one, and a dropped one.
    std::string rest = "&pad=" + std::string(size - kLogin.size() - 5, 'x');
    ASSERT_TRUE(held[0]->Send(rest));
    EXPECT_EQ(held[0]->ReadReply(0).substr(0, 15), "HTTP/1.1 200 OK");
    held.pop_back();
    for (int i = 0; i < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        RawClient again(limited.server->port(), "127.0.0.4");
        ASSERT_TRUE(again.Send(
            PostHead("Content-Length: " + std::to_string(size) + "\r\nConnection: close\r\n") +
            kLogin + rest));
        EXPECT_EQ(again.ReadToClose().substr(0, 15), "HTTP/1.1 200 OK");
    }
}

// Bytes sent fast at first earn no right to trickle the rest of a body.
TEST(HttpFrontAttacks, ABodyThatStallsAfterAFastStartIsCutOff) {
    Settings settings;
    settings.headTimeoutMs = 500;
    settings.minBodyBytesPerSecond = 1024;
    LimitedServer limited(settings);
    RawClient client(limited.server->port(), "127.0.0.2");
    ASSERT_TRUE(client.Send(PostHead("Content-Length: 200000\r\n") + kLogin +
                            "&pad=" + std::string(190'000, 'x')));
    bool cut = false;
    for (int at = 0; at < 40 && !cut; ++at) {  // a byte every 100 ms, for up to 4 s
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cut = !client.Send("x");
    }
    EXPECT_TRUE(cut);
    EXPECT_EQ(limited.LoginFrom("127.0.0.3").status, 200);
}

// A handler that runs out of memory fails its own request only.
TEST(HttpFrontAttacks, AHandlerOutOfMemoryGets503AndServingGoesOn) {
    HttpOptions options;
    options.host = "127.0.0.1";
    options.workerThreads = 1;
    options.ioThreads = 1;
    HttpServer server(
        options,
        [](const HttpRequest& request) {
            if (request.head.path == "/huge") throw std::bad_alloc();
            return Reply(200, "fine");
        },
        nullptr);
    std::string error;
    ASSERT_TRUE(server.Bind(error)) << error;
    std::thread serving([&] { server.Run(); });
    RawClient client(server.port(), "127.0.0.2");
    ASSERT_TRUE(client.Send("GET /huge HTTP/1.1\r\n\r\nGET /next HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(client.ReadReply(0).substr(0, 13), "HTTP/1.1 503 ");
    std::string next = client.ReadReply(4);
    EXPECT_EQ(next.substr(next.size() - 4), "fine") << next;
    server.Stop();
    serving.join();
}

// The program itself under an address-space limit, with a body budget far past it: bodies the
// process has no memory for end their own connections, never the server. Sanitizers reserve
// more address space than any such limit, so a sanitized build runs the program of a plain
// build given in KELVORA_PLAIN_SERVER (as scripts/test does), and skips without one.
TEST(HttpFrontAttacks, HeldBodiesUnderAnAddressSpaceLimitNeverEndTheServer) {
    const char* plain = std::getenv("KELVORA_PLAIN_SERVER");
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    if (!plain || !*plain) GTEST_SKIP() << "a sanitizer needs more address space than the limit";
#endif
    if (std::system("prlimit --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no prlimit";
    std::string dir = TempDir();
    std::string program = plain && *plain ? plain : KELVORA_SERVER_PROGRAM;
    ASSERT_EQ(std::system(("printf 'pw\\n' | '" + program + "' admin create admin --data '" + dir +
                           "' >/dev/null")
                              .c_str()),
              0);
    int port = 0;
    {
        int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        close(probe);
    }
    std::string listen = "127.0.0.1:" + std::to_string(port);
    std::vector<std::string> args = {"prlimit",
                                     "--as=1610612736",
                                     "--",
                                     program,
                                     "serve",
                                     "--data",
                                     dir,
                                     "--listen",
                                     listen,
                                     "--no-request-log",
                                     "--max-body-memory-mib",
                                     "8192"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, "prlimit", nullptr, nullptr, argv.data(), environ), 0);
    auto login = [&] {
        return PostFrom("127.0.0.3", port, "login.jsp",
                        {{"userID", "admin"}, {"password", "pw"}, {"app", "Mirelune"}})
            .status;
    };
    int status = 0;
    for (int attempt = 0; attempt < 200 && status != 200; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        status = login();
    }
    ASSERT_EQ(status, 200);

    // 120 bodies of 16 MiB announced, each set aside as its first bytes come: 1.9 GB.
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 120; ++i) {
        held.push_back(
            std::make_unique<RawClient>(port, "127.0.0.2" + std::string(i % 2 ? "" : "0")));
        held.back()->Send(PostHead("Content-Length: 16777000\r\n") + kLogin +
                          "&pad=" + std::string(4096, 'x'));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(login(), 200);
    held.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(login(), 200);
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the server ended";
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::filesystem::remove_all(dir);
}

TEST(HttpFrontLimits, CannotListenSaysWhy) {
    std::string dir = TempDir();
    TestServer first("sqlite", dir);
    std::string error;
    // The second server has its own handle on the same database, so the port is the only thing it
    // cannot have.
    auto database = Database::Open(dir + "/kelvora.db", error);
    ASSERT_TRUE(database) << error;
    Settings settings;
    settings.port = first.port();
    Server second(settings, *database);
    // Reusing addresses does not let two sockets listen on the same port, so the bind has to fail.
    EXPECT_FALSE(second.Bind(error));
    // The message must name the address as well as the system's reason.
    EXPECT_NE(error.find("cannot listen on 127.0.0.1:" + std::to_string(first.port()) +
                         ": Address already in use"),
              std::string::npos)
        << error;
    std::filesystem::remove_all(dir);
}

TEST(HttpFrontStop, StoppingClosesIdleKeepAliveConnections) {
    std::string dir = TempDir();
    auto server = std::make_unique<TestServer>("sqlite", dir);  // the usual 60 s idle timeout
    RawClient client(server->port());
    ASSERT_TRUE(client.Send("GET /nothing HTTP/1.1\r\n\r\n"));
    // Once the reply is here the connection counts as idle, or is about to.
    EXPECT_EQ(client.ReadReply(0).substr(0, 13), "HTTP/1.1 404 ");
    // The client gives up well before the idle timeout would close the connection.
    std::thread stopping([&] { server.reset(); });
    // Had the stop left the connection open, the client would give up after 20 s and the text
    // would be "timeout".
    EXPECT_EQ(client.ReadToClose(), "");
    stopping.join();
    std::filesystem::remove_all(dir);
}

TEST(HttpFrontStop, ARequestInFlightIsFinishedFirst) {
    std::string dir = TempDir();
    auto server = std::make_unique<TestServer>("sqlite", dir);
    ASSERT_EQ(CreateAccount(server->db(), "admin", "Admin", "pw", kRoleAdministrator, false, 0),
              Outcome::Ok);
    RawClient client(server->port());
    // The head and 5 of the 37 body bytes: the request has begun, so the stop may not treat the
    // connection as idle.
    ASSERT_TRUE(client.Send(PostHead("Content-Length: " + std::to_string(kLogin.size()) + "\r\n") +
                            kLogin.substr(0, 5)));
    // On a thread of its own, because the stop waits for the request that this test has yet to
    // complete.
    std::thread stopping([&] { server.reset(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // lets the stop begin
    ASSERT_TRUE(client.Send(kLogin.substr(5)));
    std::string reply = client.ReadToClose();
    stopping.join();
    EXPECT_EQ(reply.substr(0, 15), "HTTP/1.1 200 OK");
    // The client did not ask for a close; it comes from the stop that had begun when the reply was
    // made.
    EXPECT_NE(reply.find("Connection: close\r\n"), std::string::npos) << reply;
    EXPECT_NE(reply.find("\"role\":1"), std::string::npos) << reply;
    std::filesystem::remove_all(dir);
}

// Replies the event thread gives at once do not wait for a worker held up by a slow request,
// and what it declines still reaches the workers.
TEST(HttpFrontQuick, AQuickReplyDoesNotWaitForABusyWorker) {
    std::promise<void> release;
    // A shared future can be copied, which a handler kept in a std::function requires.
    std::shared_future<void> released = release.get_future().share();
    HttpOptions options;
    options.host = "127.0.0.1";
    // With a single worker, one slow request blocks the whole pool.
    options.workerThreads = 1;
    options.ioThreads = 1;
    // Runs ahead of the pool for each request, and an empty result passes the request on to the
    // handler.
    options.quick = [](const HttpRequest& request) -> std::optional<Reply> {
        if (request.head.path == "/quick") return Reply(200, "quick");
        return std::nullopt;
    };
    HttpServer server(
        options,
        [released](const HttpRequest& request) {
            // Bounded, so that a failed check further down cannot hold the worker for ever.
            if (request.head.path == "/slow") released.wait_for(std::chrono::seconds(20));
            // Answers with the path less its slash, so each reply shows which request it belongs
            // to.
            return Reply(200, request.head.path.substr(1));
        },
        nullptr);
    std::string error;
    // Bound before the thread starts, so the port is known and connections queue until Run accepts
    // them.
    ASSERT_TRUE(server.Bind(error)) << error;
    std::thread serving([&] { server.Run(); });

    RawClient slow(server.port());
    ASSERT_TRUE(slow.Send("GET /slow HTTP/1.1\r\n\r\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // lets the worker take it
    RawClient quick(server.port());
    ASSERT_TRUE(quick.Send("GET /quick HTTP/1.1\r\n\r\n"));
    // The promise is not yet fulfilled, so the one worker is still busy when this reply comes.
    std::string reply = quick.ReadReply(5);
    EXPECT_EQ(reply.substr(0, 15), "HTTP/1.1 200 OK") << reply;
    EXPECT_EQ(reply.substr(reply.size() - 5), "quick") << reply;
    ASSERT_TRUE(quick.Send("GET /declined HTTP/1.1\r\n\r\n"));  // queued behind the slow one
    release.set_value();
    // The lengths passed here and below are those of "slow" and "declined".
    reply = slow.ReadReply(4);
    EXPECT_EQ(reply.substr(reply.size() - 4), "slow") << reply;
    reply = quick.ReadReply(8);
    EXPECT_EQ(reply.substr(reply.size() - 8), "declined") << reply;

    // Both connections are idle by now or about to be, so the stop closes them and Run returns.
    // Without it the join would wait for ever.
    server.Stop();
    serving.join();
}

}  // namespace
}  // namespace kelvora::test
