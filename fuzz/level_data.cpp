// fuzz-links: game_content
// The level file reader on arbitrary bytes. A text that is not a playable level is refused with a LevelError
// (the one error the gameplay scene catches and shows), never a crash or another exception. Each input is
// read as the level whose index it declares, so the rules of every index are reached.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "content/LevelData.h"
#include "fuzz/FuzzCheck.h"

namespace {

int declared_index(std::string_view text) {
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (!document.is_object()) return 0;
  const auto index = document.find("index");
  if (index == document.end() || !index->is_number_integer()) return 0;
  const auto value = index->get<std::int64_t>();
  return value >= 0 && value < content::kLevelCount ? static_cast<int>(value) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  const int index = declared_index(text);
  const std::string file = content::level_file_name(index);
  try {
    const content::Level level = content::parse_level(text, file, index);
    fuzz::check(level.index == index, "a level was accepted under another index");
  } catch (const content::LevelError& error) {
    fuzz::check(std::string_view(error.what()).starts_with(file + ": "),
                "a level error does not name the file");
  }
  return 0;
}
