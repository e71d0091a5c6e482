#pragma once
// Makes the game read its level files from another folder while it lives.

#include <cstdlib>
#include <filesystem>

namespace content_testing {

class LevelsFolder {
 public:
  explicit LevelsFolder(const std::filesystem::path& dir) { ::setenv("HR_LEVELS_DIR", dir.c_str(), 1); }
  ~LevelsFolder() { ::unsetenv("HR_LEVELS_DIR"); }
  LevelsFolder(const LevelsFolder&) = delete;
  LevelsFolder& operator=(const LevelsFolder&) = delete;
};

}  // namespace content_testing
