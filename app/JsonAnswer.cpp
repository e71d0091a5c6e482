/*
 * Builds the console's one-line JSON answers: the private constructor puts "ok" in first, and each
 * field added later goes behind it.
 */
#include "app/JsonAnswer.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace haulroute {

JsonAnswer::JsonAnswer(bool ok) : ok_(ok) { json_["ok"] = ok; }

JsonAnswer JsonAnswer::success() { return JsonAnswer(true); }

JsonAnswer JsonAnswer::failure(std::string error) {
  JsonAnswer answer(false);
  answer.json_["error"] = std::move(error);
  return answer;
}

JsonAnswer& JsonAnswer::with(std::string_view key, Json value) {
  // Replacing a field keeps its place in the order.
  json_[std::string(key)] = std::move(value);
  return *this;
}

std::string JsonAnswer::line() const { return json_.dump(-1, ' ', false, Json::error_handler_t::replace); }

JsonAnswer::Json JsonAnswer::number(float value) {
  if (!std::isfinite(value)) return nullptr;
  const std::string text = fmt::format("{}", value);
  // Parsing as a double keeps the short decimal digits; the widened float stands if parsing fails.
  double shortest = value;
  std::from_chars(text.data(), text.data() + text.size(), shortest);
  return shortest;
}

JsonAnswer::Json JsonAnswer::vector(const engine::math::Vec3& value) {
  return Json::array({number(value.x), number(value.y), number(value.z)});
}

}  // namespace haulroute
