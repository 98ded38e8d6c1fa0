#include "http_client.h"

#include <curl/curl.h>
#include <netdb.h>
#include <strings.h>
#include <sys/socket.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "net_address.h"

namespace veltrane {

struct HttpClient::Transfer {
  HttpRequest request;
  std::function<void(HttpResult)> done;  // empty once a streamed body's head was handed on
  HttpResponse response;
  CURL* easy = nullptr;
  curl_slist* header_list = nullptr;
  curl_slist* pinned_addresses = nullptr;  // CURLOPT_RESOLVE for a checked redirect target
  long redirects = 0;
  std::optional<std::string> error;  // set when a redirect check refused the transfer
  std::optional<BodyWriter> writer;  // a streamed body
  bool paused = false;               // waiting for the reader of a streamed body to take more
  bool reader_gone = false;

  // libcurl's callbacks: a piece of the body, a line of a head.
  std::size_t body(const char* data, std::size_t size);
  std::size_t header(const char* data, std::size_t size);
  // The end of a head: decides, for the final response, whether its body is streamed.
  // False ends the transfer (with `error` set).
  bool head_ended();
  // Ends the transfer with an error, however far it got.
  void fail(const std::string& text) {
    if (writer) return writer->fail();
    done(text);
  }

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
// What a streamed body's channel holds that its reader has not taken yet (the system doubles it).
constexpr int kChannelBuffer = 512 * 1024;

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool has_header(const HeaderList& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return same_name(h.first, name); });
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

std::optional<std::uint64_t> declared_length(const HeaderList& headers) {
  if (has_header(headers, "Transfer-Encoding")) return std::nullopt;
  for (const auto& [name, value] : headers) {
    if (!same_name(name, "Content-Length")) continue;
    std::uint64_t length = 0;
    const char* end = value.data() + value.size();
    auto [stop, error] = std::from_chars(value.data(), end, length);
    if (error != std::errc() || stop != end || value.empty()) return std::nullopt;
    return length;
  }
  return std::nullopt;
}

std::size_t HttpClient::Transfer::body(const char* data, std::size_t size) {
  if (!writer) {
    response.body.append(data, size);
    return size;
  }
  switch (writer->write(std::string_view(data, size))) {
    case BodyWriter::Result::Taken:
      return size;
    case BodyWriter::Result::Full:
      paused = true;  // the worker polls the channel and resumes when it drains
      return CURL_WRITEFUNC_PAUSE;
    case BodyWriter::Result::ReaderGone:
      break;
  }
  reader_gone = true;
  return 0;  // ends the transfer
}

std::size_t HttpClient::Transfer::header(const char* data, std::size_t size) {
  if (writer) return size;  // trailers of a streamed body: its head is gone already
  std::string line(data, size);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  if (line.empty()) return head_ended() ? size : 0;
  if (line.rfind("HTTP/", 0) == 0) {
    response.headers.clear();  // a new response (after a 100 Continue, say)
  } else if (auto colon = line.find(':'); colon != std::string::npos && colon > 0) {
    std::string value = line.substr(colon + 1);
    auto start = value.find_first_not_of(" \t");
    value = start == std::string::npos ? std::string() : value.substr(start);
    response.headers.emplace_back(line.substr(0, colon), std::move(value));
  }
  return size;
}

bool HttpClient::Transfer::head_ended() {
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200) return true;  // an interim response; the final one follows
  if (is_redirect(status) && has_header(response.headers, "Location")) return true;  // followed by hand
  response.status = status;
  const auto length = declared_length(response.headers);
  if (!request.stream_if || !request.stream_if(response)) {
    // Reserving the announced size up front spares a copy at each growth of the body.
    if (length && *length <= kMaxReserve) response.body.reserve(static_cast<std::size_t>(*length));
    return true;
  }
  BodyChannel channel;
  try {
    channel = make_body_channel(kChannelBuffer);
  } catch (const std::system_error& e) {
    error = e.what();
    return false;
  }
  writer.emplace(std::move(channel.writer));
  response.stream = std::make_shared<BodyReader>(std::move(channel.reader), length);
  std::exchange(done, {})(std::move(response));
  return true;
}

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
  // Larger pieces than the default 16 KiB: a streamed body crosses its channel in fewer writes.
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 128L * 1024);
  if (t->pinned_addresses != nullptr) curl_easy_setopt(easy, CURLOPT_RESOLVE, t->pinned_addresses);
  if (t->request.method == "HEAD") curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  using Callback = std::size_t (*)(char*, std::size_t, std::size_t, void*);
  Callback on_body = [](char* data, std::size_t size, std::size_t count, void* user) {
    return static_cast<Transfer*>(user)->body(data, size * count);
  };
  Callback on_header = [](char* data, std::size_t size, std::size_t count, void* user) {
    return static_cast<Transfer*>(user)->header(data, size * count);
  };
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
  curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
}

