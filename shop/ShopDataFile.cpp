/*
 * Converts the shop catalogue to JSON text and back. Reading works from the top down: parse checks
 * the root, read_array walks the cars through read_item, and read_item calls read_array again for
 * each car's levels. Each step extends a path such as "shopItems[1].carLevelsData[0]", which the
 * error messages quote. Writing builds the same tree in to_json. The two directions share nothing
 * but the spelling of the keys, so a key changed on one side alone is skipped on reading and its
 * field silently keeps the default.
 */
#include "shop/ShopDataFile.h"

#include <fmt/format.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>

namespace ShopUpgradeSystem {

namespace {

// Keys keep the order they are written in, which is the order of the records' fields.
using Json = nlohmann::ordered_json;

// Reading takes the keys it knows; an absent key leaves the field at its default and unknown keys are
// skipped. A known key holding the wrong kind of value is an error naming where it sits in the file, never a
// silent zero or a wrapped number.

const Json* member(const Json& object, const char* key) {
  const auto it = object.find(key);
  // Null means the key is absent. A key written with a JSON null still gives a pointer, so it
  // fails the caller's type check instead of counting as absent.
  return it == object.end() ? nullptr : &*it;
}

void require_object(const Json& value, const std::string& where) {
  if (!value.is_object()) throw std::runtime_error(where + " must be a JSON object");
}

void read_field(const Json& object, const char* key, const std::string& where, std::int32_t& field) {
  const Json* value = member(object, key);
  if (!value) return;
  constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
  bool fits = false;
  // The library stores non-negative literals as unsigned, and is_number_integer is true for those
  // too, so this test has to come first. Otherwise 18446744073709551615 would be read as -1 and
  // pass the range check.
  if (value->is_number_unsigned()) {
    fits = value->get<std::uint64_t>() <= static_cast<std::uint64_t>(highest);
  } else if (value->is_number_integer()) {
    const std::int64_t n = value->get<std::int64_t>();
    fits = n >= lowest && n <= highest;
  }
  // Floating-point values match neither branch, so 5.0 is refused just like 5.5 or "5".
  if (!fits)
    throw std::runtime_error(
        fmt::format("{}.{} must be a whole number from {} to {}", where, key, lowest, highest));
  field = static_cast<std::int32_t>(value->get<std::int64_t>());
}

void read_field(const Json& object, const char* key, const std::string& where, bool& field) {
  const Json* value = member(object, key);
  if (!value) return;
  if (!value->is_boolean()) throw std::runtime_error(fmt::format("{}.{} must be true or false", where, key));
  field = value->get<bool>();
}

void read_field(const Json& object, const char* key, const std::string& where, std::string& field) {
  const Json* value = member(object, key);
  if (!value) return;
  if (!value->is_string()) throw std::runtime_error(fmt::format("{}.{} must be a string", where, key));
  field = value->get<std::string>();
}

template <class Record, class ReadRecord>
void read_array(const Json& object, const char* key, const std::string& where, engine::Array<Record>& field,
                ReadRecord read_record) {
  const Json* value = member(object, key);
  if (!value) return;
  // The root passes an empty `where`, which gives "shopItems" without a leading dot.
  const std::string path = where.empty() ? std::string(key) : where + "." + key;
  if (!value->is_array()) throw std::runtime_error(path + " must be a JSON array");
  // Filled apart from `field`, so an element that throws leaves the field as it was. An empty
  // array in the file does replace it.
  engine::Array<Record> records;
  records.reserve(value->size());
  for (std::size_t i = 0; i < value->size(); ++i) {
    const std::string element = fmt::format("{}[{}]", path, i);
    const Json& entry = (*value)[i];
    require_object(entry, element);
    records.push_back(read_record(entry, element));
  }
  field = std::move(records);
}

CarLevelData read_level(const Json& object, const std::string& where) {
  CarLevelData level;
  read_field(object, "unlockCost", where, level.unlockCost);
  read_field(object, "speed", where, level.speed);
  read_field(object, "acceleration", where, level.acceleration);
  return level;
}

ShopItem read_item(const Json& object, const std::string& where) {
  ShopItem item;
  read_field(object, "carName", where, item.carName);
  read_field(object, "isUnlocked", where, item.isUnlocked);
  read_field(object, "unlockCost", where, item.unlockCost);
  read_field(object, "unlockedLevel", where, item.unlockedLevel);
  read_array(object, "carLevelsData", where, item.carLevelsData, read_level);
  return item;
}

Json to_json(const ShopData& data) {
  Json items = Json::array();
  for (const ShopItem& item : data.shopItems) {
    // Made an array up front so that a car without levels is written as [], not as null, which
    // read_array would refuse.
    Json levels = Json::array();
    for (const CarLevelData& level : item.carLevelsData) {
      Json entry = Json::object();
      entry["unlockCost"] = level.unlockCost;
      entry["speed"] = level.speed;
      entry["acceleration"] = level.acceleration;
      levels.push_back(std::move(entry));
    }
    Json car = Json::object();
    car["carName"] = item.carName;
    car["isUnlocked"] = item.isUnlocked;
    car["unlockCost"] = item.unlockCost;
    car["unlockedLevel"] = item.unlockedLevel;
    car["carLevelsData"] = std::move(levels);
    items.push_back(std::move(car));
  }
  Json root = Json::object();
  root["shopItems"] = std::move(items);
  return root;
}

}  // namespace

ShopData ShopDataFile::parse(const std::string& text) {
  const Json root = Json::parse(text);
  require_object(root, "the top level");
  ShopData data;
  read_array(root, "shopItems", "", data.shopItems, read_item);
  return data;
}

// The default dump throws when a string, such as a car name, is not valid UTF-8.
std::string ShopDataFile::format(const ShopData& data) { return to_json(data).dump(); }

}  // namespace ShopUpgradeSystem
