/*
 * Tests how signed_version pulls the version out of a minisign trusted comment, and how
 * require_signed_version compares it with an expected version. Each table case gives a comment and
 * either the version it must yield or the exact UpdateError text it must raise.
 */
#include "signed_version.h"

#include <gtest/gtest.h>

#include "update_error.h"

namespace veltrane::updater {
namespace {

struct CommentCase {
  const char* comment;
  const char* version;  // expected version, or nullptr when refused
  const char* error;
};
void PrintTo(const CommentCase& c, std::ostream* out) { *out << c.comment; }

class TrustedComments : public ::testing::TestWithParam<CommentCase> {};

TEST_P(TrustedComments, NameTheSignedVersion) {
  const auto& c = GetParam();
  // A null version marks a refusal: the call must throw, and the message must equal the case's
  // text exactly.
  if (c.version == nullptr) {
    try {
      signed_version(c.comment);
      FAIL() << "accepted " << c.comment;
    } catch (const UpdateError& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
    return;
  }
  SemVer expected;
  // This stops the case when the table's own expected text fails to parse, so a typo there is not
  // reported as a signed_version fault.
  ASSERT_TRUE(parse_semver(c.version, expected));
  EXPECT_EQ(signed_version(c.comment), expected);
}

// Fields are split on spaces or tabs, and the key must be exactly "version:". A repeated key is
// refused even when both values are equal.
INSTANTIATE_TEST_SUITE_P(
    SignedVersion, TrustedComments,
    ::testing::Values(
        CommentCase{"timestamp:1797304551 file:veltrane version:0.2.0", "0.2.0", nullptr},
        CommentCase{"version:1.4.0-rc.2", "1.4.0-rc.2", nullptr},
        CommentCase{"timestamp:1\tversion:3.0.1\tfile:veltrane", "3.0.1", nullptr},
        CommentCase{"timestamp:1797304551\tfile:veltrane", nullptr, "the signature's trusted comment names no version"},
        CommentCase{"file:veltrane myversion:0.2.0 release-version:0.2.0", nullptr,
                    "the signature's trusted comment names no version"},
        CommentCase{"", nullptr, "the signature's trusted comment names no version"},
        CommentCase{"version:0.2.0 version:0.2.0", nullptr,
                    "the signature's trusted comment names more than one version"},
        CommentCase{"version:0.2", nullptr, "the signature's trusted comment names the malformed version \"0.2\""},
        CommentCase{"version:", nullptr, "the signature's trusted comment names the malformed version \"\""}));

TEST(SignedVersion, RequiresTheExpectedVersion) {
  Signature signature;
  signature.trusted_comment = "timestamp:1 file:veltrane version:0.3.0";
  SemVer expected;
  // Build metadata on the expected version does not stop a match with 0.3.0. The same object,
  // re-parsed as 0.2.0, must then be refused.
  ASSERT_TRUE(parse_semver("0.3.0+build.7", expected));
  EXPECT_NO_THROW(require_signed_version(signature, expected));
  ASSERT_TRUE(parse_semver("0.2.0", expected));
  try {
    require_signed_version(signature, expected);
    FAIL() << "accepted a package signed for another version";
  } catch (const UpdateError& error) {
    EXPECT_STREQ(error.what(), "the package is signed for version 0.3.0, not 0.2.0");
  }
}

}  // namespace
}  // namespace veltrane::updater
