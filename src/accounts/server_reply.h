// Reading the training server's replies, and writing them to the log without the secrets
// they may carry.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/http.h"
#include "platform/json.h"

namespace server_reply {

// The body of a finished request read as the record R. Nothing, with `error` set, on a
// transport error or a body that is not JSON of R's shape.
template <class R>
std::optional<R> Read(const platform::HttpRequest& request, std::string& error) {
    if (!request.error().empty()) {
        error = request.error();
        return std::nullopt;
    }
    R record;
    if (!platform::ReadJson(request.text(), record, error)) {
        error = "the reply is not of the expected shape: " + error;
        return std::nullopt;
    }
    return record;
}

// A reply text fit for the log: the values of "token", "password" and "newPassword" are
// masked, and a long text is cut.
std::string Loggable(std::string_view text);

// Whether a text is empty or absent: the reply's error fields use both for success.
inline bool Empty(const std::optional<std::string>& text) { return !text || text->empty(); }

}  // namespace server_reply
