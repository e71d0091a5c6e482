/*
 * Holds the preferences in memory and writes the whole map to its file on flush. The constructor
 * loads the file; after that, each setter or deletion that really alters a value marks the store
 * dirty and takes a new version. The dirty mark goes only after a write that succeeded, so a
 * failed flush loses nothing held in memory. A damaged file that could not be moved aside is
 * remembered, and flush deals with it before writing. The current store is a plain global pointer
 * that owns nothing.
 */
#include "platform/prefs/PreferenceStore.h"

#include <bit>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceFile.h"
#include "platform/storage/SavedFile.h"
#include "platform/storage/StorageError.h"
#include "platform/storage/TextFile.h"
#include "platform/storage/Utf8.h"

namespace engine {

namespace {

PreferenceStore* g_current = nullptr;

// Versions come from one sequence shared by every store.
std::uint64_t next_version() {
  // The first version handed out is 1. The counter has no lock, so all stores must be used from
  // one thread.
  static std::uint64_t last = 0;
  return ++last;
}

// The types are compared first, since std::get throws on the other type. The int 1 and the float
// 1.0 therefore count as different, and switching a key's type is a change.
bool same_value(const std::variant<std::int32_t, float>& a, const std::variant<std::int32_t, float>& b) {
  if (a.index() != b.index()) return false;
  if (const auto* number = std::get_if<std::int32_t>(&a)) return *number == std::get<std::int32_t>(b);
  // Bitwise, so that 0.0 and -0.0 differ and a NaN equals itself.
  return std::bit_cast<std::uint32_t>(std::get<float>(a)) == std::bit_cast<std::uint32_t>(std::get<float>(b));
}

// The second code arises when a part of the path that should be a folder is a file; nothing can
// exist below it either.
bool is_missing(const StorageError& error) {
  return error.code() == std::errc::no_such_file_or_directory || error.code() == std::errc::not_a_directory;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file)
    : file_(std::move(file)), version_(next_version()) {
  load();
}

void PreferenceStore::changed() {
  dirty_ = true;
  version_ = next_version();
}

PreferenceStore::~PreferenceStore() {
  if (g_current == this) g_current = nullptr;
}

// The text is parsed into a local map that reaches values_ only in the loaded and restored states,
// so a failed read leaves no partial content. Nothing here calls changed(): the version taken by
// the constructor already stands for the loaded values.
void PreferenceStore::load() {
  TextFile::remove_stale_temporaries(file_);
  PreferenceFile::Values parsed;
  const SavedFile::Loaded loaded =
      SavedFile::load(file_, [&parsed](const std::string& text) { parsed = PreferenceFile::parse(text); });
  // This compares the exact wording of the problem, so the two texts must stay the same for a
  // missing file to be reported as missing.
  const std::string subject =
      loaded.problem == "it is missing"
          ? "preference store " + file_.string() + " is missing"
          : "preference store " + file_.string() + " is unreadable (" + loaded.problem + ")";
  switch (loaded.state) {
    // The store stays empty and not dirty, so no file is created until a value changes.
    case SavedFile::State::absent:
      return;
    case SavedFile::State::loaded:
      values_ = std::move(parsed);
      return;
    case SavedFile::State::restored:
      values_ = std::move(parsed);
      damaged_file_in_place_ = loaded.left_in_place;
      // A copy not yet back in place goes there with the next flush.
      dirty_ = !loaded.put_back;
      Log::error(subject + SavedFile::restored_text(loaded));
      return;
    case SavedFile::State::damaged:
      break;
  }
  values_.clear();
  const std::string no_copy = loaded.detail.empty() ? "there is no good copy to restore" : loaded.detail;
  try {
    const auto moved_to = TextFile::move_aside(file_);
    Log::error(subject + "; moved it to " + moved_to.string() + " and started empty: " + no_copy);
  } catch (const StorageError& e) {
    // The store is not dirty at this point, so the move is tried again only at the first flush
    // after a change.
    damaged_file_in_place_ = true;
    Log::error(subject + " and could not be moved aside (" + e.reason() +
               "); started empty and will move it before the next save: " + no_copy);
  }
}

std::int32_t PreferenceStore::get_int(const std::string& key, std::int32_t default_value) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return default_value;
  // get_if gives null for the other type, so a stored float 3.0 is not converted but yields the
  // default.
  const auto* number = std::get_if<std::int32_t>(&found->second);
  return number ? *number : default_value;
}

float PreferenceStore::get_float(const std::string& key, float default_value) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return default_value;
  const auto* number = std::get_if<float>(&found->second);
  return number ? *number : default_value;
}

