#pragma once
// One answer of the automation console: a JSON object on one line, "ok" first, then "error" on a failure,
// then the command's own fields in the order they were added.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/math/MathUtil.h"

namespace haulroute {

class JsonAnswer {
 public:
  using Json = nlohmann::ordered_json;

  static JsonAnswer success();
  static JsonAnswer failure(std::string error);

  // Adds or replaces a field.
  JsonAnswer& with(std::string_view key, Json value);

  bool ok() const { return ok_; }
  const Json& json() const { return json_; }
  // The answer as one line without the line break. Text that is not valid UTF-8 (an object name, a label)
  // is written with replacement characters instead of failing the answer.
  std::string line() const;

  // A float as the JSON number of its shortest round-trip text, so 0.1f reads 0.1 rather than
  // 0.10000000149011612. Non-finite values become null.
  static Json number(float value);
  static Json vector(const engine::math::Vec3& value);

 private:
  explicit JsonAnswer(bool ok);

  bool ok_ = true;
  Json json_;
};

}  // namespace haulroute
