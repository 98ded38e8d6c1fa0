/*
 * Tests the media Proxy against a loopback HTTP server that answers like the CDN. A Proxy is built
 * from the CDN origin, Referer, User-Agent, a warning sink and a development flag; handle()
 * answers each request through a callback posted to a QueueMainThread, which the test runs until
 * the answer arrives. The suites cover preflight and refusals, which headers pass, transport
 * failures becoming 502, crafted paths and redirects kept on the CDN, the loopback listener form
 * of the same requests, and when a body is streamed through a channel instead of returned whole.
 */
#include "media_proxy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "support/loopback_http.h"
#include "support/queue_main_thread.h"
#include "support/read_body.h"

namespace veltrane::media_proxy {
namespace {

using testing::http_answer;
using testing::LoopbackHttpServer;
using testing::QueueMainThread;
using testing::ReceivedRequest;

constexpr const char* kReferer = "https://app.veltrane.vn/";
constexpr const char* kUserAgent = "Veltrane-Desktop/0.1.0";

// Returns the first header whose name matches exactly, case included, or the marker <absent> so a
// missing header shows in the failure message.
std::string header(const Response& r, std::string_view name) {
  for (const auto& [k, v] : r.headers) {
    if (k == name) return v;
  }
  return "<absent>";
}

// The CDN stand-in: files by path, checks the Referer and User-Agent like the real CDN.
std::string cdn_answer(const ReceivedRequest& request) {
  // Request header names are looked up in lower case; without the exact Referer and agent the
  // answer is 403, which tells the tests the proxy did not send both.
  if (request.headers.count("referer") == 0 || request.headers.at("referer") != kReferer ||
      request.headers.at("user-agent") != kUserAgent) {
    return http_answer(403, {{"Content-Type", "text/plain"}}, "referer or agent refused");
  }
  const bool head = request.method == "HEAD";
  const std::string& target = request.target;
  // rfind at position 0 is a prefix test, so the playlist path still matches with a query after
  // it.
  if (target.rfind("/v/1/playlist.m3u8", 0) == 0 || target.rfind("/a.mp4", 0) == 0) {
    // /a.mp4 gives 4096 bytes, enough for the 1024-byte range; the playlist gives the eight-byte
    // #EXTM3U line, which is why the header test expects Content-Length 8.
    std::string body = target.rfind("/a.mp4", 0) == 0 ? std::string(4096, 'm') : "#EXTM3U\n";
    if (auto range = request.headers.find("range"); range != request.headers.end()) {
      EXPECT_EQ(range->second, "bytes=0-1023");
      return http_answer(
          206, {{"Content-Type", "video/mp4"}, {"Content-Range", "bytes 0-1023/4096"}, {"Accept-Ranges", "bytes"}},
          body.substr(0, 1024), head);
    }
    // The full answer mixes headers the proxy passes on with ones it must drop, such as
    // Set-Cookie, Vary and X-Internal, so the header test can check the filtering and order.
    return http_answer(200,
                       {{"Set-Cookie", "session=1"},
                        {"Last-Modified", "Tue, 15 Dec 2026 01:00:00 GMT"},
                        {"Content-Type", "application/vnd.apple.mpegurl"},
                        {"Vary", "Origin"},
                        {"ETag", "\"abc\""},
                        {"Cache-Control", "max-age=60"},
                        {"Accept-Ranges", "bytes"},
                        {"X-Internal", "secret"}},
                       body, head);
  }
  // Redirects to itself without end, so the fetch ends as a transport failure.
  if (target == "/loop") return http_answer(302, {{"Location", "/loop"}}, "");
  if (target == "/broken.ts") {
    // Promises 100000 bytes but sends five and closes, so the body breaks off mid-transfer.
    return "HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nContent-Length: 100000\r\nConnection: close\r\n\r\nshort";
  }
  return http_answer(404, {{"Content-Type", "text/plain"}}, "no such file", head);
}

class MediaProxyTest : public ::testing::Test {
 protected:
  // cdn_ and main_ are declared before proxy_, so the origin and the main thread exist when the
  // proxy is built; the warning lambda captures warnings_, also declared earlier.
  MediaProxyTest()
      : cdn_(cdn_answer),
        proxy_({cdn_.origin(), kReferer, kUserAgent, [this](std::string_view w) { warnings_.emplace_back(w); },
                /*development=*/true},
               main_) {}

  // Sends one request and runs the queued main thread until the callback fires; the answer must
  // arrive exactly once, and none at all becomes status 0.
  Response fetch(const std::string& method, const std::string& uri, std::optional<std::string> range = {}) {
    std::optional<Response> answer;
    int calls = 0;
    proxy_.handle({method, uri, std::move(range)}, [&](Response r) {
      ++calls;
      answer = std::move(r);
    });
    EXPECT_TRUE(main_.run_until([&] { return answer.has_value(); })) << "no answer for " << uri;
    EXPECT_EQ(calls, 1);
    return answer.value_or(Response{0, {}, {}, {}});
  }

