#pragma once
// The program's own work at the end of every frame (drawing, pictures), also of the frames that the console
// or the autopilot run themselves.

#include <functional>
#include <utility>

#include "platform/core/EngineSystem.h"

namespace engine {
class Engine;
}  // namespace engine

namespace haulroute {

class FrameHook : public engine::EngineSystem {
 public:
  explicit FrameHook(engine::Engine&) {}

  // Called after each frame's GUI events, before its destroys and a pending scene load: what is on screen
  // at that moment is what a player would see of the frame.
  void set(std::function<void()> call) { call_ = std::move(call); }

  void frame_end() override {
    if (call_) call_();
  }

 private:
  std::function<void()> call_;
};

}  // namespace haulroute
