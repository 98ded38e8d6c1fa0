// The media proxy against a direct libcurl fetch from the same loopback CDN, in one run:
// - a 256 MiB open-ended range (`Range: bytes=0-`, what a video element asks first): time to the
//   first body byte, the whole transfer, and the peak memory growth of this process meanwhile;
// - 64 parallel GETs of 2 MB (answered whole): throughput;
// - 500 sequential small GETs: median latency.
// The CDN runs in a child process, so that its own buffers never count as the proxy's memory.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "media_proxy.h"
#include "support/queue_main_thread.h"

using namespace veltrane;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kParallel = 64;
constexpr std::size_t kBigSize = 2 * 1024 * 1024;
constexpr std::size_t kHugeSize = 256ull * 1024 * 1024;
constexpr int kSequential = 500;
// Seven runs give an odd count, so median() returns the true middle sample, index 3 after sorting.
constexpr int kStreamRuns = 7;
// Sent by the direct fetches and given to the proxy's configuration, so both sides send the CDN
// the same Referer.
const char* kReferer = "https://app.veltrane.vn/";

// Returns the number after the label of the first /proc/self/status line that starts with `field`
// (rfind at 0 is a prefix test), e.g. "VmHWM:   51200 kB" gives 51200. stol skips the spaces and
// stops at " kB". A missing field gives 0.
long status_kib(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  }
  return 0;
}

// Starts a new peak: VmHWM falls back to the present resident size.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Takes the vector by value, so sorting leaves the caller's samples in run order. It expects at
// least one sample. For an even count it returns the upper middle element, e.g. index 250 of 500.
double median(std::vector<double> xs) {
  std::sort(xs.begin(), xs.end());
  return xs[xs.size() / 2];
}

// --- the CDN, in a child process ------------------------------------------------------------

bool send_all(int fd, const char* data, std::size_t size) {
  // send may write only part of the buffer, so the loop advances until everything is sent.
  // MSG_NOSIGNAL turns a peer that has gone into an error return instead of a SIGPIPE that would
  // end the CDN process. A return of 0 also counts as failure.
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// One request per connection: /huge (256 MiB, 206 to a `Range: bytes=0-`), /big (2 MB), else 100 bytes.
void serve(int fd, const std::string& pattern) {
  // The request is read up to the blank line that ends the headers. A client that closes first
  // gets no answer, and any request body is ignored.
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return (void)::close(fd);
    head.append(buffer, static_cast<std::size_t>(n));
  }
  // The target is the request line's second word: in "GET /huge HTTP/1.1" the first space is at 3,
  // so the target starts at 4 and is "/huge".
  const auto target_start = head.find(' ') + 1;
  const std::string target = head.substr(target_start, head.find(' ', target_start) - target_start);
  std::size_t size = 100;
  std::string status = "200 OK", extra;
  // Matching is by prefix, so "/big?n=5" is served as /big, and any other path, such as /small,
  // gets the 100-byte default.
  if (target.rfind("/huge", 0) == 0) {
    size = kHugeSize;
    // Only this exact header line yields 206 with a Content-Range. Any other Range value gets the
    // whole body with 200.
    if (head.find("Range: bytes=0-\r\n") != std::string::npos) {
      status = "206 Partial Content";
      extra = "Content-Range: bytes 0-" + std::to_string(kHugeSize - 1) + "/" + std::to_string(kHugeSize) + "\r\n";
    }
  } else if (target.rfind("/big", 0) == 0) {
    size = kBigSize;
  }
  const std::string answer_head = "HTTP/1.1 " + status + "\r\nContent-Type: video/mp4\r\nAccept-Ranges: bytes\r\n" +
                                  extra + "Content-Length: " + std::to_string(size) + "\r\nConnection: close\r\n\r\n";
  bool ok = send_all(fd, answer_head.data(), answer_head.size());
  // The body is sent in 1 MiB pattern chunks, with the last chunk cut to what is left: 2 MiB is
  // two full chunks, and 100 bytes is one 100-byte chunk. The first failed send stops the loop.
  for (std::size_t sent = 0; ok && sent < size; sent += pattern.size()) {
    ok = send_all(fd, pattern.data(), std::min(pattern.size(), size - sent));
  }
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}