  LoopbackHttpServer cdn_;
  QueueMainThread main_;
  std::vector<std::string> warnings_;
  Proxy proxy_;
};

TEST_F(MediaProxyTest, PreflightIsAnsweredAtOnceWhateverThePath) {
  for (const char* uri : {"media://localhost/anything", "media://localhost/", "media://localhost"}) {
    Response r = fetch("OPTIONS", uri);
    EXPECT_EQ(r.status, 204);
    // Preflight ignores the path and never touches the network, as the zero request count shows.
    EXPECT_EQ(r.headers, (HeaderList{{"Access-Control-Allow-Origin", "*"},
                                     {"Access-Control-Allow-Methods", "GET, HEAD, OPTIONS"},
                                     {"Access-Control-Allow-Headers", "Range"},
                                     {"Access-Control-Max-Age", "86400"}}));
    EXPECT_TRUE(r.body.empty());
  }
  EXPECT_EQ(cdn_.request_count(), 0u);
}

TEST_F(MediaProxyTest, RefusedRequestsAreShortTextsWithoutNetwork) {
  struct Case {
    const char* method;
    const char* uri;
    int status;
    const char* message;
  };
  for (const Case& c : {Case{"POST", "media://localhost/a.mp4", 405, "media: GET only"},
                        Case{"PUT", "media://localhost/a.mp4", 405, "media: GET only"},
                        Case{"PROPFIND", "media://localhost/a.mp4", 405, "media: GET only"},
                        Case{"GET", "media://localhost/", 403, "media: no file path"},
                        Case{"GET", "media://localhost", 403, "media: no file path"},
                        Case{"HEAD", "media://localhost/", 403, "media: no file path"}}) {
    Response r = fetch(c.method, c.uri);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.uri;
    EXPECT_EQ(r.body, c.message);
    // A refusal carries only a text content type and the CORS header.
    EXPECT_EQ(r.headers,
              (HeaderList{{"Content-Type", "text/plain; charset=utf-8"}, {"Access-Control-Allow-Origin", "*"}}));
  }
  EXPECT_EQ(cdn_.request_count(), 0u);
}

TEST_F(MediaProxyTest, FetchesTheSamePathAndQueryWithRefererAndUserAgent) {
  Response r = fetch("GET", "media://localhost/v/1/playlist.m3u8?v=2");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "#EXTM3U\n");
  // Only the listed headers, in the listed order, then the length of the body sent.
  EXPECT_EQ(r.headers, (HeaderList{{"Access-Control-Allow-Origin", "*"},
                                   {"Access-Control-Expose-Headers", "Content-Length, Content-Range, Accept-Ranges"},
                                   {"Content-Type", "application/vnd.apple.mpegurl"},
                                   {"Accept-Ranges", "bytes"},
                                   {"Cache-Control", "max-age=60"},
                                   {"ETag", "\"abc\""},
                                   {"Last-Modified", "Tue, 15 Dec 2026 01:00:00 GMT"},
                                   {"Content-Length", "8"}}));
  // The CDN receives path and query unchanged, with the configured Referer and agent and no Cookie
  // header.
  auto seen = cdn_.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].target, "/v/1/playlist.m3u8?v=2");
  EXPECT_EQ(seen[0].headers.at("referer"), kReferer);
  EXPECT_EQ(seen[0].headers.at("user-agent"), kUserAgent);
  EXPECT_EQ(seen[0].headers.count("cookie"), 0u);
}

TEST_F(MediaProxyTest, AnEmptyQueryIsCarriedOver) {
  EXPECT_EQ(fetch("GET", "media://localhost/a.mp4?").status, 200);
  EXPECT_EQ(fetch("GET", "http://media.localhost/a.mp4").status, 200) << "the Windows form maps alike";
  auto seen = cdn_.requests();
  ASSERT_EQ(seen.size(), 2u);
  // A bare ? is kept in the target, while a URI without one sends no query at all.
  EXPECT_EQ(seen[0].target, "/a.mp4?");
  EXPECT_EQ(seen[1].target, "/a.mp4");
}

TEST_F(MediaProxyTest, RangeIsPassedOnAndPartialAnswersKeepTheirRange) {
  Response r = fetch("GET", "media://localhost/a.mp4", "bytes=0-1023");
  EXPECT_EQ(r.status, 206);
  EXPECT_EQ(header(r, "Content-Range"), "bytes 0-1023/4096");
  EXPECT_EQ(header(r, "Content-Length"), "1024");
  EXPECT_EQ(r.body.size(), 1024u);
}

TEST_F(MediaProxyTest, HeadKeepsStatusAndHeadersWithAnEmptyBody) {
  Response r = fetch("HEAD", "media://localhost/a.mp4");
  EXPECT_EQ(r.status, 200);
  EXPECT_TRUE(r.body.empty());
  // For HEAD the reported length is the zero bytes actually sent, while other headers such as ETag
  // pass through.
  EXPECT_EQ(header(r, "Content-Length"), "0");
  EXPECT_EQ(header(r, "ETag"), "\"abc\"");
  EXPECT_EQ(cdn_.requests().at(0).method, "HEAD");
}

