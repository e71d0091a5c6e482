#pragma once
// The cut-scene character: walks, talks, and five seconds after talking ends the cut scene and gives the
// truck and its controls back to the player.

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/render/Animator.h"

class MAN : public engine::Behaviour {
 public:
  engine::Handle<engine::Animator> ANIM;
  // The whole cut scene, hidden when it ends.
  engine::Handle<engine::GameObject> ALL_SCENE;

  void WALK();
  void TALK();

  const engine::MethodTable& methods() const override;

 private:
  void OFF_MAN();
};
