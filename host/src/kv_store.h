// One key-value store kept as a JSON object in one file, saved shortly after each change.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "scheduler.h"

namespace veltrane {

using OrderedJson = nlohmann::ordered_json;

class KvStore {
 public:
  struct Options {
    std::chrono::milliseconds autosave_delay{100};
    bool autosave = true;
    OrderedJson defaults = OrderedJson::object();
  };

  // Reads the file if it exists. A file that cannot be read as a JSON object is moved
  // aside (renamed with a ".corrupt-{time}" suffix) and the store starts from the defaults.
  KvStore(std::filesystem::path file, Scheduler& scheduler, Options options);
  ~KvStore();
  KvStore(const KvStore&) = delete;
  KvStore& operator=(const KvStore&) = delete;

  void set(const std::string& key, OrderedJson value);
  std::optional<OrderedJson> get(const std::string& key) const;
  bool has(const std::string& key) const;
  bool erase(const std::string& key);
  void clear();
  void reset();  // back to the defaults
  OrderedJson keys() const;
  OrderedJson values() const;
  OrderedJson entries() const;
  std::size_t length() const { return data_.size(); }

  // Re-reads the file (a missing file gives the defaults). Throws on an unreadable folder.
  void reload();
  // Writes now, atomically. Throws std::system_error on failure.
  void save();
  // Saves now if a change is waiting for its automatic save; failures are reported like those
  // of automatic saves.
  void flush();

  const std::filesystem::path& file() const { return file_; }
  // Where the last unreadable file was moved, if any.
  const std::optional<std::filesystem::path>& moved_aside() const { return moved_aside_; }

  // Called with the message when an automatic save fails (the change stays in memory).
  std::function<void(const std::string&)> on_autosave_error;

 private:
  void changed();
  void read_file();
  void sweep_interrupted_saves();

  std::filesystem::path file_;
  Scheduler& scheduler_;
  Options options_;
  OrderedJson data_ = OrderedJson::object();
  Scheduler::TaskId pending_save_ = 0;
  std::optional<std::filesystem::path> moved_aside_;
};

}  // namespace veltrane
