#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// What an ad earned, reported by the paid event.
struct AdValue {
  enum class Precision {
    Unknown = 0,
    Estimated = 1,
    PublisherProvided = 2,
    Precise = 3,
  };

  std::string currency_code;      // ISO 4217, e.g. "USD"
  std::int64_t value_micros = 0;  // millionths of the currency unit
  Precision precision = Precision::Unknown;

  // "USD 12500 (precise)"
  std::string to_string() const;

  bool operator==(const AdValue&) const = default;
};

std::string_view name(AdValue::Precision precision);

}  // namespace engine