void HttpClient::finish(std::unique_ptr<Transfer> t, int result) {
  if (t->writer) return end_stream(std::move(t), result);
  if (result != CURLE_OK) {
    return t->done(t->error.value_or(curl_easy_strerror(static_cast<CURLcode>(result))));
  }
  curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->response.status);
  char* location = nullptr;
  curl_easy_getinfo(t->easy, CURLINFO_REDIRECT_URL, &location);
  if (!is_redirect(t->response.status) || location == nullptr) return t->done(std::move(t->response));
  if (t->redirects >= max_redirects_) {
    return t->done("Number of redirects hit maximum amount (" + std::to_string(max_redirects_) + ")");
  }
  redirect(std::move(t), location);
}

void HttpClient::end_stream(std::unique_ptr<Transfer> t, int result) {
  if (result == CURLE_OK && t->writer->has_pending()) {
    t->release_handle();
    draining_.push_back(std::move(t));
    return;
  }
  if (result == CURLE_OK) return t->writer->finish();
  if (!t->reader_gone && t->request.stream_failed) {
    t->request.stream_failed(curl_easy_strerror(static_cast<CURLcode>(result)));
  }
  t->writer->fail();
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
  // Writing to a streamed body's channel never raises SIGPIPE (MSG_NOSIGNAL), and libcurl's
  // own sockets do not either; blocking it here keeps any stray one away from this thread.
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);

  auto* multi = static_cast<CURLM*>(multi_);
  std::map<CURL*, std::unique_ptr<Transfer>> running;
  std::vector<curl_waitfd> waits;  // channels of streamed bodies that wait for their reader
  std::vector<Transfer*> waiting;  // the transfer of each entry of `waits`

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
        t->fail("the HTTP client has shut down");
      }
      for (auto& t : draining_) t->writer->fail();  // its tail never reaches the reader
      draining_.clear();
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

    // Channels that the reader drained (or closed) since the last poll: hand on what waited,
    // then let the transfer go on; a closed channel makes the next write end the transfer.
    for (std::size_t i = 0; i < waits.size(); ++i) {
      if (waits[i].revents == 0) continue;
      Transfer* t = waiting[i];
      const auto flushed = t->writer->flush();
      if (flushed == BodyWriter::Result::Full) continue;
      if (t->easy == nullptr) {  // draining: the CDN's part is over
        if (flushed == BodyWriter::Result::Taken) t->writer->finish();
        std::erase_if(draining_, [t](const std::unique_ptr<Transfer>& d) { return d.get() == t; });
        continue;
      }
      if (flushed == BodyWriter::Result::ReaderGone) t->reader_gone = true;
      t->paused = false;
      curl_easy_pause(t->easy, CURLPAUSE_CONT);  // may deliver the held data at once
    }
    waits.clear();
    waiting.clear();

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
    auto wait_for = [&](Transfer* t) {
      waits.push_back(curl_waitfd{t->writer->fd(), CURL_WAIT_POLLOUT, 0});
      waiting.push_back(t);
    };
    for (auto& [easy, t] : running) {
      if (t->paused) wait_for(t.get());
    }
    for (auto& t : draining_) wait_for(t.get());
    curl_multi_poll(multi, waits.data(), static_cast<unsigned>(waits.size()), 1000, nullptr);
  }
}

}  // namespace veltrane
