// The update feed `latest.json`: the newest version, its notes and date, and one package
// (URL and minisign signature) per platform.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "config.h"

namespace veltrane::updater {

using FeedJson = nlohmann::ordered_json;

// The feed key of the Linux x86-64 package.
inline constexpr std::string_view kLinuxX86_64 = "linux-x86_64";

// The feed key of the platform this program is compiled for: its operating system and the
// architecture the compiler targets, so each build asks for the package it can run.
#if defined(__linux__)
#define VELTRANE_FEED_OS "linux"
#elif defined(__APPLE__)
#define VELTRANE_FEED_OS "darwin"
#elif defined(_WIN32)
#define VELTRANE_FEED_OS "windows"
#else
#error "the update feed has no key for this operating system"
#endif
#if defined(__x86_64__) || defined(_M_X64)
#define VELTRANE_FEED_ARCH "x86_64"
#elif defined(__aarch64__) || defined(_M_ARM64)
#define VELTRANE_FEED_ARCH "aarch64"
#elif defined(__arm__)
#define VELTRANE_FEED_ARCH "armv7"
#elif defined(__i386__) || defined(_M_IX86)
#define VELTRANE_FEED_ARCH "i686"
#elif defined(__riscv) && __riscv_xlen == 64
#define VELTRANE_FEED_ARCH "riscv64"
#else
#error "the update feed has no key for this architecture"
#endif
inline constexpr std::string_view kThisPlatform = VELTRANE_FEED_OS "-" VELTRANE_FEED_ARCH;
#undef VELTRANE_FEED_OS
#undef VELTRANE_FEED_ARCH

struct PlatformPackage {
  std::string url;        // http or https
  std::string signature;  // Base64 of the package's .minisig file
};

struct UpdateFeed {
  std::string version_text;
  SemVer version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;  // RFC 3339, as written
  std::map<std::string, PlatformPackage, std::less<>> platforms;
  FeedJson raw;  // the whole document
};

// Parses and validates the whole feed. Throws UpdateError naming the first fault.
UpdateFeed parse_feed(std::string_view text);

// The package for `platform_key`; throws UpdateError when the feed has none.
const PlatformPackage& package_for(const UpdateFeed& feed, std::string_view platform_key);

// True when the feed's version is strictly newer than `running`.
bool is_newer(const UpdateFeed& feed, const SemVer& running);

// "2024-05-01T10:00:00Z", "2024-05-01T10:00:00.5+07:00" and the like, with real dates and times.
bool is_rfc3339_date_time(std::string_view text);

}  // namespace veltrane::updater
