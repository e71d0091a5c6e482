#pragma once
// The excavator's saw blade: touching a tree starts the cut; the tree falls two seconds later (or on the
// hundredth press of the cut button), and the driving view and controls come back.

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Contact.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"

namespace engine {
class AudioSource;
}  // namespace engine

class SAW : public engine::Behaviour {
 public:
  using Object = engine::Handle<engine::GameObject>;

 private:
  // Presses of the cut button since the last cut.
  std::int32_t cutter = 0;

 public:
  // The tree being cut and its cutting particles, taken from the tree's trigger while the blade touches it.
  Object tree_tocut;
  Object excuvtr_lvl3;  // declared, unused
  Object jaw_main;      // declared, unused
  Object particles_treecut;
  engine::Handle<engine::AudioSource> saw_cuttr;

  void on_trigger_enter(const engine::Contact& other) override;
  void on_trigger_stay(const engine::Contact& other) override;
  void on_trigger_exit(const engine::Contact& other) override;

  // The cut button: the hundredth press cuts the tree.
  void Cutt();
  // Stops the arm's animator once its jaw motion has played.
  void animator();

  engine::Sequence delay_anim();

  std::int32_t presses() const { return cutter; }

  const engine::MethodTable& methods() const override;

 private:
  void cut_tree(bool show_minimap);
  // The animator of the arm, which sits two levels above the blade.
  engine::GameObject& arm() const;
};
