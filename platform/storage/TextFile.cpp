#include "platform/storage/TextFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>

#include "platform/storage/StorageError.h"
#include "platform/storage/StorageFaults.h"
#include "platform/storage/Utf8.h"

namespace engine {

namespace {

// Closes a descriptor on every path out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports the result: on some file systems a deferred write error shows up only here.
  int close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

int open_retrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int fsync_retrying(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

// Writes all of `text`, going on after short writes and interruptions. Returns 0 or an errno value.
int write_all(int fd, std::string_view text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;  // no progress and no error: do not spin
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return 0;
}

std::filesystem::path folder_of(const std::filesystem::path& file) {
  const auto parent = file.parent_path();
  return parent.empty() ? std::filesystem::path(".") : parent;
}

std::filesystem::path temporary_name(const std::filesystem::path& file) {
  // The pid keeps processes apart; the counter keeps threads and retries of one process apart.
  static std::atomic<unsigned> counter{0};
  std::string name = file.filename().string();
  name += ".tmp.";
  name += std::to_string(::getpid());
  name += '.';
  name += std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
  return folder_of(file) / name;
}

std::string utc_timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
  return std::string(text, length);
}

// Renames without replacing an existing file. Returns 0, EEXIST when the target is taken, or another errno.
int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
  // The file system cannot refuse to replace; check first. Only a concurrent writer of the same name could
  // slip in between, and damaged files are moved aside by one process.
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

std::string too_large(std::uintmax_t size, std::size_t max_bytes) {
  return "it holds " + std::to_string(size) + " bytes, more than the " + std::to_string(max_bytes) +
         " a save may hold";
}

void note(StorageStep::Kind kind, const std::filesystem::path& path, const std::filesystem::path& target = {},
          std::string_view data = {}) {
  StorageFaults::note(StorageStep{kind, path, target, std::string(data)});
}

// The syncs and renames of a save, each recorded as it happens for the power-cut tests.
int sync_file(int fd, const std::filesystem::path& file) {
  const int error = fsync_retrying(fd);
  if (error == 0) note(StorageStep::Kind::sync_file, file);
  return error;
}

int rename_over(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return errno;
  note(StorageStep::Kind::rename, from, to);
  return 0;
}

int sync_folder(const std::filesystem::path& folder) {
  FileDescriptor dir(open_retrying(folder.c_str(), O_RDONLY | O_DIRECTORY));
  if (!dir.valid()) return errno;
  const int error = fsync_retrying(dir.get());
  // Some file systems cannot sync a folder and say so with EINVAL; their renames are as durable as it gets.
  if (error != 0 && error != EINVAL) return error;
  note(StorageStep::Kind::sync_folder, folder);
  return 0;
}

// Makes `copy` a second name of `file` through a temporary link renamed over it, so the copy is never
// missing or half-made. Returns 0 or an errno value; a missing `file` is 0 with nothing done.
int link_as_copy(const std::filesystem::path& file, const std::filesystem::path& copy) {
  std::filesystem::path temporary;
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    temporary = temporary_name(copy);
    error = ::link(file.c_str(), temporary.c_str()) == 0 ? 0 : errno;
  }
  if (error == ENOENT) return 0;
  if (error != 0) return error;
  note(StorageStep::Kind::link, file, temporary);
  if ((error = rename_over(temporary, copy)) != 0) {
    ::unlink(temporary.c_str());
    return error;
  }
  // A rename between two names of one file does nothing, which leaves the temporary name behind.
  if (::unlink(temporary.c_str()) == 0) note(StorageStep::Kind::remove, temporary);
  return 0;
}

}  // namespace

