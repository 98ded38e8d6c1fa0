/*
 * Tests is_public_address_text and is_public_address, which sort addresses into public and not
 * public. Text input gives nullopt unless it is a literal dotted-quad IPv4 or IPv6 address.
 * Otherwise it gives whether that address is public. IPv6 forms that carry an IPv4 address
 * (mapped, compatible, NAT64, 6to4) are judged by the IPv4 address inside them. Socket addresses
 * of any family other than IPv4 and IPv6 count as not public.
 */
#include "net_address.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <cstring>

namespace veltrane {
namespace {

// Only the address check: nothing here sends a packet anywhere.
TEST(NetAddress, TellsPublicAddressesFromThisMachineAndItsNetworks) {
  struct Case {
    const char* address;
    bool is_public;
  };
  const Case cases[] = {
      {"93.184.216.34", true},
      {"8.8.8.8", true},
      {"2606:4700::1111", true},
      {"2a00:1450:4001:80b::200e", true},
      {"127.0.0.1", false},
      {"127.255.255.254", false},
      {"0.0.0.0", false},
      {"10.1.2.3", false},
      {"172.16.0.1", false},
      {"172.31.255.255", false},
      {"172.32.0.1", true},  // just outside 172.16/12
      {"192.168.1.1", false},
      {"169.254.169.254", false},  // link-local, cloud metadata
      {"100.64.0.1", false},       // shared address space
      {"100.128.0.1", true},
      {"224.0.0.1", false},
      {"255.255.255.255", false},
      {"240.0.0.1", false},
      {"::1", false},
      {"::", false},
      {"fe80::1", false},
      {"febf::1", false},
      {"fc00::1", false},
      {"fd12:3456::1", false},
      {"ff02::1", false},
      {"::ffff:127.0.0.1", false},  // IPv4-mapped
      {"::ffff:10.0.0.1", false},
      {"::ffff:169.254.1.1", false},
      {"::ffff:8.8.8.8", true},
      {"::127.0.0.1", false},  // IPv4-compatible
      {"::8.8.8.8", true},
      {"64:ff9b::7f00:1", false},  // NAT64 of 127.0.0.1
      {"64:ff9b::808:808", true},
      {"2002:7f00:1::", false},  // 6to4 of 127.0.0.1
      {"2002:c0a8:101::", false},
      {"2002:808:808::", true},
      {"2001:db8::1", false},
  };
  for (const Case& c : cases) {
    // Wrapping the expectation in optional makes a nullopt result fail the case instead of passing
    // as "not public"; streaming the address names the failing case.
    EXPECT_EQ(is_public_address_text(c.address), std::optional<bool>(c.is_public)) << c.address;
  }
}

TEST(NetAddress, NamesAndMalformedTextAreNotAddresses) {
  // Hostnames, the short form 127.1, hex 0x7f000001 and bracketed IPv6 all give nullopt. This
  // holds even though inet_aton-style parsing would read the two numeric forms as 127.0.0.1.
  for (const char* text : {"localhost", "cdn.veltrane.vn", "127.1", "0x7f000001", "[::1]", "", "1.2.3.4.5"}) {
    EXPECT_EQ(is_public_address_text(text), std::nullopt) << text;
  }
}

TEST(NetAddress, ChecksSocketAddressesOfBothFamilies) {
  sockaddr_in v4{};
  v4.sin_family = AF_INET;
  inet_pton(AF_INET, "192.168.0.10", &v4.sin_addr);
  // The full sockaddr_in is passed viewed as a sockaddr, so the function has to choose the layout
  // from the family field.
  EXPECT_FALSE(is_public_address(reinterpret_cast<const sockaddr&>(v4)));
  inet_pton(AF_INET, "1.1.1.1", &v4.sin_addr);
  EXPECT_TRUE(is_public_address(reinterpret_cast<const sockaddr&>(v4)));

  sockaddr_in6 v6{};
  v6.sin6_family = AF_INET6;
  // An IPv4-mapped private address in an IPv6 socket is still judged private.
  inet_pton(AF_INET6, "::ffff:192.168.0.10", &v6.sin6_addr);
  EXPECT_FALSE(is_public_address(reinterpret_cast<const sockaddr&>(v6)));
  inet_pton(AF_INET6, "2606:4700::1111", &v6.sin6_addr);
  EXPECT_TRUE(is_public_address(reinterpret_cast<const sockaddr&>(v6)));

  sockaddr unknown{};
  unknown.sa_family = AF_UNIX;
  // An AF_UNIX address yields false rather than an error.
  EXPECT_FALSE(is_public_address(unknown));
}

}  // namespace
}  // namespace veltrane
