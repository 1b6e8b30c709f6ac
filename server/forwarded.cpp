/*
 * Brings address text to one spelling and walks a proxy list from its right end to find the
 * client. Trust is decided by comparing strings, so list entries are normalised before the
 * comparison. The peer and the trusted names are compared as given and must already be in that
 * form.
 */
#include "forwarded.h"

#include <algorithm>
#include <boost/asio/ip/address.hpp>

namespace kelvora {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool Trusted(const std::string& address, const std::vector<std::string>& trusted) {
    return std::find(trusted.begin(), trusted.end(), address) != trusted.end();
}

}  // namespace

std::optional<std::string> NormalIpAddress(std::string_view text) {
    text = Trim(text);
    // "[::1]" as some proxies write an IPv6 address.
    if (text.size() > 2 && text.front() == '[' && text.back() == ']')
        text = text.substr(1, text.size() - 2);
    boost::system::error_code ec;
    auto address = boost::asio::ip::make_address(std::string(text), ec);
    if (ec) return std::nullopt;
    // Left as it is, a mapped IPv4 address would be spelled differently from the plain one and
    // miss its entry in the trusted list.
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6());
    return address.to_string();
}

std::string ClientAddress(const std::string& peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trusted) {
    if (!Trusted(peer, trusted)) return peer;
    std::string client = peer;
    // Each pass cuts off the right-most entry. With P and Q trusted, peer P and the list "A, B,
    // Q", it passes over Q and stops at B; A is not read.
    while (!Trim(forwardedFor).empty()) {
        std::size_t comma = forwardedFor.rfind(',');
        std::string_view last =
            comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1);
        forwardedFor =
            comma == std::string_view::npos ? std::string_view{} : forwardedFor.substr(0, comma);
        if (Trim(last).empty()) continue;
        auto address = NormalIpAddress(last);
        if (!address) break;
        client = *address;
        if (!Trusted(client, trusted)) break;
    }
    return client;
}

}  // namespace kelvora
