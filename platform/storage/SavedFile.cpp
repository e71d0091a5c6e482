/*
 * Loads a save, falling back to its last good copy when the save is missing or refused. load()
 * runs attempt() on the save and, if needed, on the copy; each attempt reads the text and lets the
 * caller's check accept it or throw. An accepted copy is returned even when the damaged save
 * cannot be moved aside or the copy's text cannot be written back.
 */
#include "platform/storage/SavedFile.h"

#include <sys/stat.h>

#include <ctime>
#include <exception>
#include <optional>

#include "platform/storage/StorageError.h"
#include "platform/storage/TextFile.h"

namespace engine {

namespace {

// A path that runs through something other than a folder also counts as missing, since no file can
// be there.
bool is_missing(const StorageError& error) {
  return error.code() == std::errc::no_such_file_or_directory || error.code() == std::errc::not_a_directory;
}

// The accepted text, or the reason it was refused; `missing` says the file is simply not there.
struct Attempt {
  std::optional<std::string> text;
  std::string problem;
  bool missing = false;
};

// The text is set only after accept returns. accept can run twice in one load, on the save and
// then on the copy, so nothing it took from a refused save may linger.
Attempt attempt(const std::filesystem::path& file, const std::function<void(const std::string&)>& accept) {
  Attempt a;
  std::string text;
  try {
    text = TextFile::read(file);
  } catch (const StorageError& e) {
    a.missing = is_missing(e);
    a.problem = a.missing ? "it is missing" : e.reason();
    return a;
  }
  try {
    accept(text);
  } catch (const std::exception& e) {
    a.problem = e.what();
    return a;
  }
  a.text = std::move(text);
  return a;
}

std::string saved_at(const std::filesystem::path& file) {
  struct stat info {};
  // The file's modification time stands for when it was saved.
  if (::lstat(file.c_str(), &info) != 0) return "at an unknown time";
  std::tm utc{};
  gmtime_r(&info.st_mtime, &utc);
  char text[40];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
  return std::string(text, length);
}

}  // namespace

SavedFile::Loaded SavedFile::load(const std::filesystem::path& file,
                                  const std::function<void(const std::string&)>& accept) {
  Loaded loaded;
  const Attempt own = attempt(file, accept);
  if (own.text) {
    loaded.state = State::loaded;
    loaded.text = *own.text;
    return loaded;
  }
  const std::filesystem::path copy = TextFile::previous_copy(file);
  const bool copy_there = TextFile::exists(copy);
  if (own.missing && !copy_there) return loaded;  // a first run

  loaded.problem = own.problem;
  // Without a copy, the empty Attempt has no text and takes the same branch as a refused one.
  const Attempt previous = copy_there ? attempt(copy, accept) : Attempt{};
  if (!previous.text) {
    loaded.state = State::damaged;
    if (copy_there) {
      loaded.detail = "its last good copy " + copy.filename().string() + " cannot be used either (" +
                      previous.problem + ")";
      try {
        loaded.detail += " and was moved to " + TextFile::move_aside(copy).string();
      } catch (const StorageError& e) {
        loaded.detail += " and could not be moved aside (" + e.reason() + ")";
      }
    }
    // A copy missing as well leaves nothing to tell apart from a first run.
    if (own.missing) loaded.state = State::absent;
    return loaded;
  }

  loaded.state = State::restored;
  loaded.text = *previous.text;
  loaded.copy_saved_at = saved_at(copy);
  try {
    // A missing save has nothing to move, so detail stays empty.
    if (!own.missing) loaded.detail = TextFile::move_aside(file).string();
  } catch (const StorageError& e) {
    // The damaged file must not be written over; the caller moves it before its next save.
    loaded.left_in_place = true;
    loaded.problem += "; it could not be moved aside (" + e.reason() + ")";
    return loaded;
  }
  try {
    // Comes after the move, so the damaged bytes are kept. If it fails, the state is still
    // restored and put_back stays false.
    TextFile::write(file, loaded.text);
    loaded.put_back = true;
  } catch (const StorageError& e) {
    loaded.problem += "; the copy could not be put in its place yet (" + e.reason() + ")";
  }
  return loaded;
}

std::string SavedFile::restored_text(const Loaded& loaded) {
  std::string text;
  // With no detail the text starts "; restored its last good copy".
  if (!loaded.detail.empty()) text += "; moved it to " + loaded.detail;
  text += (loaded.detail.empty() ? "; restored" : " and restored");
  text += " its last good copy, saved " + loaded.copy_saved_at + ": only what was saved after that is lost";
  return text;
}

}  // namespace engine
