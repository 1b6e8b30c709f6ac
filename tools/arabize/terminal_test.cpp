// arabize on a terminal answers each line before the next one is typed: the program runs on a
// pseudo-terminal, and every line of INPUT is written only once the shaped line before it has
// come back, equal to its line of EXPECTED.
//   arabize_terminal_test ARABIZE INPUT EXPECTED
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// One line from the terminal, without its end; false after 10 s without one.
bool ReadLine(int fd, std::string& pending, std::string& line) {
    for (;;) {
        if (auto end = pending.find('\n'); end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10'000) <= 0) return false;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        pending.append(buffer, static_cast<size_t>(n));
    }
}

int Fail(const std::string& message, pid_t child) {
    std::cerr << message << "\n";
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: arabize_terminal_test ARABIZE INPUT EXPECTED\n";
        return 2;
    }
    const std::vector<std::string> input = Lines(argv[2]), expected = Lines(argv[3]);
    if (input.empty() || input.size() != expected.size()) {
        std::cerr << "INPUT and EXPECTED must have the same number of lines\n";
        return 2;
    }
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        std::cerr << "no pseudo-terminal here: nothing to test\n";
        return 0;
    }
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);  // no echo, no line-end translation: the bytes as arabize writes them
    tcsetattr(slave, TCSANOW, &raw);
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        close(master);
        close(slave);
        execl(argv[1], argv[1], static_cast<char*>(nullptr));
        _exit(127);
    }
    close(slave);
    std::string pending, answer;
    for (size_t i = 0; i < input.size(); ++i) {
        const std::string line = input[i] + "\n";
        if (write(master, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return Fail("cannot write to the terminal", child);
        if (!ReadLine(master, pending, answer))
            return Fail("no answer to line " + std::to_string(i + 1) + " before the next", child);
        if (answer != expected[i])
            return Fail("line " + std::to_string(i + 1) + ": got '" + answer + "', expected '" +
                            expected[i] + "'",
                        child);
    }
    close(master);  // the terminal hangs up: arabize ends
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) != SIGHUP)
        return Fail("arabize died of signal " + std::to_string(WTERMSIG(status)), child);
    return 0;
}
