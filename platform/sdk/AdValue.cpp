/*
 * Names the precision levels and renders an ad's earnings as one line.
 */
#include "platform/sdk/AdValue.h"

#include <fmt/format.h>

namespace engine {

std::string_view name(AdValue::Precision precision) {
  switch (precision) {
    case AdValue::Precision::Unknown:
      return "unknown";
    case AdValue::Precision::Estimated:
      return "estimated";
    case AdValue::Precision::PublisherProvided:
      return "publisher_provided";
    case AdValue::Precision::Precise:
      return "precise";
  }
  // Reached by a number cast to the enum that matches no enumerator.
  return "unknown";
}

std::string AdValue::to_string() const {
  // Micros print unconverted: 12500 is 0.0125 of the unit.
  return fmt::format("{} {} ({})", currency_code, value_micros, name(precision));
}

}  // namespace engine
