// The client of a request that came through a reverse proxy. X-Forwarded-For is believed only
// from a proxy named as trusted, since anyone else can write any address there.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

// An IP address in the form peer addresses are written in ("127.0.0.1", "::1"; an IPv4
// address mapped into IPv6 as IPv4), or nothing when text is not one.
std::optional<std::string> NormalIpAddress(std::string_view text);

// The peer itself unless it is in trusted. From a trusted peer, the right-most address of
// forwardedFor (a comma-separated list, each proxy appending the address it was reached
// from) that is not itself trusted; when every one is trusted, the left-most. An entry that
// is not an IP address ends the walk, and the nearest trusted hop is taken as the client.
std::string ClientAddress(const std::string& peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trusted);

}  // namespace kelvora
