#pragma once
// The game's persistent key-value store of 32-bit integers and floats, kept in one JSON file.
//
// Writes stay in memory until flush(), which replaces the file atomically and durably and keeps the
// generation it replaces as the file's last good copy. A file that cannot be read (or is missing while its
// copy is there) is moved aside, never deleted, and the copy takes its place; only without a good copy does
// the store start empty. Either way one error line says what happened. Not thread-safe: it belongs to the
// main loop.

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/core/RepeatedError.h"
#include "platform/prefs/PreferenceFile.h"

namespace engine {

class Engine;

class PreferenceStore {
 public:
  // Loads `file` when it exists; a missing file is an empty store.
  explicit PreferenceStore(std::filesystem::path file);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // Keys are case-sensitive UTF-8 text. Reading a key that holds the other type gives the default.
  std::int32_t get_int(const std::string& key) const { return get_int(key, 0); }
  std::int32_t get_int(const std::string& key, std::int32_t default_value) const;
  float get_float(const std::string& key) const { return get_float(key, 0.0f); }
  float get_float(const std::string& key, float default_value) const;
  bool has_key(const std::string& key) const;

  // Setting a key replaces whatever it held, of either type. Throws std::invalid_argument for a key that is
  // not valid UTF-8, since it could not be written to the file.
  void set_int(const std::string& key, std::int32_t value);
  void set_float(const std::string& key, float value);
  void delete_key(const std::string& key);
  void delete_all();

  // Makes every change since the last flush durable. Does nothing when nothing changed. Never throws: a
  // failure goes to the error log and the store stays dirty, so the next flush tries again.
  void flush();
  // Moves on with every change of a value; no two stores ever show the same one, so a reader that keeps a
  // value read from the current store knows it still holds while the current store's version is the same.
  std::uint64_t version() const { return version_; }
  // Whether there are changes not yet on disk.
  bool dirty() const { return dirty_; }
  const std::filesystem::path& file() const { return file_; }
  // Every value held, in key order.
  const PreferenceFile::Values& values() const { return values_; }

  // The store game code uses. current() throws std::logic_error when none is installed. A store that is
  // destroyed while installed uninstalls itself.
  static PreferenceStore& current();
  static void set_current(PreferenceStore* store);
  static bool has_current();

  // Flushes the current store whenever `engine` pauses the app, loads a scene or quits, so an unflushed write
  // is lost only if the process dies between two of these.
  static void flush_on_engine_events(Engine& engine);

 private:
  using Value = PreferenceFile::Value;

  void load();
  void set_value(const std::string& key, Value value);
  void changed();

  std::filesystem::path file_;
  PreferenceFile::Values values_;
  bool dirty_ = false;
  std::uint64_t version_;
  // Set when a damaged file could not be moved aside; flush moves it first so it is never overwritten.
  bool damaged_file_in_place_ = false;
  RepeatedError flush_errors_{"preference store not saved"};
};

}  // namespace engine
