#pragma once
// Anchor of the tracking-permission request in the scenes; there is no platform prompt to raise here.

#include "platform/core/Behaviour.h"

class AttPermissionRequest : public engine::Behaviour {
 public:
  void on_create() override;
};
