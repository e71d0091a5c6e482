#pragma once
// Anchor of in-app purchases in the scenes. Purchases are not offered yet, so nothing takes the instance.

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"

class IAP_Controller : public engine::Behaviour {
 public:
  // The live controller, read-only to others.
  static const engine::Handle<IAP_Controller>& Instance;

 private:
  static engine::Handle<IAP_Controller> instance_;
};