TEST_F(MediaProxyTest, CdnErrorsArePassedOnWithTheirBody) {
  Response r = fetch("GET", "media://localhost/missing.ts");
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.body, "no such file");
  EXPECT_EQ(header(r, "Access-Control-Allow-Origin"), "*");
  // An HTTP error status is still an answer, so it is passed on with its body and no warning.
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(MediaProxyTest, TransportFailuresBecome502AfterAWarning) {
  for (const char* uri : {"media://localhost/loop", "media://localhost/broken.ts"}) {
    warnings_.clear();
    Response r = fetch("GET", uri);
    EXPECT_EQ(r.status, 502) << uri;
    EXPECT_EQ(r.body, "media: the CDN could not be reached");
    EXPECT_EQ(header(r, "Content-Type"), "text/plain; charset=utf-8");
    ASSERT_EQ(warnings_.size(), 1u) << uri;
    // Each failure gives exactly one warning starting with the media proxy: prefix.
    EXPECT_EQ(warnings_[0].rfind("media proxy: ", 0), 0u) << warnings_[0];
  }
}

TEST(MediaProxy, AnUnreachableCdnGives502) {
  // A server is started and then destroyed to get a port that nothing listens on.
  int closed_port = 0;
  {
    LoopbackHttpServer gone([](const ReceivedRequest&) { return std::string(); });
    closed_port = gone.port();
  }
  QueueMainThread main;
  std::vector<std::string> warnings;
  Proxy proxy({"http://127.0.0.1:" + std::to_string(closed_port), kReferer, kUserAgent,
               [&](std::string_view w) { warnings.emplace_back(w); }},
              main);
  std::optional<Response> answer;
  proxy.handle({"GET", "media://localhost/a.mp4", {}}, [&](Response r) { answer = std::move(r); });
  ASSERT_TRUE(main.run_until([&] { return answer.has_value(); }));
  EXPECT_EQ(answer->status, 502);
  EXPECT_EQ(answer->body, "media: the CDN could not be reached");
  EXPECT_EQ(warnings.size(), 1u);
}

TEST(MediaProxy, ConcurrentFirstRequestsCreateOneClient) {
  QueueMainThread main;
  std::atomic<int> created{0};
  // The third constructor argument is a client factory; it counts calls and sleeps so the 16
  // threads ask for the client while the first one is still being made.
  Proxy proxy({"https://cdn.veltrane.vn", kReferer, kUserAgent, {}}, main, [&](const std::string& agent) {
    ++created;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // widen the race
    return std::make_unique<HttpClient>(agent);
  });
  std::vector<std::thread> threads;
  std::vector<HttpClient*> seen(16);
  for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = &proxy.client(); });
  for (auto& t : threads) t.join();
  // One creation and one shared address show client() builds the client once under concurrent
  // first use.
  EXPECT_EQ(created.load(), 1);
  for (HttpClient* c : seen) EXPECT_EQ(c, seen[0]);
}

TEST_F(MediaProxyTest, ManyParallelRequestsShareTheClient) {
  std::vector<std::optional<Response>> answers(24);
  for (std::size_t i = 0; i < answers.size(); ++i) {
    // All 24 requests are started before the main thread runs, so they are in flight together;
    // distinct queries keep each one a separate CDN request.
    proxy_.handle({"GET", "media://localhost/v/1/playlist.m3u8?n=" + std::to_string(i), {}},
                  [&answers, i](Response r) { answers[i] = std::move(r); });
  }
  ASSERT_TRUE(main_.run_until(
      [&] { return std::all_of(answers.begin(), answers.end(), [](const auto& a) { return a.has_value(); }); }));
  for (const auto& a : answers) EXPECT_EQ(a->status, 200);
  EXPECT_EQ(cdn_.request_count(), answers.size());
}

