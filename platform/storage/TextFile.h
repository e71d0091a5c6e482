#pragma once
// Whole-file text IO for the data folder. Writes replace the file atomically and durably, so a crash or a
// full disk leaves either the old content or the new one, never a mix.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class TextFile {
 public:
  // The largest file read() takes by default. The game's own files are kilobytes; anything far larger is not
  // one of them, and reading it could exhaust memory.
  static constexpr std::size_t kMaxReadBytes = std::size_t{4} << 20;

  // The whole file. Throws StorageError when it is missing or unreadable, when it is not a regular file (a
  // symbolic link, a folder, a FIFO, a device: none is followed or waited on), when it holds more than
  // `max_bytes`, or when it is not valid UTF-8. Nothing larger than `max_bytes` is ever allocated.
  static std::string read(const std::filesystem::path& file, std::size_t max_bytes = kMaxReadBytes);

  // Whether anything but a folder is at the path: a regular file, or something read() would refuse (a link
  // is not followed). A save that is there but not readable is a damaged save, not a missing one.
  static bool exists(const std::filesystem::path& file);

  // Replaces the file with `text`: the text goes to a temporary file in the same folder, which is synced,
  // renamed over the target, and the folder synced. On failure the temporary file is removed, the old file
  // is left as it was, and StorageError is thrown. The folder must exist.
  static void write(const std::filesystem::path& file, std::string_view text);

  // Appends `text` to the end of `file` (created when missing) in one write on an O_APPEND descriptor, so a
  // line is never interleaved with another writer's. A link is not followed and anything but a regular file
  // is refused: StorageError.
  static void append(const std::filesystem::path& file, std::string_view text);

  // As write(), and the file being replaced is kept as previous_copy(file) in the same step: a hard link to
  // it replaces the earlier copy before the new content is renamed into place, so after a crash at any point
  // the copy holds either the generation before the file's or the file's own. Without a file to replace, the
  // copy is left as it is.
  static void write_keeping_previous(const std::filesystem::path& file, std::string_view text);
  // "<file>.previous": the generation before the file's current one.
  static std::filesystem::path previous_copy(const std::filesystem::path& file);

  // Removes the temporary files of `file` (and of its previous copy) left by writers that died mid-write
  // (their process no longer runs). Returns how many were removed. Failures are ignored: the files are only
  // clutter.
  static int remove_stale_temporaries(const std::filesystem::path& file);

  // Renames a damaged file to "<name>.corrupt-<UTC YYYYMMDDTHHMMSS>" (with "-2", "-3"... when that name is
  // taken) and returns the new path. Never deletes and never replaces another file. Throws StorageError when
  // the file cannot be moved.
  static std::filesystem::path move_aside(const std::filesystem::path& file);

  // Makes the one folder `folder` (its parent must exist) and syncs the parent, so a power cut cannot lose
  // the new folder's entry and everything saved in it. Returns false, doing nothing, when something already
  // has that name. Throws StorageError when the folder cannot be made or its parent cannot be synced.
  static bool make_folder(const std::filesystem::path& folder);

 private:
  static void replace(const std::filesystem::path& file, std::string_view text, bool keep_previous);
  static int remove_stale_temporaries_of(const std::filesystem::path& file);
};

}  // namespace engine
