// One accepted connection, plain or TLS, with blocking reads and writes (the socket's own
// timeouts bound how long either may wait).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace kelvora {

// The server's certificate and key; TLS 1.2 or newer.
class TlsContext {
  public:
    static std::unique_ptr<TlsContext> Load(const std::string& certFile,
                                            const std::string& keyFile);
    ~TlsContext();
    SSL_CTX* get() const { return context_; }

  private:
    explicit TlsContext(SSL_CTX* context) : context_(context) {}
    SSL_CTX* context_;
};

class Stream {
  public:
    // Takes ownership of fd; tls null for plain HTTP.
    Stream(int fd, const TlsContext* tls);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // The TLS handshake; always true for plain HTTP.
    bool Open();
    // Bytes read (at most size), 0 at the peer's end, negative on an error or timeout.
    long Read(char* data, std::size_t size);
    bool Write(std::string_view data);
    int fd() const { return fd_; }

  private:
    int fd_;
    SSL* ssl_ = nullptr;
    bool broken_ = false;
};

}  // namespace kelvora
