#pragma once
// Whole-file text IO for the data folder. Writes replace the file atomically and durably, so a crash or a
// full disk leaves either the old content or the new one, never a mix.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class TextFile {
 public:
  // The whole file. Throws StorageError when it is missing or unreadable, or when it is not valid UTF-8.
  static std::string read(const std::filesystem::path& file);

  // Whether a regular file (or a link to one) is there.
  static bool exists(const std::filesystem::path& file);

  // Replaces the file with `text`: the text goes to a temporary file in the same folder, which is synced,
  // renamed over the target, and the folder synced. On failure the temporary file is removed, the old file
  // is left as it was, and StorageError is thrown. The folder must exist.
  static void write(const std::filesystem::path& file, std::string_view text);

  // Removes the temporary files of `file` left by writers that died mid-write (their process no longer
  // runs). Returns how many were removed. Failures are ignored: the files are only clutter.
  static int remove_stale_temporaries(const std::filesystem::path& file);

  // Renames a damaged file to "<name>.corrupt-<UTC YYYYMMDDTHHMMSS>" (with "-2", "-3"... when that name is
  // taken) and returns the new path. Never deletes and never replaces another file. Throws StorageError when
  // the file cannot be moved.
  static std::filesystem::path move_aside(const std::filesystem::path& file);
};

}  // namespace engine