// Crafted request paths: none may make the host contact anything but the CDN.
TEST(MediaProxyPaths, CraftedPathsNeverLeaveTheCdn) {
  LoopbackHttpServer cdn(cdn_answer);
  const std::string origin = cdn.origin();
  struct Case {
    std::string uri;
    bool refused;
  };
  // Cases marked false must still map to a URL on the CDN origin, with the crafted text only in
  // the path; those marked true, holding control characters, a path of 9000 bytes, userinfo or no
  // URL at all, are refused outright.
  const std::vector<Case> cases = {
      {"media://localhost//evil.example/x.ts", false},    // stays a path on the CDN
      {"media://localhost/@evil.example/x.ts", false},    // no userinfo: the authority is fixed
      {"media://localhost/%2F%2Fevil.example/x", false},  // encoded slashes stay in the path
      {"media://localhost/..%2F..%2Fetc/passwd", false},  // encoded dots stay in the path
      {"media://localhost/a/../../../x.ts", false},       // dot segments collapse on the CDN
      {"media://localhost/\\\\evil.example\\x", false},   // backslashes are path bytes
      {"media://localhost/a.ts?u=https://evil.example", false},
      {"media://localhost/a\r\nHost: evil.example", true},  // header injection
      {"media://localhost/a\t.ts", true},
      {"media://localhost/" + std::string(9000, 'a'), true},  // very long
      {"media://localhost/x#frag@evil.example", false},
      {"media://user@evil.example/a.ts", true},  // userinfo in the scheme URI
      {"not a url", true},
  };
  for (const Case& c : cases) {
    auto url = cdn_url_for(origin, c.uri);
    EXPECT_EQ(!url.has_value(), c.refused) << c.uri;
    if (url) {
      // The URL must begin with the origin followed by a slash, so no other authority can follow
      // the CDN's.
      EXPECT_EQ(url->rfind(origin + "/", 0), 0u) << *url;
    }
  }

  // And end to end: a host that counts visits receives none.
  LoopbackHttpServer evil([](const ReceivedRequest&) { return http_answer(200, {}, "evil"); });
  QueueMainThread main;
  Proxy proxy({origin, kReferer, kUserAgent, {}}, main);
  const std::string evil_host = "127.0.0.1:" + std::to_string(evil.port());
  // The same crafted forms aimed at a live local server: any request that left the CDN would show
  // in that server's count.
  const std::vector<std::string> attacks = {
      "media://localhost//" + evil_host + "/x", "media://localhost/@" + evil_host + "/x",
      "media://localhost/%2F%2F" + evil_host + "/x", "media://localhost/" + evil_host + "/x",
      "media://localhost/..//" + evil_host + "/x"};
  std::size_t answered = 0;
  for (const auto& uri : attacks) proxy.handle({"GET", uri, {}}, [&](Response) { ++answered; });
  ASSERT_TRUE(main.run_until([&] { return answered == attacks.size(); }));
  EXPECT_EQ(evil.request_count(), 0u);
}

// Redirects of the CDN: only to https, never into this machine or its network. A development
// CDN on this machine may redirect within its own origin.
class MediaProxyRedirects : public ::testing::Test {
 protected:
  // target_ is built before cdn_, whose answers point their Location headers at target_'s port.
  MediaProxyRedirects()
      : target_([](const ReceivedRequest&) { return http_answer(200, {}, "reached"); }),
        cdn_([this](const ReceivedRequest& r) { return redirect_for(r.target); }) {}

  std::string redirect_for(const std::string& path) {
    const std::string port = std::to_string(target_.port());
    // Every redirect but /within-origin leaves the CDN origin: plain http to another port, https
    // to loopback by address, by name and by IPv4-mapped IPv6 address, and plain http to another
    // host.
    const std::map<std::string, std::string> locations = {
        {"/to-other-port", "http://127.0.0.1:" + port + "/x"},
        {"/to-https-loopback", "https://127.0.0.1:" + port + "/x"},
        {"/to-https-localhost", "https://localhost:" + port + "/x"},
        {"/to-https-mapped", "https://[::ffff:127.0.0.1]:" + port + "/x"},
        {"/to-plain-http", "http://cdn-mirror.example/x"},
        {"/within-origin", "/final.ts"},
    };
    if (auto it = locations.find(path); it != locations.end()) return http_answer(302, {{"Location", it->second}}, "");
    return http_answer(200, {{"Content-Type", "video/mp2t"}}, "segment");
  }

  // A fresh Proxy and main thread per call let each fetch choose the development flag.
  Response fetch(bool development, const std::string& path) {
    QueueMainThread main;
    Proxy proxy(
        {cdn_.origin(), kReferer, kUserAgent, [this](std::string_view w) { warnings_.emplace_back(w); }, development},
        main);
    std::optional<Response> answer;
    proxy.handle({"GET", "media://localhost" + path, {}}, [&](Response r) { answer = std::move(r); });
    EXPECT_TRUE(main.run_until([&] { return answer.has_value(); })) << path;
    return answer.value_or(Response{0, {}, {}, {}});
  }

  LoopbackHttpServer target_;
  LoopbackHttpServer cdn_;
  std::vector<std::string> warnings_;
};

TEST_F(MediaProxyRedirects, RefusedRedirectsAre502WithoutAnyRequestToTheTarget) {
  for (bool development : {false, true}) {
    for (const char* path :
         {"/to-other-port", "/to-https-loopback", "/to-https-localhost", "/to-https-mapped", "/to-plain-http"}) {
      warnings_.clear();
      Response r = fetch(development, path);
      EXPECT_EQ(r.status, 502) << path << " development=" << development;
      EXPECT_EQ(r.body, "media: the CDN could not be reached");
      ASSERT_EQ(warnings_.size(), 1u) << path;
      EXPECT_NE(warnings_[0].find("redirect refused"), std::string::npos) << warnings_[0];
    }
  }
  // Zero requests at target_ shows each redirect was refused before any connection to its target.
  EXPECT_EQ(target_.request_count(), 0u);
}

