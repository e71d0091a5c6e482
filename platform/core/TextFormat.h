#pragma once

#include <cstdint>
#include <string>

namespace engine {

// How numbers become text everywhere on screen and in logs.
class TextFormat {
 public:
  // Plain decimal.
  static std::string integer(std::int64_t value);
  // Shortest text that reads back as the same float.
  static std::string shortest(float value);
  static std::string shortest(double value);
  // Rounded to a whole number, halves away from zero ("2.5" -> "3", "-2.5" -> "-3").
  static std::string whole(double value);
  // At least two digits, zero-padded ("7" -> "07", "123" -> "123", "-5" -> "-05").
  static std::string two_digits(std::int64_t value);
};

}  // namespace engine