// Runs only in the forked child. It reports the listening port to the parent through the pipe,
// then accepts forever and serves each connection on its own detached thread. It ends only by
// signal, so `pattern` outlives every thread that holds a reference to it.
[[noreturn]] void run_cdn(int listen_fd, int report_fd) {
  const std::string pattern(1024 * 1024, 'v');
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(listen_fd, reinterpret_cast<sockaddr*>(&address), &length);
  const int port = ntohs(address.sin_port);
  if (::write(report_fd, &port, sizeof port) != sizeof port) _exit(1);
  ::close(report_fd);
  for (;;) {
    // Failed accepts are simply retried.
    const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::thread([fd, &pattern] { serve(fd, pattern); }).detach();
  }
}

// Owns the CDN child process for the benchmark's lifetime. fork copies only the calling thread, so
// the object must exist before libcurl or the proxy start threads.
struct ChildCdn {
  pid_t pid = -1;
  std::string origin;
  ChildCdn() {
    const int listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port stays 0 from the zero initialisation, so the kernel picks a free loopback port, and
    // run_cdn reads it back with getsockname. The backlog of 256 leaves room for all 64 parallel
    // connections.
    if (::bind(listen_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listen_fd, 256) != 0) {
      std::perror("cdn");
      std::exit(1);
    }
    int report[2];
    if (::pipe(report) != 0) std::exit(1);
    pid = ::fork();
    if (pid == 0) {
      ::close(report[0]);
      run_cdn(listen_fd, report[1]);
    }
    ::close(report[1]);
    ::close(listen_fd);
    int port = 0;
    // Blocks until the child has reported its port, so `origin` is usable before the first
    // request.
    if (::read(report[0], &port, sizeof port) != sizeof port) std::exit(1);
    ::close(report[0]);
    origin = "http://127.0.0.1:" + std::to_string(port);
  }
  // The child is killed and then reaped, so no zombie process is left behind.
  ~ChildCdn() {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
  // Copying is deleted, so only one object can signal and wait for the child.
  ChildCdn(const ChildCdn&) = delete;
  ChildCdn& operator=(const ChildCdn&) = delete;
};

// --- the 256 MiB open-ended range -------------------------------------------------------------

struct StreamRun {
  // Measured from the start of the request. It stays 0 when no byte arrives, and `bytes` then
  // stays 0 as well.
  double first_byte = 0;  // seconds
  double total = 0;
  std::size_t bytes = 0;
  // VmHWM after the run minus VmRSS before it, in MiB.
  double peak_growth_mib = 0;
};

// Asks the proxy for the open-ended range and pumps the queue main thread until the answer
// callback has run. It then drains the answer's stream descriptor until end of file. All times
// count from the handle() call.
StreamRun proxy_stream(media_proxy::Proxy& proxy, testing::QueueMainThread& main) {
  // Resetting first makes VmHWM cover only this run, and the VmRSS read right after it is the
  // baseline.
  reset_peak();
  const long rss_before = status_kib("VmRSS:");
  StreamRun run;
  std::optional<media_proxy::Response> answer;
  const auto start = Clock::now();
  proxy.handle({"GET", "media://localhost/huge", std::string("bytes=0-")},
               [&](media_proxy::Response r) { answer = std::move(r); });
  main.run_until([&] { return answer.has_value(); }, std::chrono::seconds(120));
  // A missing, bodiless or non-206 answer returns with 0 bytes, which main reports as a short
  // transfer.
  if (!answer || !answer->stream || answer->status != 206) {
    std::fprintf(stderr, "the proxy did not stream the range\n");
    return run;
  }
  std::vector<char> buffer(256 * 1024);
  const int fd = answer->stream->fd();
  // The descriptor can be non-blocking: on EAGAIN the loop waits in poll until it is readable. A
  // read of 0, or any other error, ends the loop.
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n > 0) {
      if (run.bytes == 0) run.first_byte = seconds_since(start);
      run.bytes += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLIN, 0};
      ::poll(&p, 1, -1);
    } else {
      break;
    }
  }
  run.total = seconds_since(start);
  run.peak_growth_mib = static_cast<double>(status_kib("VmHWM:") - rss_before) / 1024;
  return run;
}

