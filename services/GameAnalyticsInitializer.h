#pragma once
// Anchor of the second analytics SDK's start-up in the scenes. That SDK is not wired in, so the object has
// nothing to start yet.

#include "platform/core/Behaviour.h"

class GameAnalyticsInitializer : public engine::Behaviour {
 public:
  void on_first_frame() override;
};
