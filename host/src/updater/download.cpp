/*
 * Fetches one URL with a libcurl easy handle and passes each body chunk to a sink, which either
 * appends to a string or writes to a temporary file. A Transfer record in fetch's frame is shared
 * by the write and progress callbacks through libcurl's user pointer. When a callback aborts, it
 * leaves the cause in that record, and failure_reason turns that cause plus the libcurl code into
 * the UpdateError text.
 */
#include "download.h"

#include <curl/curl.h>

#include <functional>
#include <memory>

#include "update_error.h"

namespace veltrane::updater {
namespace {

using Sink = std::function<void(const char* data, std::size_t size)>;

// State shared by on_body and on_progress for one transfer. received counts the bytes already
// given to the sink. too_large and sink_error record why on_body returned 0, because libcurl
// reports both cases only as a write error.
struct Transfer {
  const DownloadOptions& options;
  Sink sink;
  std::uint64_t received = 0;
  bool too_large = false;
  std::string sink_error;
};

void ensure_curl() {
  // curl_global_init is not thread-safe; a function-local static runs it once, race-free.
  static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
  // The init result is cached, so after a failed init every later call throws again without
  // retrying.
  if (init != CURLE_OK) throw UpdateError(std::string("the HTTP client cannot start: ") + curl_easy_strerror(init));
}

// The limit is checked before the sink sees the chunk, so the sink never gets more than max_bytes
// in total. Example: with max_bytes 100 and received 90, a 20-byte chunk gives 110 > 100, so the
// transfer is flagged and aborted.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  if (transfer.received + length > transfer.options.max_bytes) {
    transfer.too_large = true;
    return 0;  // anything but `length` aborts the transfer
  }
  // Exceptions must not unwind through libcurl's C frames, so the message is kept and the transfer
  // aborted instead.
  try {
    transfer.sink(data, length);
  } catch (const std::exception& error) {
    transfer.sink_error = error.what();
    return 0;
  }
  transfer.received += length;
  return length;
}

// A non-zero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK. This callback also runs
// while no data arrives, so a stop request ends a stalled transfer too.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->options.cancel.stop_requested() ? 1 : 0;
}

// The sink error and the size flag are checked first because both end in the same generic write
// error. CURLE_FILESIZE_EXCEEDED comes from the announced size checked through
// CURLOPT_MAXFILESIZE_LARGE.
std::string failure_reason(CURLcode code, const Transfer& transfer, const char* details, long status) {
  if (!transfer.sink_error.empty()) return transfer.sink_error;
  if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED) {
    return "the body is larger than " + std::to_string(transfer.options.max_bytes) + " bytes";
  }
  switch (code) {
    case CURLE_ABORTED_BY_CALLBACK:
      return "cancelled";
    case CURLE_OPERATION_TIMEDOUT:
      return "timed out";
    case CURLE_PARTIAL_FILE:
      return "the connection closed before the whole body arrived";
    case CURLE_TOO_MANY_REDIRECTS:
      return "too many redirects";
    case CURLE_HTTP_RETURNED_ERROR:
      return "HTTP status " + std::to_string(status);
    default:
      // libcurl fills `details` with a specific message when it has one; otherwise the generic
      // text for the code is used.
      return details[0] != '\0' ? std::string(details) : std::string(curl_easy_strerror(code));
  }
}

void fetch(const std::string& url, const DownloadOptions& options, Sink sink) {
  ensure_curl();
  // A transfer cancelled before it starts makes no connection at all.
  if (options.cancel.stop_requested()) throw UpdateError("cannot download " + url + ": cancelled");
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
  if (!handle) throw UpdateError("cannot download " + url + ": the HTTP client cannot start");
  CURL* curl = handle.get();

  // libcurl keeps pointers to `transfer` and `details`, so both must stay in this frame until
  // curl_easy_perform returns.
  Transfer transfer{options, std::move(sink), 0, false, {}};
  char details[CURL_ERROR_SIZE] = {};
  const bool secure = url.starts_with("https:");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Keeps libcurl from using signals, which would reach arbitrary threads of a multithreaded
  // program.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, details);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Never follow a redirect from https down to plain http.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, options.max_redirects);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Makes a status of 400 or more end the transfer as CURLE_HTTP_RETURNED_ERROR, before any error
  // body reaches the sink.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, options.user_agent.c_str());
  // Refuses early when the server announces a larger size; on_body covers bodies whose size is not
  // announced.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_bytes));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connect_timeout.count()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.total_timeout.count()));
  // An average below 1 byte per second over stall_timeout seconds ends the transfer as a time-out.
  if (options.stall_timeout.count() > 0) {
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.stall_timeout.count()));
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  // Without this, libcurl never calls on_progress and cancellation would only be checked before
  // the start.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &on_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

  const CURLcode result = curl_easy_perform(curl);
  long status = 0;
  // The status is read even on failure so that CURLE_HTTP_RETURNED_ERROR can name it.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (result != CURLE_OK) {
    throw UpdateError("cannot download " + url + ": " + failure_reason(result, transfer, details, status));
  }
  // Catches a successful transfer that still ends outside 2xx, such as a final 3xx reply that was
  // not followed.
  if (status < 200 || status > 299) {
    throw UpdateError("cannot download " + url + ": HTTP status " + std::to_string(status));
  }
}

}  // namespace

std::string download_to_memory(const std::string& url, const DownloadOptions& options) {
  std::string body;
  // The whole body is collected in memory; if fetch throws, the partial body is dropped with
  // `body`.
  fetch(url, options, [&body](const char* data, std::size_t size) { body.append(data, size); });
  return body;
}

TempFile download_beside(const std::string& url, const std::filesystem::path& beside, const DownloadOptions& options) {
  auto [file, fd] = create_temp_beside(beside, "download");
  const auto& path = file.path();
  // Each chunk goes straight to the descriptor, so the body is never held whole in memory.
  fetch(url, options, [&](const char* data, std::size_t size) { write_all(fd, data, size, path); });
  // Write errors can first show up when the file is closed, so the close result is checked.
  if (!fd.close()) throw UpdateError("cannot write " + path.string());
  // A structured binding is not moved implicitly on return, so the explicit move is needed.
  return std::move(file);
}

}  // namespace veltrane::updater