TEST_F(MediaProxyRedirects, ADevelopmentCdnOnThisMachineMayRedirectWithinItsOrigin) {
  Response r = fetch(true, "/within-origin");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "segment");
  // A relative Location stays in the loopback CDN's own http origin, which only a development
  // build follows.
  EXPECT_EQ(fetch(false, "/within-origin").status, 502) << "a release build follows only https redirects";
}

TEST(MediaProxyRedirectRules, OnlyHttpsAndPublicTargetsAreFollowed) {
  using Kind = RedirectVerdict::Kind;
  struct Case {
    const char* origin;
    bool development;
    const char* to;
    Kind kind;
  };
  // Three verdicts: Refuse; Follow, only for a development CDN on this machine staying in its own
  // origin, port included; FollowIfPublic for https targets, which the redirect test above still
  // refuses when they lead to this machine. An http origin on another machine gets no exception,
  // as the last case shows.
  const Case cases[] = {
      {"https://cdn.veltrane.vn", false, "https://edge.cdn.example/a.ts", Kind::FollowIfPublic},
      {"https://cdn.veltrane.vn", false, "https://cdn.veltrane.vn/b.ts", Kind::FollowIfPublic},
      {"https://cdn.veltrane.vn", false, "http://cdn.veltrane.vn/b.ts", Kind::Refuse},
      {"https://cdn.veltrane.vn", true, "http://edge.cdn.example/a.ts", Kind::Refuse},
      {"https://cdn.veltrane.vn", false, "ftp://cdn.veltrane.vn/a.ts", Kind::Refuse},
      {"https://cdn.veltrane.vn", false, "https://user@cdn.veltrane.vn/a.ts", Kind::Refuse},
      {"https://cdn.veltrane.vn", false, "not a url", Kind::Refuse},
      {"http://127.0.0.1:8788", true, "http://127.0.0.1:8788/a.ts", Kind::Follow},
      {"http://127.0.0.1:8788", false, "http://127.0.0.1:8788/a.ts", Kind::Refuse},
      {"http://127.0.0.1:8788", true, "http://127.0.0.1:8789/a.ts", Kind::Refuse},
      {"http://127.0.0.1:8788", true, "https://127.0.0.1:8789/a.ts", Kind::FollowIfPublic},
      {"http://cdn.test:8788", true, "http://cdn.test:8788/a.ts", Kind::Refuse},  // not on this machine
  };
  for (const Case& c : cases) {
    EXPECT_EQ(redirect_verdict(c.origin, c.development, c.to).kind, c.kind) << c.origin << " -> " << c.to;
  }
}

// The loopback listener hands the proxy the raw request target: a crafted path reaches the
// CDN exactly as it does through the `media` scheme, or is refused the same way.
TEST(MediaProxyListener, BothFormsSendTheSameRequestOrTheSameRefusal) {
  LoopbackHttpServer cdn([](const ReceivedRequest&) { return http_answer(200, {}, "ok"); });
  QueueMainThread main;
  Proxy proxy({cdn.origin(), kReferer, kUserAgent, {}, true}, main);
  // The listener serves requests only under this path prefix; the rest of the path must behave as
  // it does through the media scheme.
  const std::string prefix = "6f1c0b1e-3a52-4d5e-9b7a-1f2e3d4c5b6a";
  // A refusal from listener_request is returned as is, with no CDN request; otherwise the request
  // is handled and the CDN's newest request, if one was added, is summarised as method, target and
  // range for comparison.
  auto through = [&](const std::variant<Request, Response>& request) {
    if (auto* refusal = std::get_if<Response>(&request)) return std::make_pair(*refusal, std::string("<no request>"));
    const std::size_t before = cdn.request_count();
    std::optional<Response> answer;
    proxy.handle(std::get<Request>(request), [&](Response r) { answer = std::move(r); });
    EXPECT_TRUE(main.run_until([&] { return answer.has_value(); }));
    auto seen = cdn.requests();
    std::string target = seen.size() > before
                             ? seen.back().method + " " + seen.back().target + " range=" +
                                   (seen.back().headers.count("range") ? seen.back().headers.at("range") : "-")
                             : "<no request>";
    return std::make_pair(answer.value_or(Response{0, {}, {}, {}}), target);
  };
  // Encoded separators, dot segments, doubled slashes, null and percent bytes, backslashes, empty
  // and query-only paths and over-long paths, each tried with GET and HEAD.
  const std::vector<std::string> paths = {
      "/a%2Fb.ts",
      "/a%3Fb.ts?x=%23y",
      "/a%23b.ts",
      "/a%40b.ts",
      "/@evil.example/x",
      "/%2F%2Fevil/x",
      "/%2e%2e/x.ts",
      "/a/../../b.ts",
      "/a/%2e%2e/b",
      "/a//b.ts",
      "/%41%7e.ts",
      "/a.ts?",
      "/a.ts?v=2&w=%2F",
      "/a%00b.ts",
      "/a%25.ts",
      "/a\\b.ts",
      "/",
      "",
      "?x=1",
      "/" + std::string(9000, 'a'),
      "/" +
          [] {
            std::string encoded;
            for (int i = 0; i < 3000; ++i) encoded += "%61";  // short once decoded, too long as sent
            return encoded;
          }(),
  };
  for (const std::string& path : paths) {
    for (const char* method : {"GET", "HEAD"}) {
      auto scheme = through(Request{method, "media://localhost" + path, std::string("bytes=0-3")});
      // The listener head carries the range with spaces around its value, so matching summaries
      // show it reaches the CDN as the same bytes=0-3.
      auto listener = through(listener_request(
          std::string(method) + " /" + prefix + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nrange:  bytes=0-3 \r\n",
          prefix));
      EXPECT_EQ(listener.second, scheme.second) << method << " " << path.substr(0, 80);
      EXPECT_EQ(listener.first.status, scheme.first.status) << method << " " << path.substr(0, 80);
      EXPECT_EQ(listener.first.body, scheme.first.body) << method << " " << path.substr(0, 80);
    }
  }
  // Matching summaries could also come from two refusals, so this count shows most cases were
  // compared as real CDN requests.
  EXPECT_GT(cdn.request_count(), 10u) << "most of these paths do reach the CDN";
}

