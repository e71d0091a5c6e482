#pragma once

#include <cstdio>
#include <filesystem>

#include "platform/core/LogSink.h"

namespace engine {

// Appends lines to a file, each flushed as written so a crash loses nothing already logged.
class FileLogSink : public LogSink {
 public:
  explicit FileLogSink(const std::filesystem::path& path);
  ~FileLogSink() override;
  FileLogSink(const FileLogSink&) = delete;
  FileLogSink& operator=(const FileLogSink&) = delete;

  void write(const LogLine& line) override;
  bool is_open() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace engine