std::string TextFile::read(const std::filesystem::path& file, std::size_t max_bytes) {
  // O_NOFOLLOW: a link is refused, not followed out of the folder. O_NONBLOCK: opening a FIFO does not wait
  // for a writer that never comes; fstat then refuses it.
  FileDescriptor fd(open_retrying(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
  if (!fd.valid()) {
    if (errno == ELOOP) throw StorageError("read", file, "it is a symbolic link, not a file of its own");
    throw StorageError::from_errno("read", file, errno);
  }

  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throw StorageError::from_errno("read", file, errno);
  if (!S_ISREG(info.st_mode))
    throw StorageError("read", file, "it is " + kind_of(info.st_mode) + ", not a file");
  const auto size = static_cast<std::uintmax_t>(info.st_size);
  if (size > max_bytes) throw StorageError("read", file, too_large(size, max_bytes));

  std::string text;
  text.reserve(static_cast<std::size_t>(size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw StorageError::from_errno("read", file, errno);
    }
    if (got == 0) break;
    // The file may grow while it is read; the cap holds all the same.
    if (text.size() + static_cast<std::size_t>(got) > max_bytes)
      throw StorageError("read", file, too_large(text.size() + static_cast<std::size_t>(got), max_bytes));
    text.append(buffer, static_cast<std::size_t>(got));
  }

  if (const auto bad = Utf8::find_invalid(text))
    throw StorageError("read", file, "invalid UTF-8 at byte " + std::to_string(*bad));
  return text;
}

bool TextFile::exists(const std::filesystem::path& file) {
  struct stat info {};
  return ::lstat(file.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

void TextFile::write(const std::filesystem::path& file, std::string_view text) { replace(file, text, false); }

void TextFile::write_keeping_previous(const std::filesystem::path& file, std::string_view text) {
  replace(file, text, true);
}

std::filesystem::path TextFile::previous_copy(const std::filesystem::path& file) {
  std::filesystem::path copy = file;
  copy += ".previous";
  return copy;
}

void TextFile::replace(const std::filesystem::path& file, std::string_view text, bool keep_previous) {
  const std::filesystem::path folder = folder_of(file);
  const StorageFault fault = StorageFaults::current();
  // A missing or read-only folder refuses the temporary file, before anything exists to clean up.
  if (fault == StorageFault::missing_folder) throw StorageError::from_errno("write", file, ENOENT);
  if (fault == StorageFault::read_only) throw StorageError::from_errno("write", file, EROFS);

  std::filesystem::path temporary;
  int fd_value = -1;
  for (int attempt = 0; attempt < 100 && fd_value < 0; ++attempt) {
    temporary = temporary_name(file);
    fd_value = open_retrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd_value < 0 && errno != EEXIST) break;
  }
  if (fd_value < 0) throw StorageError::from_errno("write", file, errno);
  FileDescriptor fd(fd_value);
  note(StorageStep::Kind::create, temporary);

  // From here on the temporary file exists; any failure removes it and leaves the target alone.
  auto fail = [&](int error) {
    if (fd.valid()) fd.close();
    ::unlink(temporary.c_str());
    throw StorageError::from_errno("write", file, error);
  };

  if (fault == StorageFault::write_error) fail(EIO);
  if (fault == StorageFault::disk_full) {
    // Part of the data lands before the disk is full, so there is a partial temporary file to remove.
    if (const int error = write_all(fd.get(), text.substr(0, text.size() / 2))) fail(error);
    fail(ENOSPC);
  }
  if (const int error = write_all(fd.get(), text)) fail(error);
  note(StorageStep::Kind::write, temporary, {}, text);
  if (const int error = sync_file(fd.get(), temporary)) fail(error);
  if (const int error = fd.close()) fail(error);
  // The file about to be replaced becomes the previous copy first; the new content is already on disk, so
  // whichever of the two renames a crash keeps, both names hold a whole generation.
  if (keep_previous) {
    int error = link_as_copy(file, previous_copy(file));
    // A file system without hard links gets a copy of the bytes instead, made as durably as the save.
    if (error == EPERM || error == ENOTSUP || error == EMLINK) {
      try {
        error = 0;
        if (exists(file)) replace(previous_copy(file), read(file), false);
      } catch (const StorageError& e) {
        error = e.code() ? e.code().value() : EIO;
      }
    }
    if (error != 0) fail(error);
  }
  if (const int error = rename_over(temporary, file)) fail(error);

  // The rename is durable only once the folder entry is on disk. The new content is already in place, so a
  // failure here is reported but there is nothing to undo.
  if (const int error = sync_folder(folder))
    throw StorageError::from_errno("sync the folder of", file, error);
}

void TextFile::append(const std::filesystem::path& file, std::string_view text) {
  const StorageFault fault = StorageFaults::current();
  if (fault == StorageFault::missing_folder) throw StorageError::from_errno("append to", file, ENOENT);
  if (fault == StorageFault::read_only) throw StorageError::from_errno("append to", file, EROFS);
  FileDescriptor fd(
      open_retrying(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK, 0644));
  if (!fd.valid()) {
    if (errno == ELOOP) throw StorageError("append to", file, "it is a symbolic link, not a file of its own");
    throw StorageError::from_errno("append to", file, errno);
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throw StorageError::from_errno("append to", file, errno);
  if (!S_ISREG(info.st_mode))
    throw StorageError("append to", file, "it is " + kind_of(info.st_mode) + ", not a file");
  if (fault == StorageFault::write_error) throw StorageError::from_errno("append to", file, EIO);
  if (fault == StorageFault::disk_full) throw StorageError::from_errno("append to", file, ENOSPC);
  if (const int error = write_all(fd.get(), text)) throw StorageError::from_errno("append to", file, error);
  if (const int error = fd.close()) throw StorageError::from_errno("append to", file, error);
}

int TextFile::remove_stale_temporaries(const std::filesystem::path& file) {
  return remove_stale_temporaries_of(file) + remove_stale_temporaries_of(previous_copy(file));
}

int TextFile::remove_stale_temporaries_of(const std::filesystem::path& file) {
  const std::string prefix = file.filename().string() + ".tmp.";
  int removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder_of(file), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // "<prefix><pid>.<counter>"; anything else is not ours.
    const std::string rest = name.substr(prefix.size());
    const auto dot = rest.find('.');
    if (dot == 0 || dot == std::string::npos || rest.find_first_not_of("0123456789.") != std::string::npos)
      continue;
    long pid = 0;
    try {
      pid = std::stol(rest.substr(0, dot));
    } catch (const std::exception&) {
      continue;
    }
    if (pid <= 0 || pid == ::getpid()) continue;
    // ESRCH: no such process. EPERM means it runs under another user, so it is alive.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

std::filesystem::path TextFile::move_aside(const std::filesystem::path& file) {
  const StorageFault fault = StorageFaults::current();
  if (fault == StorageFault::missing_folder) throw StorageError::from_errno("move aside", file, ENOENT);
  if (fault == StorageFault::read_only) throw StorageError::from_errno("move aside", file, EROFS);
  const std::string base = file.string() + ".corrupt-" + utc_timestamp();
  for (int suffix = 1; suffix < 10000; ++suffix) {
    const std::filesystem::path target = suffix == 1 ? base : base + "-" + std::to_string(suffix);
    const int error = rename_no_replace(file, target);
    if (error == 0) return target;
    if (error != EEXIST) throw StorageError::from_errno("move aside", file, error);
  }
  throw StorageError::from_errno("move aside", file, EEXIST);
}

bool TextFile::make_folder(const std::filesystem::path& folder) {
  const StorageFault fault = StorageFaults::current();
  if (fault == StorageFault::missing_folder) throw StorageError::from_errno("create", folder, ENOENT);
  if (fault == StorageFault::read_only) throw StorageError::from_errno("create", folder, EROFS);
  if (::mkdir(folder.c_str(), 0755) != 0) {
    if (errno == EEXIST) return false;
    throw StorageError::from_errno("create", folder, errno);
  }
  // "a/b/" names the folder b, whose entry is in a.
  const std::filesystem::path named = folder.has_filename() ? folder : folder.parent_path();
  note(StorageStep::Kind::make_folder, named);
  if (const int error = sync_folder(folder_of(named)))
    throw StorageError::from_errno("sync the folder of", folder, error);
  return true;
}

}  // namespace engine
