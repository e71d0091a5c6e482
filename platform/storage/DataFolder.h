#pragma once
// Where the game keeps what must survive a restart: the preference store, saves, logs, SDK state.

#include <filesystem>
#include <string>

namespace engine {

class DataFolder {
 public:
  // $XDG_DATA_HOME/haulroute when that variable holds an absolute path, else $HOME/.local/share/haulroute
  // (the account's home from the user database when HOME is unset). Throws StorageError when neither gives
  // a home.
  static std::filesystem::path default_location();

  // Overrides the folder (the --data-dir option, tests). A relative path is made absolute now, so a later
  // change of working directory does not move the data. An empty path goes back to the default.
  static void set_current(std::filesystem::path folder);
  // The folder in use; the default location when none was set.
  static const std::filesystem::path& current();
  // Creates the current folder if needed and returns it. Throws StorageError when it cannot be created.
  static std::filesystem::path ensure_current();

  // The full path of `relative` in the current folder, ready to be written: its missing subfolders are made
  // one by one. Throws StorageError when `relative` is absolute or holds "..", or when any part of it is a
  // symbolic link or not a folder where a folder is needed, or its last part is a link or a folder, so a
  // write there cannot end up outside the data folder.
  static std::filesystem::path file_inside(const std::filesystem::path& relative);

  // current() as text without a trailing slash, for code that appends "/<file name>".
  static std::string persistent_data_path();
};

}  // namespace engine
