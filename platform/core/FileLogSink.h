#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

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
  // Why the file could not be opened; empty when it is open.
  const std::string& error() const { return error_; }

 private:
  std::FILE* file_ = nullptr;
  std::string error_;
};

}  // namespace engine
