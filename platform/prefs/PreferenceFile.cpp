/*
 * Converts between the JSON text of a preference file and a map of typed values. Reading checks
 * the top level, the version and then each section, and the first problem throws, so a caller gets
 * the whole map or nothing. Writing sorts the values by the type they hold, and the section a key
 * stands in is what records that type. NaN and the infinities travel as strings, so both
 * directions must spell them alike.
 */
#include "platform/prefs/PreferenceFile.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

namespace engine {

namespace {

// Floats are held and written as 32-bit values, so the file shows the shortest text that reads back to the
// same float (0.1 rather than 0.10000000149011612) and parsing rounds once, straight to float.
using Json =
    nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;
using BadContent = PreferenceFile::BadContent;

constexpr std::int64_t kFormatVersion = 1;

// JSON has no NaN or infinity; these are written as strings so no float value is ever lost.
constexpr std::string_view kNaN = "NaN";
constexpr std::string_view kInfinity = "Infinity";
constexpr std::string_view kMinusInfinity = "-Infinity";

// The JSON library holds a literal without a minus sign as unsigned and a negative one as signed,
// and is_number_integer() is true for both, so the unsigned case is tested first. 2147483648 and
// -2147483649 each miss their range check and reach the last throw; 3.0 is a float and is refused
// by type.
std::int32_t decode_int(const std::string& key, const Json& value) {
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      return static_cast<std::int32_t>(value.get<std::uint64_t>());
  } else if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number >= std::numeric_limits<std::int32_t>::min() &&
        number <= std::numeric_limits<std::int32_t>::max())
      return static_cast<std::int32_t>(number);
  } else {
    throw BadContent("int \"" + key + "\" holds " + value.type_name() + ", not an integer");
  }
  throw BadContent("int \"" + key + "\" is out of the 32-bit range");
}

float decode_float(const std::string& key, const Json& value) {
  // A string other than the three names falls through to the type error at the end.
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text == kNaN) return std::numeric_limits<float>::quiet_NaN();
    if (text == kInfinity) return std::numeric_limits<float>::infinity();
    if (text == kMinusInfinity) return -std::numeric_limits<float>::infinity();
  } else if (value.is_number()) {
    // An integer literal is accepted too: 3 reads as 3.0f.
    const float number = value.get<float>();
    // A literal too large for a float parses as infinity; it was not written by us.
    if (std::isfinite(number)) return number;
    throw BadContent("float \"" + key + "\" is out of the 32-bit range");
  }
  throw BadContent("float \"" + key + "\" holds " + value.type_name() + ", not a number");
}

// A section that is absent gives null, which parse() treats as empty. The pointer leads into the
// document, so it is good only while that lives.
const Json* section(const Json& document, const char* name) {
  const auto found = document.find(name);
  if (found == document.end()) return nullptr;
  if (!found->is_object()) throw BadContent(std::string("\"") + name + "\" is not an object");
  return &*found;
}

}  // namespace

PreferenceFile::Values PreferenceFile::parse(std::string_view text) {
  Json document;
  try {
    document = Json::parse(text);
  } catch (const Json::exception& e) {
    throw BadContent(e.what());
  }
  if (!document.is_object()) throw BadContent(std::string("the top level is ") + document.type_name());
  const auto version = document.find("version");
  if (version == document.end() || !version->is_number_integer() ||
      version->get<std::int64_t>() != kFormatVersion)
    throw BadContent("unknown or missing version");

  Values values;
  // A parsed JSON object holds a key once, so this emplace into the empty map cannot collide.
  if (const Json* ints = section(document, "ints"))
    for (const auto& [key, value] : ints->items()) values.emplace(key, decode_int(key, value));
  // The ints are in the map already, so an emplace that inserts nothing means the key stood in
  // both sections.
  if (const Json* floats = section(document, "floats"))
    for (const auto& [key, value] : floats->items())
      if (!values.emplace(key, decode_float(key, value)).second)
        throw BadContent("\"" + key + "\" is both an int and a float");
  return values;
}

std::string PreferenceFile::format(const Values& values) {
  // Both start as objects because a default Json is null: an empty section would then be written
  // as null, which section() refuses on reading.
  Json ints = Json::object();
  Json floats = Json::object();
  for (const auto& [key, value] : values) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
      ints[key] = *number;
      continue;
    }
    const float number = std::get<float>(value);
    if (std::isnan(number))
      floats[key] = kNaN;
    else if (std::isinf(number))
      floats[key] = number > 0 ? kInfinity : kMinusInfinity;
    else
      floats[key] = number;
  }
  Json document = Json::object();
  document["version"] = kFormatVersion;
  document["ints"] = std::move(ints);
  document["floats"] = std::move(floats);
  // The dump throws if a key is not valid UTF-8.
  return document.dump(2) + "\n";
}

}  // namespace engine
