/*
 * Decides which folder holds the game's data and prepares paths in it for writing. One static
 * optional holds the folder in use: set_current() fills or empties it, and current() fills it with
 * the default on first need. ensure_current() creates that folder level by level, and
 * file_inside() builds on it to make subfolders and refuse names that would lead elsewhere.
 */
#include "platform/storage/DataFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/storage/StorageError.h"
#include "platform/storage/StorageFaults.h"
#include "platform/storage/TextFile.h"

namespace engine {

namespace {

constexpr const char* kFolderName = "haulroute";

// Empty until a folder is set or resolved. Nothing here locks it, so set the folder before other
// threads ask for it.
std::optional<std::filesystem::path>& override_folder() {
  static std::optional<std::filesystem::path> folder;
  return folder;
}

std::optional<std::filesystem::path> absolute_env(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset.
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path path(value);
  // A relative XDG or HOME value would make the folder depend on the working directory.
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

std::optional<std::filesystem::path> home_from_user_database() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when there is no fixed limit, hence the fallback size. The strings in entry
  // point into this buffer, so it must live until pw_dir has been copied into the path.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return std::nullopt;
  if (found->pw_dir == nullptr || found->pw_dir[0] != '/') return std::nullopt;
  return std::filesystem::path(found->pw_dir);
}

}  // namespace

std::filesystem::path DataFolder::default_location() {
  if (auto xdg = absolute_env("XDG_DATA_HOME")) return *xdg / kFolderName;
  auto home = absolute_env("HOME");
  // Also reached when HOME is empty or relative, not just unset.
  if (!home) home = home_from_user_database();
  if (!home)
    throw StorageError("locate", kFolderName, "neither XDG_DATA_HOME nor HOME names an absolute folder");
  return *home / ".local" / "share" / kFolderName;
}

void DataFolder::set_current(std::filesystem::path folder) {
  if (folder.empty()) {
    override_folder().reset();
    return;
  }
  std::error_code ec;
  auto absolute = std::filesystem::absolute(folder, ec);
  // If the path cannot be made absolute, it is kept as given.
  override_folder() = ec ? std::move(folder) : std::move(absolute);
}

const std::filesystem::path& DataFolder::current() {
  auto& folder = override_folder();
  // Resolved once and kept, so every caller sees the same folder for the whole run.
  if (!folder) folder = default_location();
  return *folder;
}

std::filesystem::path DataFolder::ensure_current() {
  // A copy, since current() returns a reference to the shared folder, which a later set_current()
  // would change.
  const std::filesystem::path folder = current();
  std::error_code ec;
  switch (StorageFaults::current()) {
    case StorageFault::missing_folder:
      throw StorageError::from_errno("create", folder, ENOENT);
    case StorageFault::read_only:
      // A folder already there is found; a new one cannot be made.
      if (std::filesystem::is_directory(folder, ec)) return folder;
      throw StorageError::from_errno("create", folder, EROFS);
    default:
      break;
  }
  // Made one folder at a time, each new one's entry synced into its parent (TextFile::make_folder): a power
  // cut right after the first start must not lose the folder with the saves already in it.
  std::filesystem::path part;
  // For /data/game this checks /, then /data, then /data/game.
  for (const auto& name : folder) {
    part /= name;
    struct stat info {};
    // stat follows links, so the data folder may itself be reached through one; file_inside() uses
    // lstat for what lies below it.
    if (::stat(part.c_str(), &info) == 0) {
      if (S_ISDIR(info.st_mode)) continue;
      // A file where a folder is needed is the usual cause; say which, in those words.
      throw StorageError(
          "create", folder,
          part == folder ? "it is a file, not a folder" : part.string() + " is a file, not a folder",
          std::make_error_code(std::errc::not_a_directory));
    }
    if (errno != ENOENT) throw StorageError::from_errno("create", folder, errno);
    try {
      TextFile::make_folder(part);
    } catch (const StorageError& e) {
      // Rethrown so that the message names the whole data folder, with the reason and code of the
      // part that failed.
      throw StorageError("create", folder, e.reason(), e.code());
    }
  }
  return folder;
}

std::filesystem::path DataFolder::file_inside(const std::filesystem::path& relative) {
  if (relative.is_absolute() || relative.empty() || !relative.has_filename())
    throw StorageError("write", relative, "the name must be a file in the data folder");
  for (const auto& part : relative)
    if (part == "..") throw StorageError("write", relative, "the name must stay inside the data folder");
  // The name is checked before this call, so a name refused above creates nothing.
  std::filesystem::path at = ensure_current();
  // For "saves/slot/a.json" the loop visits saves, then slot; for "a.json" the parent is empty and
  // the loop does nothing.
  const std::filesystem::path parent = relative.parent_path();
  for (const auto& part : parent) {
    if (part.empty() || part == ".") continue;
    at /= part;
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0) {
      if (errno != ENOENT) throw StorageError::from_errno("write into", at, errno);
      TextFile::make_folder(at);
      // Looked up again so that the checks below judge what is really there now.
      if (::lstat(at.c_str(), &info) != 0) throw StorageError::from_errno("write into", at, errno);
    }
    if (S_ISLNK(info.st_mode))
      throw StorageError("write into", at,
                         "it is a symbolic link; only the data folder's own folders are used");
    if (!S_ISDIR(info.st_mode)) throw StorageError::from_errno("write into", at, ENOTDIR);
  }
  at /= relative.filename();
  struct stat info {};
  // A failed lookup is let through, as a new file does not exist yet.
  if (::lstat(at.c_str(), &info) == 0) {
    if (S_ISLNK(info.st_mode))
      throw StorageError("write", at, "it is a symbolic link, not a file of its own");
    if (S_ISDIR(info.st_mode)) throw StorageError::from_errno("write", at, EISDIR);
  }
  return at;
}

std::string DataFolder::persistent_data_path() {
  // The size check below keeps "/" from becoming empty.
  std::string text = current().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace engine