TEST(MediaProxyListener, RefusesWhatIsNotItsOwn) {
  const std::string prefix = "pfx";
  struct Case {
    std::string head;
    int status;
  };
  // A path outside the prefix, a prefix run into the file name or an absolute-form target gives
  // 404; a request line missing parts, or no line at all, gives 400.
  const Case cases[] = {
      {"GET /other/a.ts HTTP/1.1\r\n", 404},
      {"GET /pfxa.ts HTTP/1.1\r\n", 404},
      {"GET http://127.0.0.1/pfx/a.ts HTTP/1.1\r\n", 404},
      {"GET /pfx/a.ts\r\n", 400},
      {"GET\r\n", 400},
      {"", 400},
  };
  for (const Case& c : cases) {
    auto request = listener_request(c.head, prefix);
    ASSERT_TRUE(std::holds_alternative<Response>(request)) << c.head;
    EXPECT_EQ(std::get<Response>(request).status, c.status) << c.head;
  }
  // OPTIONS passes the listener as a Request mapped to the media scheme, with no range when the
  // head has none.
  auto ok = listener_request("OPTIONS /pfx/a.ts HTTP/1.1\r\n", prefix);
  ASSERT_TRUE(std::holds_alternative<Request>(ok));
  EXPECT_EQ(std::get<Request>(ok).uri, "media://localhost/a.ts");
  EXPECT_EQ(std::get<Request>(ok).range, std::nullopt);
}

// Which answers are streamed: bodies over 8 MiB and bodies of unknown length; never HEAD.
TEST(MediaProxyStreaming, LargeAndUnknownLengthBodiesAreStreamed) {
  // kLargestWholeBody is the largest body still answered whole: exactly that length is not
  // streamed, one byte more is.
  const std::string limit = std::to_string(kLargestWholeBody);
  const std::string over = std::to_string(kLargestWholeBody + 1);
  struct Case {
    const char* method;
    HeaderList headers;
    bool streamed;
  };
  // A length that does not parse or is empty counts as unknown, chunked encoding overrides any
  // stated length, a length beyond 32 bits still counts, and HEAD is never streamed.
  const Case cases[] = {
      {"GET", {{"Content-Length", "1024"}}, false},
      {"GET", {{"content-length", limit}}, false},
      {"GET", {{"Content-Length", over}}, true},
      {"GET", {{"Content-Length", "2147483648000"}}, true},
      {"GET", {}, true},                                                            // until the CDN closes
      {"GET", {{"Transfer-Encoding", "chunked"}}, true},                            // chunks
      {"GET", {{"Transfer-Encoding", "chunked"}, {"Content-Length", "10"}}, true},  // chunks win
      {"GET", {{"Content-Length", "12abc"}}, true},                                 // not a length
      {"GET", {{"Content-Length", ""}}, true},
      {"HEAD", {{"Content-Length", over}}, false},
      {"HEAD", {}, false},
  };
  for (const Case& c : cases) {
    std::string label = std::string(c.method);
    for (const auto& [k, v] : c.headers) label += " " + k + ": " + v;
    EXPECT_EQ(streams(c.method, c.headers), c.streamed) << label;
  }
}

// A repeatable byte pattern that depends on position, so bodies can be compared byte for byte.
std::string pattern(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + i / 4093) % 251);
  return s;
}

