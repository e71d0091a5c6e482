#include "platform/prefs/PreferenceStore.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/StorageError.h"
#include "platform/storage/TextFile.h"
#include "platform/storage/Utf8.h"

namespace engine {

namespace {

// Floats are held and written as 32-bit values, so the file shows the shortest text that reads back to the
// same float (0.1 rather than 0.10000000149011612) and parsing rounds once, straight to float.
using Json =
    nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

constexpr std::int64_t kFormatVersion = 1;

// JSON has no NaN or infinity; these are written as strings so no float value is ever lost.
constexpr std::string_view kNaN = "NaN";
constexpr std::string_view kInfinity = "Infinity";
constexpr std::string_view kMinusInfinity = "-Infinity";

PreferenceStore* g_current = nullptr;

// Why a file's content is not a store.
class BadContent : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text == kNaN) return std::numeric_limits<float>::quiet_NaN();
    if (text == kInfinity) return std::numeric_limits<float>::infinity();
    if (text == kMinusInfinity) return -std::numeric_limits<float>::infinity();
  } else if (value.is_number()) {
    const float number = value.get<float>();
    // A literal too large for a float parses as infinity; it was not written by us.
    if (std::isfinite(number)) return number;
    throw BadContent("float \"" + key + "\" is out of the 32-bit range");
  }
  throw BadContent("float \"" + key + "\" holds " + value.type_name() + ", not a number");
}

const Json* section(const Json& document, const char* name) {
  const auto found = document.find(name);
  if (found == document.end()) return nullptr;
  if (!found->is_object()) throw BadContent(std::string("\"") + name + "\" is not an object");
  return &*found;
}

template <typename Map>
void decode(const std::string& text, Map& values) {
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

  if (const Json* ints = section(document, "ints"))
    for (const auto& [key, value] : ints->items()) values.emplace(key, decode_int(key, value));
  if (const Json* floats = section(document, "floats"))
    for (const auto& [key, value] : floats->items())
      if (!values.emplace(key, decode_float(key, value)).second)
        throw BadContent("\"" + key + "\" is both an int and a float");
}

template <typename Map>
std::string encode(const Map& values) {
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
  return document.dump(2) + "\n";
}

bool same_value(const std::variant<std::int32_t, float>& a, const std::variant<std::int32_t, float>& b) {
  if (a.index() != b.index()) return false;
  if (const auto* number = std::get_if<std::int32_t>(&a)) return *number == std::get<std::int32_t>(b);
  // Bitwise, so that 0.0 and -0.0 differ and a NaN equals itself.
  return std::bit_cast<std::uint32_t>(std::get<float>(a)) == std::bit_cast<std::uint32_t>(std::get<float>(b));
}

bool is_missing(const StorageError& error) {
  return error.code() == std::errc::no_such_file_or_directory || error.code() == std::errc::not_a_directory;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) { load(); }

PreferenceStore::~PreferenceStore() {
  if (g_current == this) g_current = nullptr;
}

void PreferenceStore::load() {
  TextFile::remove_stale_temporaries(file_);
  std::string reason;
  try {
    decode(TextFile::read(file_), values_);
    return;
  } catch (const StorageError& e) {
    if (is_missing(e)) return;
    reason = e.reason();
  } catch (const BadContent& e) {
    reason = e.what();
  }
  values_.clear();

  const std::string subject = "preference store " + file_.string() + " is unreadable (" + reason + ")";
  try {
    const auto moved_to = TextFile::move_aside(file_);
    Log::error(subject + "; moved it to " + moved_to.string() + " and started empty");
  } catch (const StorageError& e) {
    damaged_file_in_place_ = true;
    Log::error(subject + " and could not be moved aside (" + e.reason() +
               "); started empty and will move it before the next save");
  }
}

std::int32_t PreferenceStore::get_int(const std::string& key, std::int32_t default_value) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return default_value;
  const auto* number = std::get_if<std::int32_t>(&found->second);
  return number ? *number : default_value;
}

float PreferenceStore::get_float(const std::string& key, float default_value) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return default_value;
  const auto* number = std::get_if<float>(&found->second);
  return number ? *number : default_value;
}

bool PreferenceStore::has_key(const std::string& key) const { return values_.count(key) != 0; }

void PreferenceStore::set_int(const std::string& key, std::int32_t value) { set_value(key, value); }

void PreferenceStore::set_float(const std::string& key, float value) { set_value(key, value); }

void PreferenceStore::set_value(const std::string& key, Value value) {
  if (!Utf8::is_valid(key)) throw std::invalid_argument("a preference key must be valid UTF-8");
  const auto [found, inserted] = values_.try_emplace(key, value);
  if (!inserted) {
    if (same_value(found->second, value)) return;
    found->second = value;
  }
  dirty_ = true;
}

void PreferenceStore::delete_key(const std::string& key) {
  if (values_.erase(key) != 0) dirty_ = true;
}

void PreferenceStore::delete_all() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

void PreferenceStore::flush() {
  if (!dirty_) return;
  try {
    if (damaged_file_in_place_) {
      try {
        const auto moved_to = TextFile::move_aside(file_);
        Log::debug("moved the unreadable preference store " + file_.string() + " to " + moved_to.string());
      } catch (const StorageError& e) {
        if (!is_missing(e)) throw;
      }
      damaged_file_in_place_ = false;
    }
    TextFile::write(file_, encode(values_));
    dirty_ = false;
  } catch (const std::exception& e) {
    Log::error(std::string("preference store not saved, changes kept in memory: ") + e.what());
  }
}

PreferenceStore& PreferenceStore::current() {
  if (g_current == nullptr)
    throw std::logic_error("no preference store is installed; call PreferenceStore::set_current first");
  return *g_current;
}

void PreferenceStore::set_current(PreferenceStore* store) { g_current = store; }

bool PreferenceStore::has_current() { return g_current != nullptr; }

void PreferenceStore::flush_on_engine_events(Engine& engine) {
  auto flush_current = [] {
    if (has_current()) current().flush();
  };
  engine.add_scene_load_hook(flush_current);
  engine.add_quit_hook(flush_current);
  engine.add_pause_hook([flush_current](bool paused) {
    if (paused) flush_current();
  });
}

}  // namespace engine
