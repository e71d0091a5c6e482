#pragma once
// The text of the preference store's file: a JSON object with a format version and one section per value
// type. Kept apart from the store so the reading of untrusted file content can be checked on its own.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PreferenceFile {
 public:
  using Value = std::variant<std::int32_t, float>;
  using Values = std::map<std::string, Value>;

  // Why a text is not a store file.
  class BadContent : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // The values held by `text`. Throws BadContent saying what is wrong: not JSON, an unknown version, a value
  // of the wrong type or out of the 32-bit range, a key held as both types.
  static Values parse(std::string_view text);
  // The file text for `values`; parse gives them back bit for bit, NaN and infinities included.
  static std::string format(const Values& values);
};

}  // namespace engine
