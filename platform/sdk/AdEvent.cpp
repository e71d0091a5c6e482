/*
 * Logs a failed ad handler as one error line, named by the caller.
 */
#include "platform/sdk/AdEvent.h"

#include <fmt/format.h>

#include "platform/core/Log.h"

namespace engine {

void report_ad_handler_failure(std::string_view what, std::string_view error) {
  Log::error(fmt::format("ads: the {} handler failed: {}", what, error));
}

}  // namespace engine
