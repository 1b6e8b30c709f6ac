// The endpoints under /Kelvora/. Each takes the parsed form and returns the HTTP status
// and the JSON body; a refusal is an error reply in the endpoint's own record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database.h"
#include "form.h"
#include "settings.h"

namespace kelvora {

inline constexpr const char* kApplication = "Mirelune";

// A reply body too large to hold in memory: a finished file, sent a piece at a time after
// `body`. The descriptor is closed with the last reference.
struct FileBody {
    explicit FileBody(int fd, std::uint64_t size) : fd(fd), size(size) {}
    ~FileBody();
    FileBody(const FileBody&) = delete;
    FileBody& operator=(const FileBody&) = delete;

    int fd;
    std::uint64_t size;
};

struct Reply {
    Reply(int status = 200, std::string body = {}) : status(status), body(std::move(body)) {}

    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // besides the front's own
    std::shared_ptr<FileBody> file;                            // sent after body, when set
};

struct Context {
    Database& database;
    const Settings& settings;
    std::int64_t now;
    std::string remote;  // the client's address
};

Reply HandleLogin(Context& context, const Form& form);
Reply HandleRegister(Context& context, const Form& form);
Reply HandleGetUsers(Context& context, const Form& form);
Reply HandleMyCourse(Context& context, const Form& form);
Reply HandleChangePassword(Context& context, const Form& form);
Reply HandleResetPassword(Context& context, const Form& form);
Reply HandleDoneApplicant(Context& context, const std::string& applicationNumber);
Reply HandleSyncAnswers(Context& context, const Form& form);
Reply HandleListReport(Context& context, const Form& form);

// The error reply of an endpoint, for failures found before its handler runs.
Reply ErrorFor(const std::string& endpoint, int status, const std::string& error);
// The 503 reply of an endpoint that storage failed; the refusal is logged beside the
// failure's own line (see LogStorageFailure).
Reply Unavailable(const std::string& endpoint, const std::string& error);

}  // namespace kelvora