// Takes the same measurement with one blocking libcurl fetch. CURLOPT_RANGE "0-" makes libcurl
// send "Range: bytes=0-", so the CDN answers 206 here too. The body is counted and then discarded.
StreamRun direct_stream(const std::string& origin) {
  reset_peak();
  const long rss_before = status_kib("VmRSS:");
  struct Sink {
    Clock::time_point start;
    StreamRun run;
  } sink{Clock::now(), {}};
  CURL* easy = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, (std::string("Referer: ") + kReferer).c_str());
  const std::string url = origin + "/huge";
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_RANGE, "0-");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Veltrane-Desktop/0.1.0");
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
  using Callback = std::size_t (*)(char*, std::size_t, std::size_t, void*);
  // A captureless lambda converts to a plain function pointer, which the varargs curl_easy_setopt
  // needs. Returning size * n tells libcurl that every byte was taken, and a smaller value would
  // abort the transfer.
  Callback take = [](char*, std::size_t size, std::size_t n, void* user) {
    auto* s = static_cast<Sink*>(user);
    if (s->run.bytes == 0) s->run.first_byte = seconds_since(s->start);
    s->run.bytes += size * n;
    return size * n;
  };
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, take);
  // The clock is restarted here, so handle setup is left out of the direct timings.
  sink.start = Clock::now();
  curl_easy_perform(easy);
  sink.run.total = seconds_since(sink.start);
  curl_easy_cleanup(easy);
  curl_slist_free_all(headers);
  sink.run.peak_growth_mib = static_cast<double>(status_kib("VmHWM:") - rss_before) / 1024;
  return sink.run;
}

// --- 64 parallel GETs of 2 MB, and small GETs one after another ------------------------------

double proxy_parallel(media_proxy::Proxy& proxy, testing::QueueMainThread& main) {
  // Counts the callbacks, which run on the main thread while run_until pumps it.
  int answered = 0;
  const auto start = Clock::now();
  for (int i = 0; i < kParallel; ++i) {
    // The n query only makes each URL different; the CDN matches /big by prefix, so every answer
    // is 2 MiB.
    proxy.handle({"GET", "media://localhost/big?n=" + std::to_string(i), {}}, [&](media_proxy::Response r) {
      if (r.body.size() != kBigSize) std::fprintf(stderr, "short answer: %zu\n", r.body.size());
      ++answered;
    });
  }
  // Returns once all 64 answers have arrived, or after 120 s.
  main.run_until([&] { return answered == kParallel; }, std::chrono::seconds(120));
  return seconds_since(start);
}

// The baseline keeps each body in memory too, as the proxy must.
std::size_t collect(char* data, std::size_t size, std::size_t n, void* body) {
  static_cast<std::string*>(body)->append(data, size * n);
  return size * n;
}

// Runs 64 easy handles on one multi handle. They share one header list, which is freed only after
// every transfer has ended.
double direct_parallel(const std::string& origin) {
  CURLM* multi = curl_multi_init();
  std::vector<CURL*> handles;
  std::vector<std::string> received(kParallel);
  curl_slist* headers = curl_slist_append(nullptr, (std::string("Referer: ") + kReferer).c_str());
  const auto start = Clock::now();
  for (auto& body : received) body.reserve(kBigSize);  // as the proxy does on seeing the length
  for (int i = 0; i < kParallel; ++i) {
    CURL* easy = curl_easy_init();
    // libcurl copies string options, so this local URL may go out of scope after setopt.
    std::string url = origin + "/big?n=" + std::to_string(i);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Veltrane-Desktop/0.1.0");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received[static_cast<std::size_t>(i)]);
    curl_multi_add_handle(multi, easy);
    handles.push_back(easy);
  }
  // curl_multi_perform runs until no transfer is left, and curl_multi_poll waits up to 1000 ms for
  // socket activity between rounds.
  int running = 1;
  while (running > 0) {
    curl_multi_perform(multi, &running);
    if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  for (CURL* easy : handles) {
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
  }
  received.clear();  // the proxy's answers are freed by the time the last one is handled, too
  received.shrink_to_fit();
  // Taken after the bodies are freed but before the cleanup of headers and the multi handle.
  const double elapsed = seconds_since(start);
  curl_slist_free_all(headers);
  curl_multi_cleanup(multi);
  return elapsed;
}

}  // namespace

