/*
 * Shows an app-open ad, passing no reward callback along.
 */
#include "platform/sdk/AppOpenAd.h"

namespace engine {

void AppOpenAd::show() { present({}); }

}  // namespace engine
