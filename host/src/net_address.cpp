/*
 * Classifies IPv4 and IPv6 addresses, given as socket addresses or as text, as globally routable
 * or not. Both entry points reduce the address to a host-order 32-bit value or a 16-byte array and
 * pass it to is_public_v4 or is_public_v6. IPv6 forms that carry an IPv4 address are unwrapped and
 * judged by the IPv4 rules, so a private IPv4 address cannot pass under an IPv6 spelling. Any
 * family other than AF_INET or AF_INET6 counts as not public.
 */
#include "net_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace veltrane {
namespace {

// Takes the address in host byte order, first octet in the top bits; it is public only when it
// falls in none of the listed blocks.
bool is_public_v4(std::uint32_t a) {
  struct Block {
    std::uint32_t net;
    int bits;
  };
  // Each entry is a network prefix and its length; `net` must have zero bits below the prefix, or
  // the equality test below can never match it.
  static constexpr std::array<Block, 15> kNotGlobal = {{
      {0x00000000, 8},   // this network, unspecified
      {0x0A000000, 8},   // private
      {0x64400000, 10},  // shared address space (carrier-grade NAT)
      {0x7F000000, 8},   // loopback
      {0xA9FE0000, 16},  // link-local
      {0xAC100000, 12},  // private
      {0xC0000000, 24},  // protocol assignments
      {0xC0000200, 24},  // documentation
      {0xC0A80000, 16},  // private
      {0xC6120000, 15},  // benchmarking
      {0xC6336400, 24},  // documentation
      {0xCB007100, 24},  // documentation
      {0xE0000000, 4},   // multicast
      {0xF0000000, 4},   // reserved, broadcast
      {0xC0586300, 24},  // 6to4 relay anycast
  }};
  for (const Block& block : kNotGlobal) {
    // A prefix of n bits keeps the top n bits: for 12 bits, ~0 << 20 gives 0xFFF00000. A zero-bit
    // prefix is handled apart because shifting a 32-bit value by 32 is undefined.
    const std::uint32_t mask = block.bits == 0 ? 0 : ~std::uint32_t{0} << (32 - block.bits);
    if ((a & mask) == block.net) return false;
  }
  return true;
}

// Reads four bytes in network order into the same host-order form that ntohl gives.
std::uint32_t v4_at(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         std::uint32_t{bytes[3]};
}

bool all_zero(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// The ::/96 test comes first, so the all-zero address and ::1 are rejected before their last four
// bytes are judged as IPv4.
bool is_public_v6(const std::uint8_t (&b)[16]) {
  // ::/96 holds the unspecified and loopback addresses and the old IPv4-compatible form.
  if (all_zero(b, 12)) return !all_zero(b, 16) && !(all_zero(b, 15) && b[15] == 1) && is_public_v4(v4_at(b + 12));
  // ::ffff:a.b.c.d, IPv4-mapped
  if (all_zero(b, 10) && b[10] == 0xff && b[11] == 0xff) return is_public_v4(v4_at(b + 12));
  // 64:ff9b::/96, NAT64 of an IPv4 address
  static constexpr std::uint8_t kNat64[12] = {0x00, 0x64, 0xff, 0x9b, 0, 0, 0, 0, 0, 0, 0, 0};
  // Only the first twelve bytes are compared; the last four are the embedded IPv4 address.
  if (std::memcmp(b, kNat64, 12) == 0) return is_public_v4(v4_at(b + 12));
  if (b[0] == 0x00 && b[1] == 0x64 && b[2] == 0xff && b[3] == 0x9b && b[4] == 0x00 && b[5] == 0x01) {
    return false;  // 64:ff9b:1::/48, local NAT64
  }
  // In 6to4 the IPv4 address sits in bytes 2 to 5, right after the two prefix bytes.
  if (b[0] == 0x20 && b[1] == 0x02) return is_public_v4(v4_at(b + 2));             // 2002::/16, 6to4
  if ((b[0] & 0xfe) == 0xfc) return false;                                         // fc00::/7, unique-local
  if (b[0] == 0xfe && (b[1] & 0xc0) == 0x80) return false;                         // fe80::/10, link-local
  if (b[0] == 0xfe && (b[1] & 0xc0) == 0xc0) return false;                         // fec0::/10, old site-local
  if (b[0] == 0xff) return false;                                                  // multicast
  if (b[0] == 0x20 && b[1] == 0x01 && b[2] == 0x0d && b[3] == 0xb8) return false;  // documentation
  if (b[0] == 0x01 && all_zero(b + 1, 7)) return false;                            // 100::/64, discard
  return true;
}

}  // namespace

// Each memcpy reads a whole sockaddr_in or sockaddr_in6, so `address` must start a structure of
// that full size, not a bare sockaddr.
bool is_public_address(const sockaddr& address) {
  if (address.sa_family == AF_INET) {
    sockaddr_in v4;
    std::memcpy(&v4, &address, sizeof v4);
    return is_public_v4(ntohl(v4.sin_addr.s_addr));
  }
  if (address.sa_family == AF_INET6) {
    sockaddr_in6 v6;
    std::memcpy(&v6, &address, sizeof v6);
    std::uint8_t bytes[16];
    std::memcpy(bytes, &v6.sin6_addr, sizeof bytes);
    return is_public_v6(bytes);
  }
  return false;
}

std::optional<bool> is_public_address_text(std::string_view text) {
  // inet_pton needs a NUL-terminated string, which a string_view need not be.
  const std::string literal(text);
  in_addr v4{};
  // IPv4 is tried first; text that is neither form, such as a host name, gives nothing.
  if (inet_pton(AF_INET, literal.c_str(), &v4) == 1) return is_public_v4(ntohl(v4.s_addr));
  in6_addr v6{};
  if (inet_pton(AF_INET6, literal.c_str(), &v6) == 1) {
    std::uint8_t bytes[16];
    std::memcpy(bytes, &v6, sizeof bytes);
    return is_public_v6(bytes);
  }
  return std::nullopt;
}

}  // namespace veltrane
