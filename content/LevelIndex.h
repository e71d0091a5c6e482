#pragma once
// The level files' index ("index.json" beside them), written by the level tool: for each level, what the
// gameplay scene keeps of a level that is not being played (its start and resume poses, its goal, its route
// lists, its points, the excavator yard and the car swap), with a digest of the file's bytes it was taken
// from. A scene load builds the other levels from it and parses only the level it plays. A file whose bytes
// no longer match its digest, like a missing or unreadable index, is parsed as before, so the index only
// ever saves time.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/LevelData.h"

namespace content {

class LevelIndex {
 public:
  static constexpr const char* kFileName = "index.json";

  // A 64-bit digest of a file's bytes, taken eight bytes at a step: every step maps the running value one
  // to one, so a file that differs from another in one place never shares its digest.
  static std::uint64_t digest(std::string_view bytes);

  // The index text for the levels and the bytes of the files they were read from (the same length).
  static std::string write(const std::vector<Level>& levels, const std::vector<std::string>& files);
  // Reads an index text; empty when it is not one (the levels are then all parsed from their files).
  static std::optional<LevelIndex> parse(std::string_view text);

  // The summary of level `index` when the index took it from exactly these bytes; null otherwise.
  const Level* find(int index, std::string_view file_bytes) const;

 private:
  struct Entry {
    std::uint64_t digest = 0;
    Level summary;
  };
  std::vector<std::optional<Entry>> entries_;
};

}  // namespace content
