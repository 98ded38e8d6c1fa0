// A small blocking HTTP(S) downloader for the update feed and packages (libcurl). Meant to run
// on a worker thread; each call uses its own connection and can be cancelled.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string>

#include "temp_file.h"

namespace veltrane::updater {

struct DownloadOptions {
  std::uint64_t max_bytes = std::uint64_t{512} << 20;  // a larger body is refused
  long max_redirects = 5;
  std::chrono::milliseconds connect_timeout{30'000};
  std::chrono::milliseconds total_timeout{0};  // zero: no limit on the whole transfer
  // The transfer fails when no byte arrives for this long; zero turns the check off.
  std::chrono::seconds stall_timeout{60};
  std::string user_agent = "Veltrane-Desktop";
  std::stop_token cancel;  // a stop request ends the transfer with an error
};

// The body of a 2xx answer (after redirects). Throws UpdateError on any failure: unreachable
// host, TLS failure, non-2xx status, a body cut short or larger than `max_bytes`, too many
// redirects, time-out or cancellation.
std::string download_to_memory(const std::string& url, const DownloadOptions& options);

// Downloads into a new file (mode 0600) in the folder of `beside`, named after it; refuses like
// download_to_memory and leaves no file behind on failure.
TempFile download_beside(const std::string& url, const std::filesystem::path& beside, const DownloadOptions& options);

}  // namespace veltrane::updater
