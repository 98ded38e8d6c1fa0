/*
 * Keeps the store's entries in one ordered JSON object, loaded from `file_` at construction and
 * written back with atomic_write_file. Each mutating call goes through changed(), which replaces
 * any pending scheduled save with a new one `autosave_delay` later, so a burst of changes gives a
 * single write. flush(), save(), reload() and the destructor cancel that pending task first, so it
 * never runs after them. A failed automatic save goes to on_autosave_error while the data stays in
 * memory.
 */
#include "kv_store.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "atomic_file.h"

namespace veltrane {

KvStore::KvStore(std::filesystem::path file, Scheduler& scheduler, Options options)
    : file_(std::move(file)), scheduler_(scheduler), options_(std::move(options)) {
  // Sweeping comes before reading; an unreadable folder only sets `ec`, which leaves the iterator
  // empty, so construction does not throw here.
  sweep_interrupted_saves();
  read_file();
}

void KvStore::sweep_interrupted_saves() {
  // Temporary files of a save that was interrupted (a crash, a power cut) are never read.
  std::error_code ec;
  const std::string temp_prefix = file_.filename().string() + std::string(kTempSuffix);
  for (const auto& entry : std::filesystem::directory_iterator(file_.parent_path(), ec)) {
    // rfind(prefix, 0) == 0 is a starts-with test on the file name joined with kTempSuffix.
    if (entry.path().filename().string().rfind(temp_prefix, 0) == 0) std::filesystem::remove(entry.path(), ec);
  }
}

KvStore::~KvStore() {
  // A zero id means no change is waiting, so nothing is written; any exception is caught because
  // it must not leave a destructor.
  if (pending_save_ != 0) {
    scheduler_.cancel(pending_save_);
    try {
      save();
    } catch (const std::exception&) {
      // Nothing more can be done while shutting down; the previous file is intact.
    }
  }
}

void KvStore::read_file() {
  // Starting from the defaults means a missing or unreadable file leaves the store at the
  // defaults.
  data_ = options_.defaults;
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;

  std::ifstream in(file_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, parse returns a discarded value on bad JSON; a failed read is treated the
  // same, and valid JSON that is not an object is rejected too.
  auto parsed = in ? OrderedJson::parse(text.str(), nullptr, false) : OrderedJson(OrderedJson::value_t::discarded);
  if (!parsed.is_discarded() && parsed.is_object()) {
    data_ = std::move(parsed);
    return;
  }
  auto stamp =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  auto aside = file_;
  aside += ".corrupt-" + std::to_string(stamp);
  std::filesystem::rename(file_, aside, ec);
  // If the rename fails the file stays where it is, moved_aside_ keeps its earlier value, and the
  // store still holds the defaults.
  if (!ec) moved_aside_ = aside;
}

void KvStore::flush() {
  if (pending_save_ == 0) return;
  scheduler_.cancel(pending_save_);
  // Zeroed before save() so save() does not cancel the same id a second time.
  pending_save_ = 0;
  try {
    save();
  } catch (const std::exception& e) {
    if (on_autosave_error) on_autosave_error(e.what());
  }
}

void KvStore::changed() {
  if (!options_.autosave) return;
  if (pending_save_ != 0) scheduler_.cancel(pending_save_);
  // The task captures `this`; the destructor cancels it so it never runs on a destroyed store.
  pending_save_ = scheduler_.schedule_after(options_.autosave_delay, [this] {
    // Cleared first so the save() below does not try to cancel the task that is running.
    pending_save_ = 0;
    try {
      save();
    } catch (const std::exception& e) {
      if (on_autosave_error) on_autosave_error(e.what());
    }
  });
}

void KvStore::set(const std::string& key, OrderedJson value) {
  data_[key] = std::move(value);
  changed();
}

std::optional<OrderedJson> KvStore::get(const std::string& key) const {
  auto it = data_.find(key);
  if (it == data_.end()) return std::nullopt;
  // Returns a copy of the value, not a reference into the store.
  return *it;
}

bool KvStore::has(const std::string& key) const { return data_.contains(key); }

bool KvStore::erase(const std::string& key) {
  bool removed = data_.erase(key) > 0;
  // Erasing an absent key schedules no save.
  if (removed) changed();
  return removed;
}

void KvStore::clear() {
  data_ = OrderedJson::object();
  changed();
}

void KvStore::reset() {
  data_ = options_.defaults;
  changed();
}

OrderedJson KvStore::keys() const {
  auto out = OrderedJson::array();
  for (const auto& item : data_.items()) out.push_back(item.key());
  return out;
}

OrderedJson KvStore::values() const {
  auto out = OrderedJson::array();
  for (const auto& item : data_.items()) out.push_back(item.value());
  return out;
}

OrderedJson KvStore::entries() const {
  auto out = OrderedJson::array();
  for (const auto& item : data_.items()) out.push_back(OrderedJson::array({item.key(), item.value()}));
  return out;
}

void KvStore::reload() {
  // Dropping the pending save discards unsaved changes; the re-read replaces them.
  if (pending_save_ != 0) {
    scheduler_.cancel(pending_save_);
    pending_save_ = 0;
  }
  read_file();
}

void KvStore::save() {
  if (pending_save_ != 0) {
    scheduler_.cancel(pending_save_);
    pending_save_ = 0;
  }
  // Both this and the write can throw; the file is written as compact JSON.
  std::filesystem::create_directories(file_.parent_path());
  atomic_write_file(file_, data_.dump());
}

}  // namespace veltrane
