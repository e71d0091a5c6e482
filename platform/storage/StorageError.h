#pragma once
// The one error type of the storage layer: always says which file and why.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

class StorageError : public std::runtime_error {
 public:
  // what() reads "cannot <action> <file>: <reason>".
  StorageError(std::string_view action, const std::filesystem::path& file, std::string_view reason,
               std::error_code code = {});

  // From an errno value; the reason is the system's text for it.
  static StorageError from_errno(std::string_view action, const std::filesystem::path& file, int error);

  const std::filesystem::path& file() const { return file_; }
  const std::string& reason() const { return reason_; }
  // The system error behind the failure; empty when the content itself was at fault.
  std::error_code code() const { return code_; }

 private:
  std::filesystem::path file_;
  std::string reason_;
  std::error_code code_;
};

}  // namespace engine
