#pragma once
// The excavator's trigger handler: goal volumes and the finish end the level, tree stops hand the player the
// saw arm, traffic makes a crash sound.

#include <cstdint>

#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Contact.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"

class excuvator_collision : public engine::Behaviour {
 public:
  using Object = engine::Handle<engine::GameObject>;

  static engine::Handle<excuvator_collision> ins;

  Object camera_tree_cut;
  // The saw blade.
  Object SAW;
  // The pose taken at a goal volume.
  Object position_objct;
  // Number of the tree stop just reached.
  std::int32_t tree_count = 0;
  // The pose at each tree stop; element n - 1 belongs to stop n.
  engine::Array<Object> position_sets;

  void on_first_frame() override;
  void on_trigger_enter(const engine::Contact& other) override;

  engine::Sequence delay_finish();

  const engine::MethodTable& methods() const override;

 private:
  // Brakes the excavator and puts it at `pose`.
  void stop_at(const engine::GameObject& pose);
  void enable_orbit_camera();
};
