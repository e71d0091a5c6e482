/*
 * Builds the storage layer's errors, keeping file, reason and code beside the message.
 */
#include "platform/storage/StorageError.h"

namespace engine {

namespace {

// Gives, for example, "cannot create /data: it is a file, not a folder".
std::string compose(std::string_view action, const std::filesystem::path& file, std::string_view reason) {
  std::string text = "cannot ";
  text += action;
  text += ' ';
  text += file.string();
  text += ": ";
  text += reason;
  return text;
}

}  // namespace

StorageError::StorageError(std::string_view action, const std::filesystem::path& file,
                           std::string_view reason, std::error_code code)
    : std::runtime_error(compose(action, file, reason)), file_(file), reason_(reason), code_(code) {}

StorageError StorageError::from_errno(std::string_view action, const std::filesystem::path& file, int error) {
  // The generic category lets callers compare the code with std::errc values.
  const std::error_code code(error, std::generic_category());
  return StorageError(action, file, code.message(), code);
}

}  // namespace engine
