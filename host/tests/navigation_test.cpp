/*
 * Table-driven test of decide_navigation: each NavCase pairs a URL and the way the navigation
 * started with the decision expected under the config from build_config. The cases load the app
 * origin and about:blank in place, and send web pages and clicked mail links to an outside
 * handler. The embedded player is allowed only in a frame. Local files, script URLs, lookalike
 * hosts, userinfo URLs and foreign or new-window blobs are blocked.
 */
#include <gtest/gtest.h>

#include "navigation_policy.h"

namespace veltrane {
namespace {

// label becomes the generated test name, so each one must be unique and made only of letters,
// digits and underscores, as gtest requires.
struct NavCase {
  const char* label;
  const char* url;
  NavigationKind kind;
  NavigationDecision decision;
};

class Navigation : public ::testing::TestWithParam<NavCase> {};

TEST_P(Navigation, StaysOnTheAppOrigin) {
  AppConfig config = build_config();
  // Each case builds its own config, so no case depends on another.
  EXPECT_EQ(decide_navigation(config, GetParam().url, GetParam().kind), GetParam().decision);
}

using K = NavigationKind;
using D = NavigationDecision;

// The same scheme can get different decisions by kind. A mailto link gets OpenExternally when
// clicked but Block when started by script. An own-origin blob gets Download when clicked but
// Block in a new window. The final lambda names each test from its label, e.g.
// Cases/Navigation.lookalike_host.
INSTANTIATE_TEST_SUITE_P(
    Cases, Navigation,
    ::testing::Values(NavCase{"app_page", "app://localhost/learn/1", K::Other, D::Allow},
                      NavCase{"app_link", "app://localhost/#/courses", K::LinkClick, D::Allow},
                      NavCase{"blank", "about:blank", K::Other, D::Allow},
                      NavCase{"web_link", "https://veltrane.vn/help", K::LinkClick, D::OpenExternally},
                      NavCase{"web_new_window", "https://veltrane.vn/", K::NewWindow, D::OpenExternally},
                      NavCase{"web_form", "http://example.com/form", K::FormSubmit, D::OpenExternally},
                      NavCase{"embedded_player", "https://iframe.mediadelivery.net/embed/1/2", K::Other,
                              D::AllowInFrame},
                      NavCase{"mail_link", "mailto:hotro@veltrane.vn", K::LinkClick, D::OpenExternally},
                      NavCase{"mail_by_script", "mailto:a@b.c", K::Other, D::Block},
                      NavCase{"local_file", "file:///etc/passwd", K::LinkClick, D::Block},
                      NavCase{"javascript_url", "javascript:alert(1)", K::LinkClick, D::Block},
                      NavCase{"lookalike_host", "app://localhost.evil.example/", K::Other, D::Block},
                      NavCase{"userinfo", "https://user@evil.example/", K::LinkClick, D::Block},
                      NavCase{"own_blob_download", "blob:app://localhost/5b1c", K::LinkClick, D::Download},
                      NavCase{"data_download", "data:text/csv;charset=utf-8,a%2Cb", K::LinkClick, D::Download},
                      NavCase{"foreign_blob", "blob:http://127.0.0.1:9/5b1c", K::LinkClick, D::Block},
                      NavCase{"lookalike_blob", "blob:app://localhost.evil/5b1c", K::LinkClick, D::Block},
                      NavCase{"blob_new_window", "blob:app://localhost/5b1c", K::NewWindow, D::Block}),
    [](const auto& param_info) { return std::string(param_info.param.label); });

}  // namespace
}  // namespace veltrane
