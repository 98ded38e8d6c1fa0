#include "http_client.h"

#include <curl/curl.h>
#include <netdb.h>
#include <strings.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "net_address.h"

namespace veltrane {

struct HttpClient::Transfer {
  HttpRequest request;
  std::function<void(HttpResult)> done;
  HttpResponse response;
  CURL* easy = nullptr;
  curl_slist* header_list = nullptr;
  curl_slist* pinned_addresses = nullptr;  // CURLOPT_RESOLVE for a checked redirect target
  long redirects = 0;
  std::optional<std::string> error;  // set when a redirect check refused the transfer

  void release_handle() {
    if (easy != nullptr) curl_easy_cleanup(easy);
    easy = nullptr;
    if (header_list != nullptr) curl_slist_free_all(header_list);
    header_list = nullptr;
  }
  void unpin() {
    if (pinned_addresses != nullptr) curl_slist_free_all(pinned_addresses);
    pinned_addresses = nullptr;
  }
  ~Transfer() {
    release_handle();
    unpin();
  }
};

struct HttpClient::Resolver {
  std::atomic<bool> finished{false};
  std::thread thread;
};

void HttpClient::reap_resolvers(bool all) {
  std::erase_if(resolvers_, [all](const std::unique_ptr<Resolver>& r) {
    if (!all && !r->finished) return false;
    r->thread.join();
    return true;
  });
}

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
    response->headers.clear();  // a new response (after a 100 Continue, say)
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

bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct HostAndPort {
  std::string host;  // without brackets
  std::string port;
};

std::optional<HostAndPort> host_and_port(const std::string& url) {
  CURLU* parsed = curl_url();
  if (parsed == nullptr) return std::nullopt;
  std::optional<HostAndPort> out;
  char* host = nullptr;
  char* port = nullptr;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
    std::string h = host;
    if (h.size() > 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
    out = HostAndPort{h, port};
  }
  curl_free(host);
  curl_free(port);
  curl_url_cleanup(parsed);
  return out;
}

struct AddrInfoDeleter {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

// Looks the redirect target up and checks every address it has. On success returns the
// CURLOPT_RESOLVE entry that pins the transfer to the checked addresses (empty for an IP
// literal, which needs no look-up); otherwise the refusal.
std::variant<std::string, std::string> check_target_addresses(const std::string& url) {
  using Result = std::variant<std::string, std::string>;
  auto target = host_and_port(url);
  if (!target) return Result(std::in_place_index<1>, "the redirect target is not a valid URL");
  if (auto literal = is_public_address_text(target->host)) {
    if (!*literal) return Result(std::in_place_index<1>, target->host + " is not a public address");
    return Result(std::in_place_index<0>, std::string());
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(target->host.c_str(), target->port.c_str(), &hints, &found) != 0 || found == nullptr) {
    return Result(std::in_place_index<1>, "could not resolve the redirect target " + target->host);
  }
  std::unique_ptr<addrinfo, AddrInfoDeleter> list(found);
  std::string addresses;
  for (const addrinfo* a = list.get(); a != nullptr; a = a->ai_next) {
    if (a->ai_addr == nullptr || !is_public_address(*a->ai_addr)) {
      return Result(std::in_place_index<1>, target->host + " has an address that is not public");
    }
    char text[NI_MAXHOST];
    if (getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) continue;
    const bool v6 = a->ai_family == AF_INET6;
    if (!addresses.empty()) addresses += ",";
    addresses += v6 ? "[" + std::string(text) + "]" : std::string(text);
  }
  return Result(std::in_place_index<0>, target->host + ":" + target->port + ":" + addresses);
}

}  // namespace

HttpClient::HttpClient(std::string user_agent, RedirectPolicy redirects, long max_redirects)
    : user_agent_(std::move(user_agent)), redirects_(std::move(redirects)), max_redirects_(max_redirects) {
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
  reap_resolvers(true);
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpClient::start(HttpRequest request, std::function<void(HttpResult)> done) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::move(request);
  transfer->done = std::move(done);
  requeue(std::move(transfer));
}

void HttpClient::requeue(std::unique_ptr<Transfer> transfer) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      queued_.push_back(std::move(transfer));
      transfer = nullptr;
    }
  }
  if (transfer) return transfer->done(std::string("the HTTP client has shut down"));
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::begin(std::unique_ptr<Transfer>& t) {
  CURL* easy = curl_easy_init();
  if (easy == nullptr) {
    t->done(std::string("libcurl cannot create a transfer"));
    t.reset();
    return;
  }
  t->easy = easy;
  for (const auto& [name, value] : t->request.headers) {
    t->header_list = curl_slist_append(t->header_list, (name + ": " + value).c_str());
  }
  curl_easy_setopt(easy, CURLOPT_URL, t->request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);  // followed by hand, through the policy
  curl_easy_setopt(easy, CURLOPT_USERAGENT, user_agent_.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->header_list);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  if (t->pinned_addresses != nullptr) curl_easy_setopt(easy, CURLOPT_RESOLVE, t->pinned_addresses);
  if (t->request.method == "HEAD") curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t->response);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t->response);
  curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
}

