#pragma once
// A replay's text squeezed with deflate when that pays: a long run's repeated lines shrink to a fraction.
// The packed form is "HRRZ", the text's size as four bytes (least significant first), then a zlib stream.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class ReplayCompression {
 public:
  static constexpr std::string_view kMagic = "HRRZ";

  // The packed form of `text`, or nothing when packing would not save at least a quarter of it.
  static std::optional<std::string> pack(std::string_view text);
  static bool packed(std::string_view bytes) { return bytes.starts_with(kMagic); }
  // The text of packed bytes. Throws ReplayError when they are damaged or would unpack to more than
  // `max_size` bytes.
  static std::string unpack(std::string_view bytes, std::size_t max_size);
};

}  // namespace engine
