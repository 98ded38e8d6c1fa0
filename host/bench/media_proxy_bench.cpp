// The media proxy against a direct libcurl fetch from the same loopback CDN, in one run:
// 64 parallel GETs of 2 MB (throughput), 500 sequential small GETs (median latency), and the
// peak memory growth of the process during the proxy's parallel run.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "media_proxy.h"
#include "support/loopback_http.h"
#include "support/queue_main_thread.h"

using namespace veltrane;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kParallel = 64;
constexpr std::size_t kBigSize = 2 * 1024 * 1024;
constexpr int kSequential = 500;
const char* kReferer = "https://app.veltrane.vn/";

long status_kib(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  }
  return 0;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double proxy_parallel(media_proxy::Proxy& proxy, testing::QueueMainThread& main) {
  int answered = 0;
  const auto start = Clock::now();
  for (int i = 0; i < kParallel; ++i) {
    proxy.handle({"GET", "media://localhost/big?n=" + std::to_string(i), {}}, [&](media_proxy::Response r) {
      if (r.body.size() != kBigSize) std::fprintf(stderr, "short answer: %zu\n", r.body.size());
      ++answered;
    });
  }
  main.run_until([&] { return answered == kParallel; }, std::chrono::seconds(120));
  return seconds_since(start);
}

// The baseline keeps each body in memory too, as the proxy must.
std::size_t collect(char* data, std::size_t size, std::size_t n, void* body) {
  static_cast<std::string*>(body)->append(data, size * n);
  return size * n;
}

double direct_parallel(const std::string& origin) {
  CURLM* multi = curl_multi_init();
  std::vector<CURL*> handles;
  std::vector<std::string> received(kParallel);
  for (auto& body : received) body.reserve(kBigSize);
  curl_slist* headers = curl_slist_append(nullptr, (std::string("Referer: ") + kReferer).c_str());
  const auto start = Clock::now();
  for (int i = 0; i < kParallel; ++i) {
    CURL* easy = curl_easy_init();
    std::string url = origin + "/big?n=" + std::to_string(i);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Veltrane-Desktop/0.1.0");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received[static_cast<std::size_t>(i)]);
    curl_multi_add_handle(multi, easy);
    handles.push_back(easy);
  }
  int running = 1;
  while (running > 0) {
    curl_multi_perform(multi, &running);
    if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  const double elapsed = seconds_since(start);
  for (CURL* easy : handles) {
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
  }
  curl_slist_free_all(headers);
  curl_multi_cleanup(multi);
  return elapsed;
}

double median(std::vector<double> xs) {
  std::sort(xs.begin(), xs.end());
  return xs[xs.size() / 2];
}

}  // namespace

int main() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const std::string big(kBigSize, 'x');
  const std::string small(100, 's');
  testing::LoopbackHttpServer cdn([&](const testing::ReceivedRequest& request) {
    bool is_big = request.target.rfind("/big", 0) == 0;
    return testing::http_answer(200, {{"Content-Type", "video/mp2t"}}, is_big ? big : small);
  });
  testing::QueueMainThread main_thread;
  media_proxy::Proxy proxy({cdn.origin(), kReferer, "Veltrane-Desktop/0.1.0", {}}, main_thread);
  proxy.client();  // create the shared client outside the measurements

  const long rss_before = status_kib("VmRSS:");
  const double proxy_time = proxy_parallel(proxy, main_thread);
  const long peak_growth = status_kib("VmHWM:") - rss_before;
  const double direct_time = direct_parallel(cdn.origin());
  const double megabytes = kParallel * static_cast<double>(kBigSize) / (1024 * 1024);

  std::vector<double> proxy_latency, direct_latency;
  CURL* easy = curl_easy_init();
  std::string sink;
  curl_slist* headers = curl_slist_append(nullptr, (std::string("Referer: ") + kReferer).c_str());
  for (int i = 0; i < kSequential; ++i) {
    bool done = false;
    auto start = Clock::now();
    proxy.handle({"GET", "media://localhost/small", {}}, [&](media_proxy::Response) { done = true; });
    main_thread.run_until([&] { return done; });
    proxy_latency.push_back(seconds_since(start));

    std::string url = cdn.origin() + "/small";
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

  const double proxy_rate = megabytes / proxy_time, direct_rate = megabytes / direct_time;
  const double proxy_median = median(proxy_latency) * 1e3, direct_median = median(direct_latency) * 1e3;
  std::printf("media proxy vs direct libcurl, same loopback CDN, same run\n");
  std::printf("  %d parallel GETs of 2 MB: proxy %.0f MB/s, direct %.0f MB/s, throughput ratio %.2f\n", kParallel,
              proxy_rate, direct_rate, proxy_rate / direct_rate);
  std::printf("  %d sequential small GETs: median proxy %.3f ms, direct %.3f ms, latency ratio %.2f\n", kSequential,
              proxy_median, direct_median, proxy_median / direct_median);
  std::printf("  peak memory growth during the parallel run: %.1f MiB for %.0f MiB of answers (ratio %.2f)\n",
              static_cast<double>(peak_growth) / 1024, megabytes, static_cast<double>(peak_growth) / 1024 / megabytes);
  curl_global_cleanup();
  return 0;
}