// True for a key of either type, so get_int() may still return its default for a key that is
// present.
bool PreferenceStore::has_key(const std::string& key) const { return values_.count(key) != 0; }

void PreferenceStore::set_int(const std::string& key, std::int32_t value) { set_value(key, value); }

void PreferenceStore::set_float(const std::string& key, float value) { set_value(key, value); }

// The key is checked before the map is touched, so a throw leaves the store as it was. try_emplace
// does not overwrite an existing value, which lets the old one be compared first; setting the same
// bits again neither dirties the store nor moves its version.
void PreferenceStore::set_value(const std::string& key, Value value) {
  if (!Utf8::is_valid(key)) throw std::invalid_argument("a preference key must be valid UTF-8");
  const auto [found, inserted] = values_.try_emplace(key, value);
  if (!inserted) {
    if (same_value(found->second, value)) return;
    found->second = value;
  }
  changed();
}

void PreferenceStore::delete_key(const std::string& key) {
  if (values_.erase(key) != 0) changed();
}

void PreferenceStore::delete_all() {
  if (values_.empty()) return;
  values_.clear();
  changed();
}

void PreferenceStore::flush() {
  if (!dirty_) return;
  try {
    // An error rethrown from the inner handler goes to the outer one and skips the write, so the
    // damaged file is not replaced while it still stands there.
    if (damaged_file_in_place_) {
      try {
        const auto moved_to = TextFile::move_aside(file_);
        Log::debug("moved the unreadable preference store " + file_.string() + " to " + moved_to.string());
        damaged_file_in_place_ = false;
      } catch (const StorageError& e) {
        // Either the file is gone or its whole folder is out of reach for now (unmounted storage); only a
        // write that succeeds tells which, so the mark stays until then.
        if (!is_missing(e)) throw;
      }
    }
    TextFile::write_keeping_previous(file_, PreferenceFile::format(values_));
    damaged_file_in_place_ = false;
    // Reached only when the write did not throw; clearing this any earlier would make the next
    // flush skip unsaved changes.
    dirty_ = false;
    flush_errors_.succeeded();
  } catch (const std::exception& e) {
    // A folder that refuses one flush refuses the next: one line, then a count.
    flush_errors_.failed(e.what(),
                         std::string("preference store not saved, changes kept in memory: ") + e.what());
  }
}

PreferenceStore& PreferenceStore::current() {
  if (g_current == nullptr)
    throw std::logic_error("no preference store is installed; call PreferenceStore::set_current first");
  return *g_current;
}

// The caller keeps ownership and must keep the store alive while it is installed; null uninstalls
// it.
void PreferenceStore::set_current(PreferenceStore* store) { g_current = store; }

bool PreferenceStore::has_current() { return g_current != nullptr; }

void PreferenceStore::flush_on_engine_events(Engine& engine) {
  // The store is looked up when a hook runs, not when it is registered, so one installed later is
  // flushed too, and with none installed nothing happens.
  auto flush_current = [] {
    if (has_current()) current().flush();
  };
  engine.add_scene_load_hook(flush_current);
  engine.add_quit_hook(flush_current);
  engine.add_pause_hook([flush_current](bool paused) {
    // Resuming calls the hook with false and needs no save.
    if (paused) flush_current();
  });
}

}  // namespace engine
