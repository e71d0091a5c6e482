#pragma once
// Anchor of ad revenue attribution in the scenes; no attribution SDK is wired in.

#include "platform/core/Behaviour.h"

class MintegralRoas : public engine::Behaviour {
 public:
  void on_first_frame() override;
};
