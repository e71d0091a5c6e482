#pragma once
// Sits on a transient panel and hides it two seconds of game time after it is shown.

#include "platform/core/Behaviour.h"

class AD_REC_ADP : public engine::Behaviour {
 public:
  const engine::MethodTable& methods() const override;
  void on_enable() override;

 private:
  engine::Sequence delayad();
};
