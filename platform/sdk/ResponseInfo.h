#pragma once

#include <string>

namespace engine {

// Where a loaded ad came from, as the SDK reports it with every filled load.
struct ResponseInfo {
  std::string response_id;  // unique per filled load, e.g. "response-000007"
  std::string ad_unit_id;
  std::string ad_source = "simulated";
  int latency_ms = 0;    // real time the load took
  bool test_ad = false;  // the device is one of the request configuration's test devices

  // One line of JSON with the fields above, in order.
  std::string to_string() const;

  bool operator==(const ResponseInfo&) const = default;
};

}  // namespace engine
