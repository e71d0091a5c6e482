#pragma once
// Scrolls the main texture of its renderer's own material along v at a steady rate (conveyor belts, flowing
// water).

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/render/Renderer.h"

class offset : public engine::Behaviour {
 public:
  void on_first_frame() override;
  void on_frame() override;

 private:
  // Texture lengths per second.
  float scrollSpeed = 0.5f;
  engine::Handle<engine::Renderer> rend;
};
