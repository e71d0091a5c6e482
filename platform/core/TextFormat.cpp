/*
 * Turns numbers into text through fmt, whose default output ignores the locale, so the decimal
 * point is a dot on every machine.
 */
#include "platform/core/TextFormat.h"

#include <cmath>

#include <fmt/format.h>

namespace engine {

std::string TextFormat::integer(std::int64_t value) { return fmt::format("{}", value); }

std::string TextFormat::shortest(float value) { return fmt::format("{}", value); }

std::string TextFormat::shortest(double value) { return fmt::format("{}", value); }

std::string TextFormat::whole(double value) {
  const double r = std::round(value);
  if (!std::isfinite(r)) return fmt::format("{}", r);
  // -0.4 rounds to -0; show it as 0.
  return fmt::format("{:.0f}", r == 0.0 ? 0.0 : r);
}

std::string TextFormat::two_digits(std::int64_t value) {
  // The sign is written apart because the width counts it: -5 under {:02d} alone gives "-5", not
  // "-05".
  if (value < 0) return fmt::format("-{:02d}", -value);
  return fmt::format("{:02d}", value);
}

}  // namespace engine
