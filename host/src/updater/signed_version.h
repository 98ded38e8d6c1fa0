// The version a package is signed for, read from the signature's trusted comment
// ("timestamp:1700000000 file:veltrane version:0.2.0"). The trusted comment is covered by the
// global signature, so once that verifies the version cannot have been altered.
#pragma once

#include <string_view>

#include "config.h"
#include "minisign.h"

namespace veltrane::updater {

// The version named by the one "version:X.Y.Z" field. Throws UpdateError when the comment names
// no version, more than one, or one that is not a semantic version.
SemVer signed_version(std::string_view trusted_comment);

// Throws UpdateError unless the signature's trusted comment names exactly `expected`.
void require_signed_version(const Signature& signature, const SemVer& expected);

}  // namespace veltrane::updater
