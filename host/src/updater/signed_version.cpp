/*
 * Reads the version that a package's signature vouches for, and refuses a signature made for any
 * other version. signed_version splits the trusted comment on spaces and tabs and requires exactly
 * one token starting with "version:". It then parses the rest of that token as a SemVer.
 * require_signed_version compares the result with the version the feed announced and names both in
 * the error.
 */
#include "signed_version.h"

#include <optional>
#include <string>

#include "update_error.h"

namespace veltrane::updater {
namespace {

constexpr std::string_view kVersionField = "version:";
constexpr std::string_view kSpaces = " \t";

std::string to_text(const SemVer& version) {
  std::string text =
      std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.patch);
  // For example, 1.2.0 with pre-release "rc.1" gives "1.2.0-rc.1".
  if (!version.pre_release.empty()) text += "-" + version.pre_release;
  return text;
}

}  // namespace

SemVer signed_version(std::string_view trusted_comment) {
  std::optional<std::string_view> found;
  // Each pass skips blanks and then cuts one token. "timestamp:1700000000 file:veltrane
  // version:0.2.0" leaves found = "0.2.0".
  while (!trusted_comment.empty()) {
    const auto start = trusted_comment.find_first_not_of(kSpaces);
    if (start == std::string_view::npos) break;
    trusted_comment.remove_prefix(start);
    // For the last token, find_first_of gives npos, so the token is the rest of the view. Removing
    // it then empties the view and ends the loop.
    const auto token = trusted_comment.substr(0, trusted_comment.find_first_of(kSpaces));
    trusted_comment.remove_prefix(token.size());
    if (!token.starts_with(kVersionField)) continue;
    // A second version field is an error rather than a choice, so a comment with two versions
    // cannot name either one.
    if (found) throw UpdateError("the signature's trusted comment names more than one version");
    found = token.substr(kVersionField.size());
  }
  if (!found) throw UpdateError("the signature's trusted comment names no version");
  SemVer version;
  if (!parse_semver(std::string(*found), version)) {
    throw UpdateError("the signature's trusted comment names the malformed version \"" + std::string(*found) + "\"");
  }
  return version;
}

void require_signed_version(const Signature& signature, const SemVer& expected) {
  const SemVer signed_for = signed_version(signature.trusted_comment);
  if (compare_semver(signed_for, expected) != 0) {
    throw UpdateError("the package is signed for version " + to_text(signed_for) + ", not " + to_text(expected));
  }
}

}  // namespace veltrane::updater
