/*
 * Checks the request log at three levels: a log on a file that is moved away and reopened, the
 * text escaping on its own, and a running server that is sent hostile paths over a socket. The
 * last test points the process's standard error at a file for its duration and reads the log from
 * there. Each test that needs files works in a temporary directory and removes it at the end.
 */
#include "request_log.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "database.h"
#include "server.h"
#include "test_server.h"

namespace kelvora::test {
namespace {

// Sends the bytes as they are and reads until the server closes the connection or five seconds
// pass without data. Failures are not reported here; the caller sees them as lines absent from the
// log.
void SendRaw(int port, const std::string& request) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    timeval timeout{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) > 0) {
        char buffer[1024];
        while (recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
    }
    close(fd);
}

// A file that cannot be opened reads as empty text, so a comparison with expected lines fails.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// As log rotation does it: the file is moved away, the log opened again, and a new file starts.
TEST(RequestLog, AFileLogIsOpenedAgainAfterRotation) {
    std::string dir = TempDir();
    std::string path = dir + "/requests.log";
    {
        RequestLog log(path);
        std::string error;
        ASSERT_TRUE(log.Open(error)) << error;
        log.Add("before");
        // The open handle follows the file to its new name, so it makes no difference whether
        // "before" has been flushed yet.
        std::filesystem::rename(path, path + ".1");
        log.Add("moved");  // still goes to the file in use
        ASSERT_TRUE(log.Reopen(error)) << error;
        log.Add("after");
        std::filesystem::rename(dir, dir + "-gone");  // now it cannot be opened again
        EXPECT_FALSE(log.Reopen(error));
        EXPECT_NE(error.find("cannot open the request log"), std::string::npos) << error;
        log.Add("kept");
        // Moved back before the scope ends; the log's destructor then writes what is left through
        // the handle it kept, and both files can be read under their first paths.
        std::filesystem::rename(dir + "-gone", dir);
    }
    EXPECT_EQ(ReadAll(path + ".1"), "before\nmoved\n");
    EXPECT_EQ(ReadAll(path), "after\nkept\n");
    std::string error;
    // Opening for append creates a missing file but not missing folders, so this fails.
    RequestLog nowhere(dir + "/no/such/folder/requests.log");
    EXPECT_FALSE(nowhere.Open(error));
    std::filesystem::remove_all(dir);
}

TEST(RequestLog, NothingInALineCanForgeAnotherOrReachTheTerminal) {
    struct Case {
        std::string line, logged;
    } cases[] = {
        {"127.0.0.1 GET /Kelvora/x 404", "127.0.0.1 GET /Kelvora/x 404"},
        {"a\nb\r\tc", "a\\nb\\r\\tc"},
        {"\x1b[2J\x07\x7f", "\\x1B[2J\\x07\\x7F"},
        {"شرطة", "%D8%B4%D8%B1%D8%B7%D8%A9"},
        {"back\\slash", "back\\\\slash"},
        {std::string("nul\0x", 5), "nul\\x00x"},
    };
    // In the cases above, each two-byte Arabic letter becomes two percent codes, and the text with
    // a zero byte gives its length, 5, because it would otherwise end at that byte.
    for (const auto& c : cases) EXPECT_EQ(EscapeLogText(c.line), c.logged);
}

TEST(RequestLog, AForgedRequestWritesOneEscapedLine) {
    std::string dir = TempDir(), path = dir + "/log";
    // Flushed before the switch, so that text already waiting goes to the real standard error and
    // not into the file.
    std::fflush(stderr);
    int saved = dup(2);
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(file);
    dup2(fileno(file), 2);
    {
        std::string error;
        auto database = Database::Open(dir + "/kelvora.db", error);
        ASSERT_TRUE(database) << error;
        Settings settings;
        settings.host = "127.0.0.1";
        settings.threads = 2;
        Server server(settings, *database);
        ASSERT_TRUE(server.Bind(error)) << error;
        std::thread serving([&] { server.Run(); });
        // A header line cannot hold a line break, so a forged line has to come in the path.
        for (std::string path : {std::string("x\x1b]0;owned\x07/\xd8\xb4"),
                                 std::string("y\r\n127.0.0.1 POST /Kelvora/login.jsp 200")})
            SendRaw(server.port(), "GET /Kelvora/" + path +
                                       " HTTP/1.1\r\nHost: a\r\n"
                                       "Connection: close\r\n\r\n");
        // Has to come before the join, which waits for Run to return.
        server.Stop();
        serving.join();
    }
    // The server and database are gone by now, so what they wrote while closing is in the file
    // too; descriptor 2 can go back to the saved one.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(file);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string log = text.str();
    EXPECT_EQ(log.find('\x1b'), std::string::npos) << log;
    EXPECT_EQ(log.find('\x07'), std::string::npos) << log;
    // A forged line would start with the same address as a real one, so it would be counted here.
    int requestLines = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("127.0.0.1 ", 0) == 0) ++requestLines;
    EXPECT_GE(requestLines, 1) << log;
    EXPECT_LE(requestLines, 3) << "one line per request at most: " << log;
    // Both requests sent are GET, so this word could only come from the text smuggled in after the
    // line break.
    EXPECT_EQ(log.find("POST"), std::string::npos) << log;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kelvora::test
