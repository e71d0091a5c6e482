/*
 * Shows an interstitial ad, passing no reward callback along.
 */
#include "platform/sdk/InterstitialAd.h"

namespace engine {

void InterstitialAd::show() { present({}); }

}  // namespace engine
