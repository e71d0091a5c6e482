#pragma once
// The level files as last read, so that loading the gameplay scene again reads only the files that changed
// since: every load needs all twenty (the levels that are not played keep their routes, starts and yards),
// and parsing them all was most of the cost of a load.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/LevelData.h"

namespace content {

class LevelCache {
 public:
  struct Entry {
    std::optional<Level> level;  // empty when the file was rejected
    std::string error;           // the LevelError's text then
  };

  // The cache of this process.
  static LevelCache& shared();

  // Level `index` from levels_dir(): parsed again when the file's path, size or modification time differ from
  // the last read (a missing file is looked for again every time).
  const Entry& get(int index);
  // How many times a file was parsed (for tests and benchmarks).
  std::int64_t parse_count() const { return parses_; }
  void clear() { slots_.clear(); }

 private:
  struct Slot {
    std::filesystem::path path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written{};
    bool stamped = false;
    Entry entry;
  };
  std::vector<Slot> slots_;
  std::int64_t parses_ = 0;
};

}  // namespace content
