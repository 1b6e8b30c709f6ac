// A kelvora-server process for end-to-end tests: a fresh SQLite data folder with one
// administrator, serving on 127.0.0.1 and a port the system picks, stopped with SIGTERM.
// The binary's path comes from the build (KELVORA_SERVER_BINARY).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace app::test_support {

class KelvoraProcess {
  public:
    // `folder` holds the server's data and its log; the administrator "admin" gets
    // `adminPassword`.
    KelvoraProcess(const std::string& folder, const std::string& adminPassword)
        : data_(folder + "/server"), log_(folder + "/kelvora-server.log") {
        std::string create = std::string("'") + KELVORA_SERVER_BINARY +
                             "' admin create admin --name Administrator --data '" + data_ +
                             "' >>'" + log_ + "' 2>&1";
        FILE* in = popen(create.c_str(), "w");
        if (!in) return;
        std::fprintf(in, "%s\n", adminPassword.c_str());
        if (pclose(in) != 0) return;
        Start();
    }
    ~KelvoraProcess() { Stop(); }
    KelvoraProcess(const KelvoraProcess&) = delete;
    KelvoraProcess& operator=(const KelvoraProcess&) = delete;

    // The base URL ("http://127.0.0.1:PORT/Kelvora/"), empty when the server did not start.
    const std::string& url() const { return url_; }
    std::string log() const {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Serves again on the same data, on the port it had when that is still free, otherwise
    // on a new one (url() tells which). False when it does not start.
    bool Restart() {
        Stop();
        const std::string port = Port();
        url_.clear();
        if (!port.empty()) Start(port);
        if (url_.empty()) Start("0");
        return !url_.empty();
    }

    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
    }

  private:
    // The port of url(), empty before the server has served.
    std::string Port() const {
        auto colon = url_.rfind(':');
        auto slash = url_.find('/', colon == std::string::npos ? 0 : colon);
        if (colon == std::string::npos || slash == std::string::npos) return {};
        return url_.substr(colon + 1, slash - colon - 1);
    }

    void Start(const std::string& port = "0") {
        // Only what this start writes to the log counts: a restart appends to it.
        const std::size_t logStart = log().size();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, log_.c_str(), O_WRONLY | O_APPEND | O_CREAT,
                                         0600);
        std::string binary = KELVORA_SERVER_BINARY;
        std::string dataArg = data_;
        std::string listen = "127.0.0.1:" + port;
        const char* argv[] = {binary.c_str(), "serve",         "--listen",         listen.c_str(),
                              "--data",       dataArg.c_str(), "--no-request-log", nullptr};
        int failed = posix_spawn(&pid_, binary.c_str(), &actions, nullptr,
                                 const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed) {
            pid_ = 0;
            return;
        }
        // The server names its address on its first line once it listens.
        const std::string marker = "serving ";
        for (int tries = 0; tries < 200 && url_.empty(); ++tries) {
            std::string text = log().substr(logStart);
            auto at = text.find(marker);
            auto end = at == std::string::npos ? at : text.find('\n', at);
            if (end != std::string::npos) {
                url_ = text.substr(at + marker.size(), end - at - marker.size());
            } else if (int status = 0; waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;  // it could not serve (a port taken meanwhile, say)
                return;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }

    std::string data_;
    std::string log_;
    std::string url_;
    pid_t pid_ = 0;
};

}  // namespace app::test_support