int main() {
  ChildCdn cdn;  // before any thread starts
  // The global init comes after the fork, so the CDN child never runs it.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  testing::QueueMainThread main_thread;
  media_proxy::Proxy proxy({cdn.origin, kReferer, "Veltrane-Desktop/0.1.0", {}}, main_thread);
  // Called once here, so the first timed run does not pay for creating the client.
  proxy.client();  // create the shared client outside the measurements

  std::printf("media proxy vs direct libcurl, same loopback CDN (a child process), same run\n");

  std::vector<double> proxy_first, direct_first, proxy_total, direct_total;
  double proxy_peak = 0, direct_peak = 0;
  // Each round runs the proxy and then the direct fetch, so both see the same CDN and system
  // state.
  for (int i = 0; i < kStreamRuns; ++i) {
    const StreamRun p = proxy_stream(proxy, main_thread);
    const StreamRun d = direct_stream(cdn.origin);
    if (p.bytes != kHugeSize || d.bytes != kHugeSize) {
      std::fprintf(stderr, "short transfer: proxy %zu, direct %zu bytes\n", p.bytes, d.bytes);
    }
    proxy_first.push_back(p.first_byte);
    direct_first.push_back(d.first_byte);
    proxy_total.push_back(p.total);
    direct_total.push_back(d.total);
    // Peaks are the maximum over all runs, not a median.
    proxy_peak = std::max(proxy_peak, p.peak_growth_mib);
    direct_peak = std::max(direct_peak, d.peak_growth_mib);
  }
  const double pf = median(proxy_first) * 1e3, df = median(direct_first) * 1e3;
  const double huge_mib = static_cast<double>(kHugeSize) / (1024 * 1024);
  std::printf(
      "  256 MiB open-ended range (median of %d): first byte proxy %.2f ms, direct %.2f ms, ratio %.2f (goal <= 1.5)\n",
      kStreamRuns, pf, df, pf / df);
  std::printf("    whole transfer: proxy %.0f MiB/s, direct %.0f MiB/s, throughput ratio %.2f\n",
              huge_mib / median(proxy_total), huge_mib / median(direct_total),
              median(direct_total) / median(proxy_total));
  std::printf("    peak memory growth while streaming: proxy %.1f MiB (goal <= 32), direct %.1f MiB\n", proxy_peak,
              direct_peak);

  // Alternating runs, so that neither side always finds the allocator warm.
  std::vector<double> proxy_times, direct_times;
  // Only the proxy runs fall between the reset and the VmHWM read, so the direct fetches do not
  // count towards this peak.
  long peak_growth = 0;
  for (int i = 0; i < 5; ++i) {
    reset_peak();
    const long rss_before = status_kib("VmRSS:");
    proxy_times.push_back(proxy_parallel(proxy, main_thread));
    peak_growth = std::max(peak_growth, status_kib("VmHWM:") - rss_before);
    direct_times.push_back(direct_parallel(cdn.origin));
  }
  // 64 answers of 2 MiB each give 128.
  const double megabytes = kParallel * static_cast<double>(kBigSize) / (1024 * 1024);
  const double proxy_rate = megabytes / median(proxy_times), direct_rate = megabytes / median(direct_times);
  // Uses only the first pair of runs; this equals direct_times[0] / proxy_times[0].
  const double first_ratio = (megabytes / proxy_times[0]) / (megabytes / direct_times[0]);
  std::printf(
      "  %d parallel GETs of 2 MB (median of 5): proxy %.0f MB/s, direct %.0f MB/s, throughput ratio %.2f (goal >= "
      "0.9; first run %.2f)\n",
      kParallel, proxy_rate, direct_rate, proxy_rate / direct_rate, first_ratio);
  std::printf("    peak memory growth during a proxy run: %.1f MiB for %.0f MiB of answers\n",
              static_cast<double>(peak_growth) / 1024, megabytes);

  std::vector<double> proxy_latency, direct_latency;
  // One easy handle is reused for all 500 direct requests, and the URL and headers are set again
  // on each pass.
  CURL* easy = curl_easy_init();
  std::string sink;
  curl_slist* headers = curl_slist_append(nullptr, (std::string("Referer: ") + kReferer).c_str());
  for (int i = 0; i < kSequential; ++i) {
    bool done = false;
    auto start = Clock::now();
    proxy.handle({"GET", "media://localhost/small", {}}, [&](media_proxy::Response) { done = true; });
    main_thread.run_until([&] { return done; });
    proxy_latency.push_back(seconds_since(start));

    // "/small" matches neither /huge nor /big, so the CDN answers with 100 bytes.
    std::string url = cdn.origin + "/small";
    start = Clock::now();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    sink.clear();
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl_easy_perform(easy);
    direct_latency.push_back(seconds_since(start));
  }
  curl_easy_cleanup(easy);
  curl_slist_free_all(headers);
  const double proxy_median = median(proxy_latency) * 1e3, direct_median = median(direct_latency) * 1e3;
  std::printf("  %d sequential small GETs: median proxy %.3f ms, direct %.3f ms, latency ratio %.2f\n", kSequential,
              proxy_median, direct_median, proxy_median / direct_median);
  // Called after every easy handle and header list has been freed.
  curl_global_cleanup();
  return 0;
}
