#include "http_client.h"

#include <curl/curl.h>

#include <strings.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>

namespace veltrane {

struct HttpClient::Transfer {
  HttpRequest request;
  std::function<void(HttpResult)> done;
  HttpResponse response;
  CURL* easy = nullptr;
  curl_slist* header_list = nullptr;

  ~Transfer() {
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (header_list != nullptr) curl_slist_free_all(header_list);
  }
};

namespace {

// libcurl must be set up once per process before any thread uses it.
struct CurlGlobal {
  CurlGlobal() {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl cannot start");
  }
};

void ensure_curl() { static const CurlGlobal global; }

constexpr unsigned long long kMaxReserve = 256ull * 1024 * 1024;

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<HttpResponse*>(user)->body.append(data, size * count);
  return size * count;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* response = static_cast<HttpResponse*>(user);
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  if (line.rfind("HTTP/", 0) == 0) {
    response->headers.clear();  // a new response (after a redirect or a 100 Continue)
  } else if (auto colon = line.find(':'); colon != std::string::npos && colon > 0) {
    std::string value = line.substr(colon + 1);
    auto start = value.find_first_not_of(" \t");
    value = start == std::string::npos ? std::string() : value.substr(start);
    std::string name = line.substr(0, colon);
    if (name.size() == 14 && strncasecmp(name.c_str(), "Content-Length", 14) == 0) {
      // Reserving the announced size up front spares a copy at each growth of the body.
      char* end = nullptr;
      unsigned long long length = std::strtoull(value.c_str(), &end, 10);
      if (end != value.c_str() && length <= kMaxReserve) response->body.reserve(static_cast<std::size_t>(length));
    }
    response->headers.emplace_back(std::move(name), value);
  }
  return size * count;
}

}  // namespace

HttpClient::HttpClient(std::string user_agent, long max_redirects)
    : user_agent_(std::move(user_agent)), max_redirects_(max_redirects) {
  ensure_curl();
  multi_ = curl_multi_init();
  if (multi_ == nullptr) throw std::runtime_error("libcurl cannot create a client");
  worker_ = std::thread([this] { run(); });
}

HttpClient::~HttpClient() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  worker_.join();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpClient::start(HttpRequest request, std::function<void(HttpResult)> done) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::move(request);
  transfer->done = std::move(done);
  {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      transfer->done(std::string("the HTTP client has shut down"));
      return;
    }
    queued_.push_back(std::move(transfer));
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::run() {
  auto* multi = static_cast<CURLM*>(multi_);
  std::map<CURL*, std::unique_ptr<Transfer>> running;

  for (;;) {
    std::deque<std::unique_ptr<Transfer>> incoming;
    bool stop = false;
    {
      std::lock_guard lock(mutex_);
      incoming.swap(queued_);
      stop = stopping_;
    }
    if (stop) {
      for (auto& t : incoming) t->done(std::string("the HTTP client has shut down"));
      for (auto& [easy, t] : running) {
        curl_multi_remove_handle(multi, easy);
        t->done(std::string("the HTTP client has shut down"));
      }
      return;
    }
    for (auto& t : incoming) {
      CURL* easy = curl_easy_init();
      if (easy == nullptr) {
        t->done(std::string("libcurl cannot create a transfer"));
        continue;
      }
      t->easy = easy;
      for (const auto& [name, value] : t->request.headers) {
        t->header_list = curl_slist_append(t->header_list, (name + ": " + value).c_str());
      }
      curl_easy_setopt(easy, CURLOPT_URL, t->request.url.c_str());
      curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
      curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
      curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
      curl_easy_setopt(easy, CURLOPT_MAXREDIRS, max_redirects_);
      curl_easy_setopt(easy, CURLOPT_USERAGENT, user_agent_.c_str());
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->header_list);
      curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
      if (t->request.method == "HEAD") curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t->response);
      curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
      curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t->response);
      curl_multi_add_handle(multi, easy);
      running[easy] = std::move(t);
    }

    int still_running = 0;
    curl_multi_perform(multi, &still_running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      auto it = running.find(easy);
      if (it == running.end()) continue;
      auto transfer = std::move(it->second);
      running.erase(it);
      curl_multi_remove_handle(multi, easy);
      if (message->data.result != CURLE_OK) {
        transfer->done(std::string(curl_easy_strerror(message->data.result)));
        continue;
      }
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &transfer->response.status);
      transfer->done(std::move(transfer->response));
    }
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
}

}  // namespace veltrane
