/*
 * Exercises StoreService only through Dispatcher commands named "plugin:store|<command>", with the
 * store files kept in a fresh temporary folder and the automatic saves driven by a ManualScheduler
 * that the tests advance by hand. The fixture builds a new Dispatcher and StoreService per test,
 * and each helper sends one command and reads the outcome back before returning. The tests cover
 * the in-memory commands and the files that save, reload, debounced autosave and shutdown leave on
 * disk. They also cover moving unreadable files aside, sweeping leftover temporary files, refusing
 * unsafe store names, and the error text for unusable folders and unknown ids.
 */
#include <gtest/gtest.h>

#include "dispatcher.h"
#include "manual_scheduler.h"
#include "store_service.h"
#include "temp_dir.h"

namespace veltrane {
namespace {

using testing::ManualScheduler;
using testing::read_file;
using testing::TempDir;
using testing::write_file;
using namespace std::chrono_literals;

class StoreTest : public ::testing::Test {
 protected:
  // The data folder itself is not created here, so tests that write files before the first load
  // create it first.
  StoreTest() { open_service(dir_.path() / "data"); }

  void open_service(const std::filesystem::path& data_dir) {
    // Each call replaces both objects, so a test can reopen the service on another folder; the
    // registered commands come from the service's register_commands.
    dispatcher_ = std::make_unique<Dispatcher>("main", "app://localhost");
    service_ = std::make_unique<StoreService>(data_dir, scheduler_);
    service_->register_commands(*dispatcher_);
  }

  CommandOutcome call(const std::string& command, const Json& args) {
    std::optional<CommandOutcome> outcome;
    // The result is captured by reference from the reply callback, so this helper needs dispatch
    // to answer before it returns.
    dispatcher_->dispatch({"main", "app://localhost/", nullptr}, "plugin:store|" + command, args,
                          [&](CommandOutcome o) { outcome = std::move(o); });
    // Throws std::bad_optional_access if the callback has not run by now.
    return outcome.value();
  }
  Json ok(const std::string& command, const Json& args) {
    auto outcome = call(command, args);
    // EXPECT rather than ASSERT, so a failed command still returns its (likely empty) value and
    // the test goes on.
    EXPECT_TRUE(outcome.ok) << command << ": " << outcome.error;
    return outcome.value;
  }
  int load(const std::string& name) { return ok("load", {{"path", name}}).get<int>(); }
  std::filesystem::path file(const std::string& name) { return dir_.path() / "data" / name; }

  // Members are destroyed in reverse order, so service_ goes first and can still write into dir_
  // and use scheduler_ while closing.
  TempDir dir_;
  ManualScheduler scheduler_;
  std::unique_ptr<Dispatcher> dispatcher_;
  std::unique_ptr<StoreService> service_;
};

TEST_F(StoreTest, EveryCommandOnOneStore) {
  // Before any load, get_store gives null for a name.
  EXPECT_EQ(ok("get_store", {{"path", "device.json"}}), nullptr);
  const int rid = load("device.json");
  EXPECT_EQ(load("device.json"), rid) << "loading again gives the same store";
  EXPECT_EQ(ok("get_store", {{"path", "device.json"}}), rid);

  // get answers a pair [value, found], which is what lets a stored null differ from a missing key
  // below.
  ok("set", {{"rid", rid}, {"key", "deviceId"}, {"value", "1b4e28ba-2fa1-4d3b-a3f5-ef19b5a7633b"}});
  ok("set", {{"rid", rid}, {"key", "nested"}, {"value", {{"b", 1}, {"a", Json::array({true, nullptr})}}}});
  ok("set", {{"rid", rid}, {"key", "nothing"}, {"value", nullptr}});

  EXPECT_EQ(ok("get", {{"rid", rid}, {"key", "deviceId"}}),
            Json::array({"1b4e28ba-2fa1-4d3b-a3f5-ef19b5a7633b", true}));
  EXPECT_EQ(ok("get", {{"rid", rid}, {"key", "nothing"}}), Json::array({nullptr, true})) << "null is a stored value";
  EXPECT_EQ(ok("get", {{"rid", rid}, {"key", "absent"}}), Json::array({nullptr, false}));
  EXPECT_EQ(ok("has", {{"rid", rid}, {"key", "nested"}}), true);
  EXPECT_EQ(ok("has", {{"rid", rid}, {"key", "absent"}}), false);
  EXPECT_EQ(ok("length", {{"rid", rid}}), 3);
  EXPECT_EQ(ok("keys", {{"rid", rid}}), Json::array({"deviceId", "nested", "nothing"}));
  EXPECT_EQ(ok("values", {{"rid", rid}})[1], (Json{{"b", 1}, {"a", Json::array({true, nullptr})}}));
  EXPECT_EQ(ok("entries", {{"rid", rid}})[2], Json::array({"nothing", nullptr}));

  // delete reports whether the key was present: true the first time, false once it is gone.
  EXPECT_EQ(ok("delete", {{"rid", rid}, {"key", "nothing"}}), true);
  EXPECT_EQ(ok("delete", {{"rid", rid}, {"key", "nothing"}}), false);

  ok("save", {{"rid", rid}});
  auto saved = Json::parse(read_file(file("device.json")));
  // Only deviceId and nested remain after deleting "nothing", so the saved object has 2 members.
  EXPECT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved["deviceId"], "1b4e28ba-2fa1-4d3b-a3f5-ef19b5a7633b");

