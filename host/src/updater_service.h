// The updater's commands for the UI: check, download, install and download_and_install. The
// updater blocks on the network and on files, so it runs on a worker thread and its answers
// come back on the main loop.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "dispatcher.h"
#include "main_thread.h"
#include "updater/updater.h"

namespace veltrane {

class UpdaterService {
 public:
  UpdaterService(std::unique_ptr<updater::Updater> updater, MainThread& main_thread);
  ~UpdaterService();  // cancels the running work and waits for it
  UpdaterService(const UpdaterService&) = delete;
  UpdaterService& operator=(const UpdaterService&) = delete;

  // Adds plugin:updater|check → null or {version, currentVersion, date, notes, rawJson};
  // |download, |install and |download_and_install {version} → null. The version must be
  // the one the last check found.
  void register_commands(Dispatcher& dispatcher);

 private:
  using Job = std::function<CommandOutcome(std::stop_token)>;
  void run_in_background(Job job, Reply reply);
  void work(std::stop_token stop);
  std::optional<updater::Update> found(const Json& args, std::string& error);

  std::unique_ptr<updater::Updater> updater_;
  MainThread& main_thread_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<std::pair<Job, Reply>> jobs_;
  std::optional<updater::Update> last_found_;                             // guarded by mutex_
  std::map<std::string, std::shared_ptr<updater::TempFile>> downloaded_;  // by version, worker only
  std::jthread worker_;
};

}  // namespace veltrane
