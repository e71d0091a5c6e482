#include "ads/AD_REC_ADP.h"

#include "platform/core/GameObject.h"

const engine::MethodTable& AD_REC_ADP::methods() const {
  static const auto table = engine::MethodTable::of<AD_REC_ADP>({{"delayad", &AD_REC_ADP::delayad}});
  return table;
}

void AD_REC_ADP::on_enable() { start_sequence("delayad"); }

// Scaled time: while the game stands still the panel stays up.
engine::Sequence AD_REC_ADP::delayad() {
  co_await engine::WaitSeconds{2.0};
  object().set_active(false);
}