// Chunk sizes are written in hexadecimal as chunked encoding needs, so the six-byte chunk #first
// becomes 6, CRLF, the data and CRLF; without complete the final zero chunk is left off and the
// connection closes mid-body.
std::string chunked_answer(const std::vector<std::string>& chunks, bool complete) {
  std::string out =
      "HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nTransfer-Encoding: chunked\r\n"
      "Connection: close\r\n\r\n";
  char size[32];
  for (const auto& chunk : chunks) {
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    out += size + chunk + "\r\n";
  }
  if (complete) out += "0\r\n\r\n";
  return out;
}

// A CDN with large and endless files, answered like the real one.
class MediaProxyStreamTest : public ::testing::Test {
 protected:
  // 12 MiB is over the whole-body limit; the 32 MiB body serves the drop test, whose answer is cut
  // short by the drop.
  static constexpr std::size_t kLarge = 12 * 1024 * 1024;
  static constexpr std::size_t kHuge = 32 * 1024 * 1024;

  // large_ is declared first because cdn_'s answers copy it; mutex_ and warnings_ precede proxy_,
  // whose warning lambda uses both.
  MediaProxyStreamTest()
      : large_(pattern(kLarge)),
        cdn_([this](const ReceivedRequest& r) { return answer(r); }),
        proxy_({cdn_.origin(), kReferer, kUserAgent, [this](std::string_view w) { warn(w); }, true}, main_) {}

  std::string answer(const ReceivedRequest& r) {
    if (r.target == "/large.mp4" && r.headers.count("range") != 0) {
      // The open-ended range bytes=0- must reach the CDN unchanged.
      EXPECT_EQ(r.headers.at("range"), "bytes=0-");
      return http_answer(206,
                         {{"Content-Type", "video/mp4"},
                          {"Content-Range", "bytes 0-" + std::to_string(kLarge - 1) + "/" + std::to_string(kLarge)},
                          {"Accept-Ranges", "bytes"},
                          {"Set-Cookie", "a=b"}},
                         large_);
    }
    if (r.target == "/large.mp4") return http_answer(200, {{"Content-Type", "video/mp4"}}, large_);
    // Exactly kLargestWholeBody bytes, the boundary that is still answered whole.
    if (r.target == "/exact.mp4")
      return http_answer(200, {{"Content-Type", "video/mp4"}}, large_.substr(0, kLargestWholeBody));
    if (r.target == "/live.ts") return chunked_answer({"#first", large_.substr(0, 3 * 1024 * 1024), "last"}, true);
    // Two chunks and no final chunk, so the body ends early after the six bytes of #first and 1
    // MiB.
    if (r.target == "/live-broken.ts") return chunked_answer({"#first", large_.substr(0, 1024 * 1024)}, false);
    if (r.target == "/broken.mp4") {
      // States the full 12 MiB length but sends only 1 MiB before closing.
      return "HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nContent-Length: " + std::to_string(kLarge) +
             "\r\nConnection: close\r\n\r\n" + large_.substr(0, 1024 * 1024);
    }
    if (r.target == "/huge.mp4") return http_answer(200, {{"Content-Type", "video/mp4"}}, std::string(kHuge, 'h'));
    return http_answer(404, {{"Content-Type", "text/plain"}}, "no such file");
  }

  // Warnings come from the proxy's worker thread, so both writing and reading them take the mutex.
  void warn(std::string_view w) {
    std::lock_guard lock(mutex_);
    warnings_.emplace_back(w);
  }
  std::vector<std::string> warnings() {
    std::lock_guard lock(mutex_);
    return warnings_;
  }

  Response fetch(const std::string& uri, std::optional<std::string> range = {}) {
    std::optional<Response> answer;
    proxy_.handle({"GET", uri, std::move(range)}, [&](Response r) { answer = std::move(r); });
    EXPECT_TRUE(main_.run_until([&] { return answer.has_value(); })) << "no answer for " << uri;
    return answer.value_or(Response{0, {}, {}, {}});
  }

  const std::string large_;
  LoopbackHttpServer cdn_;
  QueueMainThread main_;
  std::mutex mutex_;
  std::vector<std::string> warnings_;
  Proxy proxy_;
};