void HttpClient::finish(std::unique_ptr<Transfer> t, int result) {
  if (result != CURLE_OK) return t->done(std::string(curl_easy_strerror(static_cast<CURLcode>(result))));
  curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->response.status);
  char* location = nullptr;
  curl_easy_getinfo(t->easy, CURLINFO_REDIRECT_URL, &location);
  if (!is_redirect(t->response.status) || location == nullptr) return t->done(std::move(t->response));
  if (t->redirects >= max_redirects_) {
    return t->done("Number of redirects hit maximum amount (" + std::to_string(max_redirects_) + ")");
  }
  redirect(std::move(t), location);
}

void HttpClient::redirect(std::unique_ptr<Transfer> t, const std::string& to) {
  RedirectVerdict verdict = redirects_ ? redirects_(t->request.url, to) : RedirectVerdict{};
  if (verdict.kind == RedirectVerdict::Kind::Refuse) return t->done("redirect refused: " + verdict.reason);
  t->release_handle();
  t->unpin();
  t->response = HttpResponse{};
  t->request.url = to;
  ++t->redirects;
  if (verdict.kind == RedirectVerdict::Kind::Follow) {
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(t));
    return;
  }
  // A host-name look-up can take long: it runs on a thread of its own, never on the worker.
  auto& resolver = resolvers_.emplace_back(std::make_unique<Resolver>());
  resolver->thread = std::thread([this, &finished = resolver->finished, transfer = std::move(t)]() mutable {
    auto checked = check_target_addresses(transfer->request.url);
    if (auto* refusal = std::get_if<1>(&checked)) {
      transfer->error = "redirect refused: " + *refusal;
    } else if (const std::string& pin = std::get<0>(checked); !pin.empty()) {
      transfer->pinned_addresses = curl_slist_append(nullptr, pin.c_str());
    }
    requeue(std::move(transfer));
    finished = true;
  });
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
    reap_resolvers(false);
    if (stop) {
      for (auto& t : incoming) t->done(std::string("the HTTP client has shut down"));
      for (auto& [easy, t] : running) {
        curl_multi_remove_handle(multi, easy);
        t->done(std::string("the HTTP client has shut down"));
      }
      return;
    }
    for (auto& t : incoming) {
      if (t->error) {
        t->done(*t->error);
        continue;
      }
      begin(t);
      if (t) {
        CURL* easy = t->easy;
        running[easy] = std::move(t);
      }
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
      finish(std::move(transfer), message->data.result);
    }
    {
      std::lock_guard lock(mutex_);
      if (!queued_.empty()) continue;  // a redirect to follow at once
    }
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
}

}  // namespace veltrane
