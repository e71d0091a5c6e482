#pragma once
// The level files as last read, so that loading the gameplay scene again reads only the files that changed
// since. Every load needs all twenty (the levels that are not played keep their routes, starts and yards),
// but only the level played is parsed: the others come from the levels' index while it matches their files.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/LevelData.h"
#include "content/LevelIndex.h"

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
  // Level `index` for a scene that does not play it: what the index keeps of a level, from the index
  // when the index was taken from the file as it is now (or from an earlier get() of the same file), else the
  // file parsed as get() parses it.
  const Entry& summary(int index);
  // How many times a file was parsed (for tests and benchmarks).
  std::int64_t parse_count() const { return parses_; }
  void clear() {
    slots_.clear();
    summaries_.clear();
    index_stamp_ = {};
    index_.reset();
  }

 private:
  // What a file looked like when it was read: a file with the same path, size and modification time is
  // taken to be the same.
  struct Stamp {
    std::filesystem::path path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written{};
    bool valid = false;
    static Stamp of(const std::filesystem::path& path);
    bool same(const Stamp& other) const {
      return valid && other.valid && path == other.path && size == other.size && written == other.written;
    }
  };
  struct Slot {
    Stamp stamp;
    Entry entry;
  };
  Slot& slot(std::vector<Slot>& slots, int index);
  const LevelIndex* index();

  std::vector<Slot> slots_;
  std::vector<Slot> summaries_;
  Stamp index_stamp_;
  std::optional<LevelIndex> index_;
  std::int64_t parses_ = 0;
};

}  // namespace content
