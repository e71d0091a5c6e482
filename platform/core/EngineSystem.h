#pragma once

namespace engine {

// A per-engine service (physics world, audio device...). Created on first use through Engine::service<T>();
// each hook is called at its point of the frame.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // After the behaviours' fixed-step calls of each fixed step (physics simulates and reports contacts here).
  virtual void fixed_step(float /*dt*/) {}
  // At the very start of each frame, after the clocks advance.
  virtual void frame_begin() {}
  // After the GUI events, before destroys and scene loads.
  virtual void frame_end() {}
};

}  // namespace engine
