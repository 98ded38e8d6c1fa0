/*
 * Exposes named key-value stores in the data folder to the UI as plugin:store commands. load
 * checks the name and that the folder is writable, opens a KvStore and hands back an integer id;
 * every other command takes that id, finds the store and runs one operation on it, turning
 * exceptions into failures. Two maps link names to ids and ids to stores, so loading a name twice
 * gives the same store. flush_all writes out every open store.
 */
#include "store_service.h"

#include <unistd.h>

#include <cstdio>

namespace veltrane {
namespace {

constexpr const char* kPrefix = "plugin:store|";

const std::vector<ArgSpec> kRid{{"rid", ArgType::Integer}};
// rid is put first so every per-store command lists it ahead of its own arguments.
std::vector<ArgSpec> rid_and(std::vector<ArgSpec> more) {
  more.insert(more.begin(), ArgSpec{"rid", ArgType::Integer});
  return more;
}

}  // namespace

bool is_valid_store_name(const std::string& name) {
  // Names are 1 to 128 letters, digits, '.', '_' or '-', not starting with '.', so no path
  // separator or hidden file can be named: "cfg.json" passes, "../x" and ".env" fail.
  if (name.empty() || name.size() > 128 || name.front() == '.') return false;
  for (char c : name) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

StoreService::StoreService(std::filesystem::path data_dir, Scheduler& scheduler)
    : data_dir_(std::move(data_dir)), scheduler_(scheduler) {}

CommandOutcome StoreService::load(const Json& args) {
  const auto name = args.at("path").get<std::string>();
  if (!is_valid_store_name(name)) {
    return CommandOutcome::failure("store: `" + name + "` is not a plain file name inside the data folder");
  }
  // A name already open returns its id at once; new options are ignored and the folder is not
  // checked again.
  if (auto it = ids_by_name_.find(name); it != ids_by_name_.end()) return CommandOutcome::success(it->second);

  std::error_code ec;
  std::filesystem::create_directories(data_dir_, ec);
  // create_directories succeeds quietly when the folder exists; access() then catches a folder
  // that exists but cannot be written.
  if (ec || ::access(data_dir_.c_str(), W_OK) != 0) {
    std::string reason = ec ? ec.message() : "permission denied";
    return CommandOutcome::failure("store: the data folder " + data_dir_.string() + " is not writable (" + reason +
                                   ")");
  }

  KvStore::Options options;
  // autoSave may be a boolean that switches autosave, or an unsigned number taken as the delay in
  // milliseconds; other types, and a non-object options value, leave the defaults.
  if (auto opts = args.find("options"); opts != args.end() && opts->is_object()) {
    if (auto autosave = opts->find("autoSave"); autosave != opts->end()) {
      if (autosave->is_boolean()) options.autosave = autosave->get<bool>();
      if (autosave->is_number_unsigned()) options.autosave_delay = std::chrono::milliseconds(autosave->get<unsigned>());
    }
    if (auto defaults = opts->find("defaults"); defaults != opts->end() && defaults->is_object()) {
      options.defaults = *defaults;
    }
  }
  try {
    auto store = std::make_unique<KvStore>(data_dir_ / name, scheduler_, std::move(options));
    // The name is copied into the callback so its message can name the store.
    store->on_autosave_error = [name](const std::string& message) {
      std::fprintf(stderr, "veltrane: store %s was not saved: %s\n", name.c_str(), message.c_str());
    };
    // The id is taken only once the store has opened, so a failed open uses no id and leaves both
    // maps unchanged.
    int id = next_id_++;
    stores_[id] = std::move(store);
    ids_by_name_[name] = id;
    return CommandOutcome::success(id);
  } catch (const std::exception& e) {
    return CommandOutcome::failure("store: cannot open " + name + ": " + e.what());
  }
}

KvStore* StoreService::find(const Json& args, std::string& error) {
  auto it = stores_.find(args.at("rid").get<int>());
  if (it == stores_.end()) {
    // dump() shows the id as the caller sent it.
    error = "store: no open store with id " + args.at("rid").dump();
    return nullptr;
  }
  return it->second.get();
}

void StoreService::register_commands(Dispatcher& d) {
  const std::string p = kPrefix;
  d.add_sync(p + "load", {{"path", ArgType::String}, {"options", ArgType::Object, false}},
             [this](const CallContext&, const Json& a) { return load(a); });
  d.add_sync(p + "get_store", {{"path", ArgType::String}}, [this](const CallContext&, const Json& a) {
    auto it = ids_by_name_.find(a.at("path").get<std::string>());
    // get_store only looks up: it gives the id of a store already loaded, or null, and never opens
    // a file.
    return CommandOutcome::success(it == ids_by_name_.end() ? Json(nullptr) : Json(it->second));
  });

  // Wraps an operation on an open store: finds it by id and turns exceptions into rejections.
  auto on_store = [this](std::function<Json(KvStore&, const Json&)> op) {
    // The returned handler owns `op`; a failure names the store's file so the UI can tell stores
    // apart.
    return [this, op = std::move(op)](const CallContext&, const Json& a) {
      std::string error;
      KvStore* store = find(a, error);
      if (store == nullptr) return CommandOutcome::failure(error);
      try {
        return CommandOutcome::success(op(*store, a));
      } catch (const std::exception& e) {
        return CommandOutcome::failure("store: " + store->file().filename().string() + ": " + e.what());
      }
    };
  };
  auto key = [](const Json& a) { return a.at("key").get<std::string>(); };

  d.add_sync(p + "set", rid_and({{"key", ArgType::String}, {"value", ArgType::Any, true, true}}),
             on_store([key](KvStore& s, const Json& a) {
               // A missing value is stored as null.
               s.set(key(a), a.value("value", Json(nullptr)));
               return Json(nullptr);
             }));
  d.add_sync(p + "get", rid_and({{"key", ArgType::String}}), on_store([key](KvStore& s, const Json& a) {
               auto value = s.get(key(a));
               // Answers [value, found] so a stored null is told apart from a missing key, which
               // gives [null, false].
               return Json::array({value ? *value : Json(nullptr), value.has_value()});
             }));
  d.add_sync(p + "has", rid_and({{"key", ArgType::String}}),
             on_store([key](KvStore& s, const Json& a) { return Json(s.has(key(a))); }));
  d.add_sync(p + "delete", rid_and({{"key", ArgType::String}}),
             on_store([key](KvStore& s, const Json& a) { return Json(s.erase(key(a))); }));
  d.add_sync(p + "clear", kRid, on_store([](KvStore& s, const Json&) {
               s.clear();
               return Json(nullptr);
             }));
  d.add_sync(p + "reset", kRid, on_store([](KvStore& s, const Json&) {
               s.reset();
               return Json(nullptr);
             }));
  d.add_sync(p + "keys", kRid, on_store([](KvStore& s, const Json&) { return s.keys(); }));
  d.add_sync(p + "values", kRid, on_store([](KvStore& s, const Json&) { return s.values(); }));
  d.add_sync(p + "entries", kRid, on_store([](KvStore& s, const Json&) { return s.entries(); }));
  d.add_sync(p + "length", kRid, on_store([](KvStore& s, const Json&) { return Json(s.length()); }));
  d.add_sync(p + "reload", kRid, on_store([](KvStore& s, const Json&) {
               s.reload();
               return Json(nullptr);
             }));
  d.add_sync(p + "save", kRid, on_store([](KvStore& s, const Json&) {
               s.save();
               return Json(nullptr);
             }));
}

void StoreService::flush_all() {
  // Writes pending changes of every open store; stores are not closed here, so their ids stay
  // valid.
  for (auto& [id, store] : stores_) store->flush();
}

}  // namespace veltrane
