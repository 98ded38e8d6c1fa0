/*
 * Pins the values build_config produces and the rules of parse_semver and compare_semver. The
 * first test fixes identity, window and the derived media and entry strings, so changing any
 * default fails here. The parameterised suite lists strings the parser must accept or reject, and
 * the ordering test walks a list in rising precedence, checking each neighbouring pair both ways
 * and then that build metadata is ignored.
 */
#include <gtest/gtest.h>

#include "config.h"

namespace veltrane {
namespace {

TEST(Config, BuildHasTheApplicationIdentityAndWindow) {
  AppConfig config = build_config();
  EXPECT_EQ(config.identity.bundle_id, "com.veltrane.desktop");
  EXPECT_EQ(config.identity.product_name, "veltrane");
  EXPECT_EQ(config.identity.semver, (SemVer{0, 1, 0, ""}));
  EXPECT_EQ(config.window.label, "main");
  EXPECT_EQ(config.window.title, "Veltrane");
  EXPECT_EQ(config.window.width, 1400);
  EXPECT_EQ(config.window.height, 960);
  EXPECT_FALSE(config.window.content_protected);
  // The user agent and CDN origin are derived from other fields, so they are compared against
  // those fields rather than fixed text.
  EXPECT_EQ(config.media.user_agent, "Veltrane-Desktop/" + config.identity.version);
  EXPECT_EQ(config.media.cdn_origin, "https://" + config.media.cdn_host);
  ASSERT_EQ(config.updater.endpoints.size(), 1u);
  EXPECT_EQ(config.entry_url(), "app://localhost/index.html");
}

struct SemverCase {
  const char* text;
  bool valid;
};

class SemverParse : public ::testing::TestWithParam<SemverCase> {};

TEST_P(SemverParse, AcceptsOnlyWellFormedVersions) {
  SemVer v;
  EXPECT_EQ(parse_semver(GetParam().text, v), GetParam().valid) << GetParam().text;
}

// Refused forms include a missing or extra part, a leading zero, an empty prerelease after the
// dash, a leading letter, an empty string and a part that is not a number.
INSTANTIATE_TEST_SUITE_P(Versions, SemverParse,
                         ::testing::Values(SemverCase{"0.1.0", true}, SemverCase{"10.20.30", true},
                                           SemverCase{"1.0.0-beta.2", true}, SemverCase{"1.0.0+build.7", true},
                                           SemverCase{"1.0", false}, SemverCase{"1.0.0.0", false},
                                           SemverCase{"01.0.0", false}, SemverCase{"1.0.0-", false},
                                           SemverCase{"v1.0.0", false}, SemverCase{"", false},
                                           SemverCase{"1.x.0", false}));

TEST(Semver, OrdersByPrecedence) {
  // Each version ranks strictly above the one before it.
  const char* ordered[] = {
      "0.1.0",      "0.1.1",        "0.2.0",         "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
      "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",  "1.0.0",         "2.0.0",
      "10.0.0"};
  // Comparing each pair both ways catches a comparison that gives the same sign whatever the
  // order; beta.2 before beta.11 also shows numeric identifiers compare as numbers, 2 below 11,
  // not as text.
  for (std::size_t i = 1; i < std::size(ordered); ++i) {
    SemVer lower, higher;
    ASSERT_TRUE(parse_semver(ordered[i - 1], lower));
    ASSERT_TRUE(parse_semver(ordered[i], higher));
    EXPECT_LT(compare_semver(lower, higher), 0) << ordered[i - 1] << " < " << ordered[i];
    EXPECT_GT(compare_semver(higher, lower), 0) << ordered[i] << " > " << ordered[i - 1];
  }
  SemVer a, b;
  ASSERT_TRUE(parse_semver("1.2.3+one", a));
  ASSERT_TRUE(parse_semver("1.2.3+two", b));
  EXPECT_EQ(compare_semver(a, b), 0) << "build metadata does not count";
}

}  // namespace
}  // namespace veltrane
