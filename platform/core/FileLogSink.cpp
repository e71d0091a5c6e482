#include "platform/core/FileLogSink.h"

namespace engine {

FileLogSink::FileLogSink(const std::filesystem::path& path) { file_ = std::fopen(path.c_str(), "a"); }

FileLogSink::~FileLogSink() {
  if (file_) std::fclose(file_);
}

void FileLogSink::write(const LogLine& line) {
  if (!file_) return;
  std::fprintf(file_, "%s%s\n", line.level == LogLevel::Error ? "error: " : "", line.text.c_str());
  std::fflush(file_);
}

}  // namespace engine
