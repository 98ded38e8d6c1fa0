// Which addresses the media proxy may follow a CDN redirect to: never this machine or a
// private, link-local or otherwise non-global network.
#pragma once

#include <sys/socket.h>

#include <optional>
#include <string_view>

namespace veltrane {

// False for loopback, unspecified, private (RFC 1918, unique-local), shared (100.64/10),
// link-local, multicast, broadcast and reserved addresses, also when an IPv6 address carries
// an IPv4 one (mapped, compatible, NAT64, 6to4).
bool is_public_address(const sockaddr& address);

// The same for an address written as text; nothing when `text` is not an IP address.
std::optional<bool> is_public_address_text(std::string_view text);

}  // namespace veltrane
