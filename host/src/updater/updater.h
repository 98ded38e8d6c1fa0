// The application updater: looks for a newer version in the update feed, downloads its package
// for this platform, verifies it and installs it over the running executable. Every call blocks
// on network and file work, so callers run it off the main thread.
#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "config.h"
#include "download.h"
#include "feed.h"
#include "minisign.h"
#include "package_manager.h"

namespace veltrane::updater {

struct Update {
  std::string version;          // the new version, as the feed writes it
  std::string current_version;  // the running version
  std::optional<std::string> date;
  std::optional<std::string> notes;
  PlatformPackage package;  // this platform's entry
  FeedJson raw_json;        // the whole feed document
  SemVer semver;
};

struct UpdaterOptions {
  std::filesystem::path install_target;  // the executable to replace
  std::string platform_key{kThisPlatform};
  // Installed packages' file lists: an executable listed there is updated by apt, not here.
  std::filesystem::path dpkg_database{kDpkgDatabase};
  DownloadOptions feed_download = default_feed_download();
  DownloadOptions package_download;

  static DownloadOptions default_feed_download();
};

class Updater {
 public:
  // Reads the endpoints, the public key and the running version from `config`. A missing or
  // malformed public key is reported by `download` and `install`, not here, so a build without
  // one still starts and can look for updates.
  Updater(const AppConfig& config, UpdaterOptions options);

  // Asks each endpoint in turn until one answers with a valid feed; returns the update when the
  // feed's version is newer than the running one. Throws UpdateError when no endpoint answers
  // with a valid feed, or when the feed has no package for this platform.
  std::optional<Update> check(std::stop_token cancel = {}) const;

  // Refuses a package whose signature (key, trusted comment, version) cannot be right, and an
  // install target that the package manager keeps (see require_user_replaceable), before
  // downloading it; then downloads it beside the install target.
  TempFile download(const Update& update, std::stop_token cancel = {}) const;

  // Verifies the downloaded package and replaces the install target with it; refuses, writing
  // nothing, an install target that the package manager keeps.
  void install(const Update& update, const TempFile& package) const;

  void download_and_install(const Update& update, std::stop_token cancel = {}) const;

 private:
  DownloadOptions with_cancel(DownloadOptions options, std::stop_token cancel) const;
  PublicKey public_key() const;
  void require_newer(const Update& update) const;

  std::vector<std::string> endpoints_;
  std::string pubkey_text_;
  std::string current_version_;
  SemVer current_;
  UpdaterOptions options_;
};

}  // namespace veltrane::updater
