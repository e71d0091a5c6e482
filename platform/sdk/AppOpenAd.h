#pragma once

#include "platform/sdk/FullScreenAd.h"

namespace engine {

// A loaded app-open ad, shown when the user comes back to the app (or at start-up).
class AppOpenAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;

  void show();
};

}  // namespace engine
