#pragma once
// Strict UTF-8 checks for text that comes from disk or becomes part of a file.

#include <cstddef>
#include <optional>
#include <string_view>

namespace engine {

class Utf8 {
 public:
  // Offset of the first byte that does not start a well-formed sequence (overlong forms, surrogates and
  // code points past U+10FFFF are rejected); nothing when the whole text is valid.
  static std::optional<std::size_t> find_invalid(std::string_view text);
  static bool is_valid(std::string_view text) { return !find_invalid(text).has_value(); }
};

}  // namespace engine
