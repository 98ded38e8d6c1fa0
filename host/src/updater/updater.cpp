/*
 * Runs the update in three steps that share the parsed running version and the options fixed at
 * construction. check reads feeds from the endpoints in order. download refuses a bad update or
 * target and then fetches the package beside the install target. install verifies the package and
 * replaces the target. download and install each repeat the newer-version and replaceable-target
 * checks, because either can be called with an Update on its own.
 */
#include "updater.h"

#include "install.h"
#include "minisign.h"
#include "package_manager.h"
#include "signed_version.h"
#include "update_error.h"

namespace veltrane::updater {

DownloadOptions UpdaterOptions::default_feed_download() {
  DownloadOptions options;
  // The feed is capped at 1 << 20 = 1 MiB, with a 30-second limit for the whole transfer.
  options.max_bytes = std::uint64_t{1} << 20;
  options.total_timeout = std::chrono::seconds(30);
  return options;
}

Updater::Updater(const AppConfig& config, UpdaterOptions options)
    : endpoints_(config.updater.endpoints),
      pubkey_text_(config.updater.pubkey),
      current_version_(config.identity.version),
      options_(std::move(options)) {
  // The running version must parse, because require_newer compares every update with current_.
  if (!parse_semver(current_version_, current_)) {
    throw UpdateError("the running version \"" + current_version_ + "\" is not a semantic version");
  }
  // Both downloads identify themselves as, for example, "Veltrane-Desktop/0.1.0".
  const std::string agent = "Veltrane-Desktop/" + current_version_;
  options_.feed_download.user_agent = agent;
  options_.package_download.user_agent = agent;
}

std::optional<Update> Updater::check(std::stop_token cancel) const {
  // Without this check, an empty list would skip the loop and throw an UpdateError with an empty
  // message.
  if (endpoints_.empty()) throw UpdateError("no update endpoint is configured");
  const auto download_options = with_cancel(options_.feed_download, cancel);
  std::string failures;
  for (const auto& endpoint : endpoints_) {
    std::optional<UpdateFeed> feed;
    try {
      feed = parse_feed(download_to_memory(endpoint, download_options));
    } catch (const UpdateError& error) {
      // Each endpoint's failure is kept and joined with "; ", so the final error explains every
      // attempt.
      failures += (failures.empty() ? "" : "; ") + std::string(error.what());
      continue;
    }
    // The first valid feed decides the result. If it is not newer, later endpoints are not asked.
    if (!is_newer(*feed, current_)) return std::nullopt;
    Update update;
    // This call is outside the try, so a feed without this platform ends check with its error
    // instead of moving to the next endpoint.
    update.package = package_for(*feed, options_.platform_key);
    update.version = feed->version_text;
    update.semver = feed->version;
    update.current_version = current_version_;
    update.date = feed->pub_date;
    update.notes = feed->notes;
    update.raw_json = std::move(feed->raw);
    return update;
  }
  throw UpdateError(failures);
}

TempFile Updater::download(const Update& update, std::stop_token cancel) const {
  // The checks run before any network transfer: version first, then target ownership, then the
  // public key and signature, then the signed version.
  require_newer(update);
  require_user_replaceable(options_.install_target, options_.dpkg_database);
  const auto signature = parse_signature(update.package.signature);
  SignatureCheck early(public_key(), signature);
  require_signed_version(signature, update.semver);
  // Only the package transfer gets the caller's stop token here; the signature steps above cannot
  // be cancelled.
  return download_beside(update.package.url, options_.install_target, with_cancel(options_.package_download, cancel));
}

void Updater::install(const Update& update, const TempFile& package) const {
  // These checks are repeated because install may receive an Update that never went through
  // download.
  require_newer(update);
  require_user_replaceable(options_.install_target, options_.dpkg_database);
  install_package(package.path(), parse_signature(update.package.signature), public_key(), update.semver,
                  options_.install_target);
}

void Updater::download_and_install(const Update& update, std::stop_token cancel) const {
  const auto package = download(update, cancel);
  install(update, package);
}

DownloadOptions Updater::with_cancel(DownloadOptions options, std::stop_token cancel) const {
  // A default token can never stop, so in that case any cancel already in the options is left in
  // place.
  if (cancel.stop_possible()) options.cancel = std::move(cancel);
  return options;
}

PublicKey Updater::public_key() const {
  if (pubkey_text_.empty()) throw UpdateError("no update public key is configured");
  try {
    return parse_public_key(pubkey_text_);
  } catch (const UpdateError& error) {
    // The parser's own message is kept after a prefix, so the user learns the configured key is at
    // fault.
    throw UpdateError(std::string("the configured update public key is unusable: ") + error.what());
  }
}

void Updater::require_newer(const Update& update) const {
  // An equal version is refused too, not only an older one.
  if (compare_semver(update.semver, current_) <= 0) {
    throw UpdateError("version " + update.version + " is not newer than the running " + current_version_);
  }
}

}  // namespace veltrane::updater
