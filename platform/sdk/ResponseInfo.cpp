/*
 * Writes the details of a loaded ad as JSON text.
 */
#include "platform/sdk/ResponseInfo.h"

#include <nlohmann/json.hpp>

namespace engine {

std::string ResponseInfo::to_string() const {
  nlohmann::ordered_json j;
  j["response_id"] = response_id;
  j["ad_unit_id"] = ad_unit_id;
  j["ad_source"] = ad_source;
  j["latency_ms"] = latency_ms;
  j["test_ad"] = test_ad;
  // With the replace handler, invalid UTF-8 becomes U+FFFD instead of making dump() throw.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace engine
