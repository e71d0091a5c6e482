#pragma once
// Keeps a button that offers a rewarded ad disabled, with its decorations hidden, until a rewarded ad is
// ready to show. Each enable restarts the cycle; once enabled the button stays so until the next enable.

#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Button.h"

class RewardReadyCheck : public engine::Behaviour {
 public:
  // The button this behaviour controls; the one on the same object when left unset.
  engine::Handle<engine::Button> RewardedBtn;
  // Seconds of real time between readiness tests.
  float RecheckTime = 2.0f;
  // The button's own object first, then all its descendants (inactive ones too); filled when enabled.
  engine::Array<engine::Handle<engine::GameObject>> heirarchy;

  const engine::MethodTable& methods() const override;
  void on_create() override;
  void on_enable() override;
  void on_disable() override;

 private:
  engine::Sequence CheckIfRewardReady();
};
