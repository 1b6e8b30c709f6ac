/*
 * Carries the bytes of one accepted socket, through OpenSSL while ssl_ is set and with plain recv
 * and send otherwise. A TLS stream needs Open to finish the handshake before the first Read or
 * Write. OpenSSL keeps its error queue per thread, so the failing paths clear it; a leftover entry
 * could make SSL_get_error misjudge the next connection on that thread.
 */
#include "http_stream.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace kelvora {

std::unique_ptr<TlsContext> TlsContext::Load(const std::string& certFile,
                                             const std::string& keyFile) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context) return nullptr;
    // Owned from here on, so the early return below also frees the context.
    std::unique_ptr<TlsContext> tls(new TlsContext(context));
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_mode(context, SSL_MODE_AUTO_RETRY);
    if (SSL_CTX_use_certificate_chain_file(context, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(context) != 1) {
        ERR_clear_error();
        return nullptr;
    }
    return tls;
}

TlsContext::~TlsContext() { SSL_CTX_free(context_); }

Stream::Stream(int fd, const TlsContext* tls) : fd_(fd) {
    if (tls) {
        ssl_ = SSL_new(tls->get());
        if (ssl_) SSL_set_fd(ssl_, fd_);
    }
}

Stream::~Stream() {
    if (ssl_) {
        if (!broken_) SSL_shutdown(ssl_);  // not after a failure: that would read or write again
        SSL_free(ssl_);
        ERR_clear_error();
    }
    ::close(fd_);
}

bool Stream::Open() {
    if (!ssl_) return true;
    // A plain-HTTP client, a bad handshake or a timeout all end here.
    bool ok = SSL_accept(ssl_) == 1;
    if (!ok) {
        ERR_clear_error();
        SSL_free(ssl_);
        ssl_ = nullptr;
        ::shutdown(fd_, SHUT_RDWR);
    }
    return ok;
}

long Stream::Read(char* data, std::size_t size) {
    if (size > INT_MAX) size = INT_MAX;
    if (ssl_) {
        int n = SSL_read(ssl_, data, static_cast<int>(size));
        if (n <= 0) {
            // Asked before the queue is cleared, because SSL_get_error reads it. A close_notify
            // from the peer gives 0; a bare TCP close gives -1, so a cut-off message is not taken
            // for a whole one.
            bool closed = SSL_get_error(ssl_, n) == SSL_ERROR_ZERO_RETURN;
            ERR_clear_error();
            broken_ = !closed;
            return closed ? 0 : -1;
        }
        return n;
    }
    for (;;) {
        ssize_t n = ::recv(fd_, data, size, 0);
        if (n < 0 && errno == EINTR) continue;
        return static_cast<long>(n);
    }
}

bool Stream::Write(std::string_view data) {
    // One call may take just a part: if send accepts 4000 of 10000 bytes, the loop goes on with
    // the other 6000. Empty data succeeds without a call.
    while (!data.empty()) {
        std::size_t chunk = data.size() > INT_MAX ? INT_MAX : data.size();
        long n;
        if (ssl_) {
            n = SSL_write(ssl_, data.data(), static_cast<int>(chunk));
            if (n <= 0) {
                ERR_clear_error();
                broken_ = true;
            }
        } else {
            // Without MSG_NOSIGNAL, sending to a peer that has gone would raise SIGPIPE, which by
            // default ends the process.
            n = ::send(fd_, data.data(), chunk, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
        }
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace kelvora