TEST_F(MediaProxyStreamTest, LargeBodiesArriveWholeThroughTheStreamWithTheSameHeaders) {
  Response r = fetch("media://localhost/large.mp4", "bytes=0-");
  ASSERT_TRUE(r.stream) << "a body over 8 MiB is streamed";
  EXPECT_TRUE(r.body.empty());
  EXPECT_EQ(r.status, 206);
  EXPECT_EQ(r.headers,
            (HeaderList{{"Access-Control-Allow-Origin", "*"},
                        {"Access-Control-Expose-Headers", "Content-Length, Content-Range, Accept-Ranges"},
                        {"Content-Type", "video/mp4"},
                        {"Content-Range", "bytes 0-" + std::to_string(kLarge - 1) + "/" + std::to_string(kLarge)},
                        {"Accept-Ranges", "bytes"},
                        {"Content-Length", std::to_string(kLarge)}}));
  // read_body drains the stream's descriptor to its end; error 0 means the writer finished
  // normally.
  auto got = testing::read_body(r.stream->fd());
  EXPECT_EQ(got.error, 0);
  EXPECT_EQ(got.bytes.size(), kLarge);
  EXPECT_TRUE(got.bytes == large_) << "the streamed body differs from the CDN's";

  Response whole = fetch("media://localhost/exact.mp4");
  EXPECT_FALSE(whole.stream) << "exactly 8 MiB is still answered whole";
  EXPECT_EQ(whole.body.size(), kLargestWholeBody);
  EXPECT_TRUE(warnings().empty());
}

TEST_F(MediaProxyStreamTest, BodiesOfUnknownLengthAreStreamedWithoutALength) {
  Response r = fetch("media://localhost/live.ts");
  ASSERT_TRUE(r.stream);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(header(r, "Content-Length"), "<absent>");
  // Without a known length the stream reports none and no Content-Length is sent.
  EXPECT_EQ(r.stream->length(), std::nullopt);
  auto got = testing::read_body(r.stream->fd());
  EXPECT_EQ(got.error, 0);
  EXPECT_TRUE(got.bytes == "#first" + large_.substr(0, 3 * 1024 * 1024) + "last");
}

// The answer is under way, so it cannot become a 502: the stream ends with an error after the
// bytes that came, and the warning is written.
TEST_F(MediaProxyStreamTest, ABodyThatBreaksOffEndsTheStreamWithAnError) {
  for (const char* path : {"/broken.mp4", "/live-broken.ts"}) {
    const std::size_t before = warnings().size();
    Response r = fetch(std::string("media://localhost") + path);
    ASSERT_TRUE(r.stream) << path;
    EXPECT_EQ(r.status, 200);
    auto got = testing::read_body(r.stream->fd());
    EXPECT_EQ(got.error, ECONNRESET) << path;
    // At most what the CDN sent: 1 MiB, plus the six bytes of #first in the chunked case.
    EXPECT_LE(got.bytes.size(), 1024u * 1024 + 6) << path;
    // The warning comes from the worker thread when the transfer ends, right before the channel closes.
    auto seen = warnings();
    ASSERT_EQ(seen.size(), before + 1) << path;
    EXPECT_EQ(seen.back().rfind("media proxy: ", 0), 0u) << seen.back();
  }
}

// Dropping the stream (the web view or the listener's client went away) ends the fetch: the CDN
// sees its answer cut short, nothing is warned, and the client goes on serving.
TEST_F(MediaProxyStreamTest, DroppingTheStreamCancelsTheFetch) {
  for (bool read_some : {false, true}) {
    // After each drop the loop polls the CDN's count of answers cut short for up to 20 seconds and
    // expects exactly one more.
    const std::size_t cut_before = cdn_.answers_cut_short();
    Response r = fetch("media://localhost/huge.mp4");
    ASSERT_TRUE(r.stream);
    if (read_some) {
      // In the second round part of the body is read before the drop, so cancelling is tried both
      // before and after data has flowed.
      EXPECT_EQ(testing::read_body(r.stream->fd(), true, 1).error, 0);
    }
    r.stream.reset();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (cdn_.answers_cut_short() == cut_before && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(cdn_.answers_cut_short(), cut_before + 1) << "the CDN was not told to stop; read_some=" << read_some;
  }
  EXPECT_TRUE(warnings().empty());
  // A full fetch afterwards shows the shared client still serves after the cancellations.
  Response after = fetch("media://localhost/large.mp4");
  ASSERT_TRUE(after.stream);
  EXPECT_EQ(testing::read_body(after.stream->fd()).bytes.size(), kLarge);
}

// A client shut down while a body flows ends that body with an error.
TEST(MediaProxyStreamShutdown, ShuttingTheClientDownBreaksTheStream) {
  const std::string body(32 * 1024 * 1024, 's');
  LoopbackHttpServer cdn([&](const ReceivedRequest&) { return http_answer(200, {}, body); });
  QueueMainThread main;
  std::optional<Response> answer;
  {
    // The Proxy goes out of scope while the 32 MiB body is still being sent; the stream outlives
    // it and must end with ECONNRESET before the whole body arrived.
    Proxy proxy({cdn.origin(), kReferer, kUserAgent, {}, true}, main);
    proxy.handle({"GET", "media://localhost/a.mp4", {}}, [&](Response r) { answer = std::move(r); });
    ASSERT_TRUE(main.run_until([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->stream);
  }
  auto got = testing::read_body(answer->stream->fd());
  EXPECT_EQ(got.error, ECONNRESET);
  EXPECT_LT(got.bytes.size(), body.size());
}

}  // namespace
}  // namespace veltrane::media_proxy
