#pragma once

#include "platform/sdk/FullScreenAd.h"

namespace engine {

// A loaded interstitial ad: shown once, closed by the user or after its display time.
class InterstitialAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;

  void show();
};

}  // namespace engine
