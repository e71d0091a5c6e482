#include "content/LevelCache.h"

#include <system_error>

namespace content {

LevelCache& LevelCache::shared() {
  static LevelCache cache;
  return cache;
}

const LevelCache::Entry& LevelCache::get(int index) {
  if (index < 0 || index >= kLevelCount) throw std::out_of_range("level index " + std::to_string(index));
  if (slots_.size() < static_cast<std::size_t>(kLevelCount))
    slots_.resize(static_cast<std::size_t>(kLevelCount));
  Slot& slot = slots_[static_cast<std::size_t>(index)];
  const std::filesystem::path path = levels_dir() / level_file_name(index);
  std::error_code size_error;
  std::error_code time_error;
  const std::uintmax_t size = std::filesystem::file_size(path, size_error);
  const auto written = std::filesystem::last_write_time(path, time_error);
  const bool stamped = !size_error && !time_error;
  if (stamped && slot.stamped && slot.path == path && slot.size == size && slot.written == written)
    return slot.entry;
  ++parses_;
  slot.path = path;
  slot.size = size;
  slot.written = written;
  slot.stamped = stamped;
  try {
    slot.entry = {load_level(path, index), {}};
  } catch (const LevelError& e) {
    slot.entry = {std::nullopt, e.what()};
  }
  return slot.entry;
}

}  // namespace content
