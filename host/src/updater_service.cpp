/*
 * Exposes the Updater as four UI commands. Each command's work runs on one worker thread, and
 * replies are delivered on the main thread. run_in_background queues job and reply pairs under
 * mutex_. work takes them in order, runs each with the worker's stop token, turns exceptions into
 * failures, and posts the reply to main_thread_. check stores its result in last_found_. The other
 * commands look that update up by version before queuing. download and install share the
 * downloaded_ map, which only the worker touches.
 */
#include "updater_service.h"

#include "updater/update_error.h"

namespace veltrane {
namespace {

Json describe(const updater::Update& update) {
  // rawJson is rebuilt by dumping and re-parsing, which turns the feed's document into a Json
  // value.
  return Json{{"version", update.version},
              {"currentVersion", update.current_version},
              {"date", update.date ? Json(*update.date) : Json(nullptr)},
              {"notes", update.notes ? Json(*update.notes) : Json(nullptr)},
              {"rawJson", Json::parse(update.raw_json.dump())}};
}

}  // namespace

UpdaterService::UpdaterService(std::unique_ptr<updater::Updater> updater, MainThread& main_thread)
    : updater_(std::move(updater)), main_thread_(main_thread), worker_([this](std::stop_token stop) { work(stop); }) {}

UpdaterService::~UpdaterService() {
  // The stop request ends an idle wait and reaches a running job through its token. The jthread's
  // destructor then joins the thread.
  worker_.request_stop();
  wake_.notify_all();
}

void UpdaterService::run_in_background(Job job, Reply reply) {
  {
    std::lock_guard lock(mutex_);
    jobs_.emplace_back(std::move(job), std::move(reply));
  }
  wake_.notify_all();
}

void UpdaterService::work(std::stop_token stop) {
  for (;;) {
    std::pair<Job, Reply> next;
    {
      std::unique_lock lock(mutex_);
      // wait returns the predicate's value. After a stop, jobs still queued are run with a stopped
      // token before the worker returns on an empty queue.
      if (!wake_.wait(lock, stop, [this] { return !jobs_.empty(); })) return;
      next = std::move(jobs_.front());
      jobs_.pop_front();
    }
    CommandOutcome outcome;
    try {
      outcome = next.first(stop);
    } catch (const std::exception& e) {
      // Any std::exception becomes a failure reply carrying its message, so one failed job does
      // not end the worker.
      outcome = CommandOutcome::failure(e.what());
    }
    // The reply is moved into the posted task, so it is always called on the main thread, never on
    // the worker.
    main_thread_.post([reply = std::move(next.second), outcome = std::move(outcome)] { reply(outcome); });
  }
}

std::optional<updater::Update> UpdaterService::found(const Json& args, std::string& error) {
  std::lock_guard lock(mutex_);
  const auto version = args.at("version").get<std::string>();
  // The match is an exact string comparison. After a check that found nothing, last_found_ is
  // empty and every later command fails here.
  if (!last_found_ || last_found_->version != version) {
    error = "no update " + version + " was found by the last check";
    return std::nullopt;
  }
  // A copy is returned, so the queued job uses it without holding the lock.
  return last_found_;
}

void UpdaterService::register_commands(Dispatcher& dispatcher) {
  dispatcher.add("plugin:updater|check", {}, [this](const CallContext&, const Json&, Reply reply) {
    run_in_background(
        [this](std::stop_token stop) {
          auto update = updater_->check(stop);
          // The lock covers only the write, not the network check. A check that finds nothing
          // clears last_found_.
          std::lock_guard lock(mutex_);
          last_found_ = update;
          return CommandOutcome::success(update ? describe(*update) : Json(nullptr));
        },
        std::move(reply));
  });

  const std::vector<ArgSpec> version_arg{{"version", ArgType::String}};
  // Each of the remaining commands acts on the update the last check found.
  auto on_found = [this](std::function<void(const updater::Update&, std::stop_token)> step) {
    return [this, step](const CallContext&, const Json& args, Reply reply) {
      std::string error;
      auto update = found(args, error);
      // A wrong or stale version is answered at once, without queuing.
      if (!update) return reply(CommandOutcome::failure(error));
      run_in_background(
          [step, update = *update](std::stop_token stop) {
            step(update, stop);
            return CommandOutcome::success();
          },
          std::move(reply));
    };
  };
  dispatcher.add("plugin:updater|download", version_arg,
                 on_found([this](const updater::Update& update, std::stop_token stop) {
                   // Downloading the same version again replaces the entry. The old TempFile's
                   // destructor then removes the earlier file.
                   downloaded_[update.version] = std::make_shared<updater::TempFile>(updater_->download(update, stop));
                 }));
  dispatcher.add("plugin:updater|install", version_arg,
                 on_found([this](const updater::Update& update, std::stop_token) {
                   auto it = downloaded_.find(update.version);
                   if (it == downloaded_.end()) throw updater::UpdateError("the update has not been downloaded");
                   updater_->install(update, *it->second);
                   // The entry is erased only after install returns. If install throws, the
                   // downloaded file stays available for another try.
                   downloaded_.erase(it);
                 }));
  dispatcher.add("plugin:updater|download_and_install", version_arg,
                 on_found([this](const updater::Update& update, std::stop_token stop) {
                   // Nothing is stored in downloaded_; the temporary package lives only for this
                   // call.
                   updater_->download_and_install(update, stop);
                 }));
}

}  // namespace veltrane
