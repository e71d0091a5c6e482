#pragma once
// Shows the level's checkpoint markers one at a time, from the first to the last.

#include <cstdint>

#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

class Checkpoint_Manager : public engine::Behaviour {
 public:
  using Object = engine::Handle<engine::GameObject>;

  static engine::Handle<Checkpoint_Manager> instPath;

  // Per level index, the parent whose children are that level's markers.
  engine::Array<Object> CheckPoint_Parent;
  engine::Array<Object> CkPointChilds;
  std::int32_t levelNo = 0;
  std::int32_t CkChildNo = 0;
  std::int32_t temp = 0;

  void on_create() override;

  // Hides the marker now shown and shows the next one; the last marker stays shown.
  void GotoNextCk();

  const engine::MethodTable& methods() const override;
};
