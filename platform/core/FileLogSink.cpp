#include "platform/core/FileLogSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

FileLogSink::FileLogSink(const std::filesystem::path& path) {
  // A link in the log's place is refused rather than followed: the log is appended to the data folder's own
  // file, never to one elsewhere. O_NONBLOCK keeps a FIFO from holding up the start.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    error_ = errno == ELOOP ? "it is a symbolic link, not a file of its own" : std::strerror(errno);
    return;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error_ = "it is not a regular file";
    ::close(fd);
    return;
  }
  file_ = ::fdopen(fd, "a");
  if (!file_) {
    error_ = std::strerror(errno);
    ::close(fd);
  }
}
FileLogSink::~FileLogSink() {
  if (file_) std::fclose(file_);
}

void FileLogSink::write(const LogLine& line) {
  if (!file_) return;
  std::fprintf(file_, "%s%s\n", line.level == LogLevel::Error ? "error: " : "", line.text.c_str());
  std::fflush(file_);
}

}  // namespace engine
