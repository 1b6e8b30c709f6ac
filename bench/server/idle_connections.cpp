// Holds COUNT idle keep-alive connections to a server on 127.0.0.1:PORT for SECONDS, then
// exits. Each connection first sends one request and reads its reply, as a device that went
// quiet would.
//   idle_connections PORT COUNT SECONDS
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Opens connections one after another over loopback and keeps their sockets until the time is up.
// Open returns a socket only when the full reply header has arrived and mentions keep-alive; on
// any failure it returns -1 and leaves no socket behind. main raises the descriptor limit first,
// stops at the first failure, and exits with 0 only if the requested number was reached.
int Open(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    // Ten seconds without data make recv return -1, which ends the read loop instead of hanging on
    // a silent server.
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    static const std::string request = "GET /Kelvora/ HTTP/1.1\r\nHost: bench\r\n\r\n";
    std::string reply;
    char chunk[512];
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
        // The blank line may be split between two reads, so the search covers the whole collected
        // reply and not just the last chunk.
        while (reply.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            reply.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // A failed connect or send also lands here, with an empty reply.
    if (reply.find("\r\n\r\n") == std::string::npos ||
        reply.find("keep-alive") == std::string::npos) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: idle_connections PORT COUNT SECONDS\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int count = std::atoi(argv[2]);
    const int seconds = std::atoi(argv[3]);
    // Each connection takes a descriptor. A process may raise its soft limit as far as the hard
    // one without privileges.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    std::vector<int> open;
    for (int i = 0; i < count; ++i) {
        int fd = Open(port);
        if (fd < 0) {
            std::fprintf(stderr, "idle_connections: connection %d refused or not kept alive\n", i);
            break;
        }
        open.push_back(fd);
    }
    std::printf("%zu idle connections open\n", open.size());
    // Output to a pipe is buffered; without the flush a waiting script would see the line only
    // after the sleep.
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    for (int fd : open) close(fd);
    return static_cast<int>(open.size()) == count ? 0 : 1;
}
