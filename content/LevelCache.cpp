/*
 * Serves level entries by index and goes back to the disk when a file's stamp no longer matches
 * the stored one. get() keeps parsed levels in slots_. summary() tries its own slot, then get()'s
 * slot, then the levels' index, and ends in get() when none of them serves. Nothing here locks, so
 * calls from several threads must not overlap.
 */
#include "content/LevelCache.h"

#include <system_error>

#include "platform/storage/StorageError.h"
#include "platform/storage/TextFile.h"

namespace content {

LevelCache& LevelCache::shared() {
  static LevelCache cache;
  return cache;
}

LevelCache::Stamp LevelCache::Stamp::of(const std::filesystem::path& path) {
  Stamp s;
  s.path = path;
  std::error_code size_error;
  std::error_code time_error;
  s.size = std::filesystem::file_size(path, size_error);
  s.written = std::filesystem::last_write_time(path, time_error);
  s.valid = !size_error && !time_error;
  return s;
}

LevelCache::Slot& LevelCache::slot(std::vector<Slot>& slots, int index) {
  if (index < 0 || index >= kLevelCount) throw std::out_of_range("level index " + std::to_string(index));
  // The vector goes to full size at once and does not grow afterwards, so a reference to an entry
  // stays valid until clear().
  if (slots.size() < static_cast<std::size_t>(kLevelCount))
    slots.resize(static_cast<std::size_t>(kLevelCount));
  return slots[static_cast<std::size_t>(index)];
}

const LevelCache::Entry& LevelCache::get(int index) {
  Slot& s = slot(slots_, index);
  const std::filesystem::path path = levels_dir() / level_file_name(index);
  const Stamp now = Stamp::of(path);
  if (now.same(s.stamp)) return s.entry;
  ++parses_;
  // Stamped before loading, so a rejected file keeps its error as its entry and is not parsed
  // again until it changes.
  s.stamp = now;
  try {
    s.entry = {load_level(path, index), {}};
  } catch (const LevelError& e) {
    s.entry = {std::nullopt, e.what()};
  }
  return s.entry;
}

const LevelIndex* LevelCache::index() {
  const Stamp now = Stamp::of(levels_dir() / LevelIndex::kFileName);
  if (now.same(index_stamp_)) return index_ ? &*index_ : nullptr;
  // Stored before the read, so an index that cannot be read is not tried again until its stamp
  // changes.
  index_stamp_ = now;
  index_.reset();
  if (now.valid) {
    try {
      index_ = LevelIndex::parse(engine::TextFile::read(now.path));
    } catch (const engine::StorageError&) {
      // Unreadable: every level is parsed from its file.
    }
  }
  return index_ ? &*index_ : nullptr;
}

const LevelCache::Entry& LevelCache::summary(int index) {
  Slot& s = slot(summaries_, index);
  const std::filesystem::path path = levels_dir() / level_file_name(index);
  const Stamp now = Stamp::of(path);
  if (now.same(s.stamp)) return s.entry;
  // Parsed already, and still the same file.
  if (const Slot& full = slot(slots_, index); now.same(full.stamp)) return full.entry;
  if (const LevelIndex* levels = now.valid ? this->index() : nullptr) {
    std::optional<std::string> bytes;
    try {
      bytes = engine::TextFile::read(path);
    } catch (const engine::StorageError&) {
      // get() names the problem.
    }
    if (const Level* kept = bytes ? levels->find(index, *bytes) : nullptr) {
      s.stamp = now;
      s.entry = {*kept, {}};
      return s.entry;
    }
  }
  // The result lands in slots_, where the next summary() of the unchanged file finds it.
  return get(index);
}

}  // namespace content