  // Someone else changes the file; reload picks it up.
  write_file(file("device.json"), R"({"deviceId":"other"})");
  // reload replaces the in-memory values with what is now on disk.
  ok("reload", {{"rid", rid}});
  EXPECT_EQ(ok("get", {{"rid", rid}, {"key", "deviceId"}}), Json::array({"other", true}));

  ok("clear", {{"rid", rid}});
  EXPECT_EQ(ok("length", {{"rid", rid}}), 0);
}

TEST_F(StoreTest, ResetReturnsToTheDefaults) {
  // The defaults option seeds the store with theme=system.
  const int rid = ok("load", {{"path", "prefs.json"}, {"options", {{"defaults", {{"theme", "system"}}}}}}).get<int>();
  EXPECT_EQ(ok("get", {{"rid", rid}, {"key", "theme"}}), Json::array({"system", true}));
  ok("set", {{"rid", rid}, {"key", "theme"}, {"value", "dark"}});
  ok("set", {{"rid", rid}, {"key", "extra"}, {"value", 1}});
  // reset drops both the changed theme and the added "extra" key, leaving exactly the defaults.
  ok("reset", {{"rid", rid}});
  EXPECT_EQ(ok("entries", {{"rid", rid}}), Json::array({Json::array({"theme", "system"})}));
}

TEST_F(StoreTest, SavesAutomaticallyShortlyAfterChanges) {
  const int rid = load("query-cache.json");
  // Twenty quick writes to one key.
  for (int i = 0; i < 20; ++i) ok("set", {{"rid", rid}, {"key", "k"}, {"value", i}});
  EXPECT_FALSE(std::filesystem::exists(file("query-cache.json"))) << "nothing is written at once";
  // The scheduler holds a single task for all twenty writes, so each new change shares the save
  // already pending.
  EXPECT_EQ(scheduler_.pending(), 1u) << "changes in a burst share one save";
  // At 99 ms the file still does not exist; the extra 1 ms below brings it to 100 ms, when the
  // save runs and writes the last value, 19.
  scheduler_.advance(99ms);
  EXPECT_FALSE(std::filesystem::exists(file("query-cache.json")));
  scheduler_.advance(1ms);
  EXPECT_EQ(Json::parse(read_file(file("query-cache.json")))["k"], 19);

  // A delete schedules a save too, and after another 100 ms the file holds an empty object.
  ok("delete", {{"rid", rid}, {"key", "k"}});
  scheduler_.advance(100ms);
  EXPECT_EQ(Json::parse(read_file(file("query-cache.json"))), Json::object());
}

TEST_F(StoreTest, PendingChangesAreSavedWhenTheStoreCloses) {
  const int rid = load("device.json");
  ok("set", {{"rid", rid}, {"key", "deviceId"}, {"value", "kept"}});
  // The scheduler is never advanced here, so the value on disk can only come from the service
  // writing pending changes as it is destroyed.
  service_.reset();
  EXPECT_EQ(Json::parse(read_file(file("device.json")))["deviceId"], "kept");
}

TEST_F(StoreTest, AnUnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
  // file("") is the data folder itself.
  std::filesystem::create_directories(file(""));
  // Cut off in the middle of an object, so it cannot parse.
  const std::string broken = R"({"deviceId": "abc", )";
  write_file(file("device.json"), broken);
  const int rid = load("device.json");
  EXPECT_EQ(ok("length", {{"rid", rid}}), 0);

  std::vector<std::filesystem::path> aside;
  for (const auto& entry : std::filesystem::directory_iterator(file(""))) {
    // rfind with position 0 acts as a starts-with test, because the suffix after "corrupt-" is not
    // fixed.
    if (entry.path().filename().string().rfind("device.json.corrupt-", 0) == 0) aside.push_back(entry.path());
  }
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(read_file(aside[0]), broken) << "the old bytes are kept, not deleted";

  // After the bad file is moved aside, a normal autosave writes a new device.json.
  ok("set", {{"rid", rid}, {"key", "deviceId"}, {"value", "fresh"}});
  scheduler_.advance(100ms);
  EXPECT_EQ(Json::parse(read_file(file("device.json")))["deviceId"], "fresh");
}

TEST_F(StoreTest, LeftoversOfAnInterruptedSaveAreSweptAtLoad) {
  std::filesystem::create_directories(file(""));
  write_file(file("device.json"), R"({"deviceId":"kept"})");
  // Leftover names follow "<store>.tmp-<n>-<n>"; only those starting with the loaded store's name
  // are removed.
  write_file(file("device.json.tmp-4242-0"), R"({"deviceId":"half-writ)");
  write_file(file("query-cache.json.tmp-4242-1"), "another store's");
  const int rid = load("device.json");
  EXPECT_EQ(ok("get", {{"rid", rid}, {"key", "deviceId"}}), Json::array({"kept", true}));
  EXPECT_FALSE(std::filesystem::exists(file("device.json.tmp-4242-0")));
  EXPECT_TRUE(std::filesystem::exists(file("query-cache.json.tmp-4242-1"))) << "other stores are left alone";
}

TEST_F(StoreTest, AFileHoldingSomethingOtherThanAnObjectCountsAsUnreadable) {
  std::filesystem::create_directories(file(""));
  // Valid JSON, but an array rather than an object.
  write_file(file("device.json"), "[1,2,3]");
  const int rid = load("device.json");
  EXPECT_EQ(ok("length", {{"rid", rid}}), 0);
  // The file is moved aside here as well, so the original name is gone.
  EXPECT_FALSE(std::filesystem::exists(file("device.json")));
}

TEST_F(StoreTest, AnUnusableDataFolderFailsWithAClearMessage) {
  // A regular file where the data folder's parent should be: no one, root included, can
  // create the folder.
  write_file(dir_.path() / "blocker", "x");
  // A regular file sits in the path where the data folder's parent should be.
  open_service(dir_.path() / "blocker" / "data");
  auto outcome = call("load", {{"path", "device.json"}});
  ASSERT_FALSE(outcome.ok);
  EXPECT_NE(outcome.error.find("store: the data folder"), std::string::npos) << outcome.error;
  EXPECT_NE(outcome.error.find("is not writable"), std::string::npos) << outcome.error;
}

TEST_F(StoreTest, SaveReportsAFolderThatBecameUnusable) {
  const int rid = load("device.json");
  ok("set", {{"rid", rid}, {"key", "a"}, {"value", 1}});
  // The data folder is replaced by a regular file of the same name, so the next save cannot write.
  std::filesystem::remove_all(file(""));
  write_file(dir_.path() / "data", "now a file");
  auto outcome = call("save", {{"rid", rid}});
  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(outcome.error.find("store: device.json:"), std::string::npos) << outcome.error;
  EXPECT_EQ(ok("get", {{"rid", rid}, {"key", "a"}}), Json::array({1, true})) << "the value stays in memory";
}

TEST_F(StoreTest, StoreNamesCannotLeaveTheDataFolder) {
  // Each name has a separator, a parent reference, a leading dot, a backslash, a space or is
  // empty, and each must be refused before anything touches the disk.
  for (const char* name :
       {"../escape.json", "/etc/passwd", "sub/dir.json", ".hidden", "", "a\\b.json", "..", "name with space.json"}) {
    auto outcome = call("load", {{"path", name}});
    EXPECT_FALSE(outcome.ok) << name;
    EXPECT_NE(outcome.error.find("is not a plain file name"), std::string::npos) << outcome.error;
  }
  // The parent-escape name left no file outside the data folder.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "escape.json"));
}

TEST_F(StoreTest, UnknownStoreIdsAreRefused) {
  for (const char* command : {"get", "set", "keys", "save"}) {
    // Every command gets all the arguments it might need, so the unknown rid 99 is the only thing
    // that can fail.
    auto outcome = call(command, {{"rid", 99}, {"key", "k"}, {"value", 1}});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "store: no open store with id 99") << command;
  }
}

}  // namespace
}  // namespace veltrane
