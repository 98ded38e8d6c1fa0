// The key-value store commands: stores are opened by file name and then addressed by id.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "dispatcher.h"
#include "kv_store.h"

namespace veltrane {

class StoreService {
 public:
  StoreService(std::filesystem::path data_dir, Scheduler& scheduler);

  // Adds the commands plugin:store|load, get_store, set, get, has, delete, clear, reset,
  // keys, values, entries, length, reload and save.
  void register_commands(Dispatcher& dispatcher);

  const std::filesystem::path& data_dir() const { return data_dir_; }

  // Writes every change still waiting for its automatic save (before a restart, say).
  void flush_all();

 private:
  CommandOutcome load(const Json& args);
  KvStore* find(const Json& args, std::string& error);

  std::filesystem::path data_dir_;
  Scheduler& scheduler_;
  std::map<std::string, int> ids_by_name_;
  std::map<int, std::unique_ptr<KvStore>> stores_;
  int next_id_ = 1;
};

// A store name must be a plain file name inside the data folder.
bool is_valid_store_name(const std::string& name);

}  // namespace veltrane
