#pragma once
// The driving screen's read-outs: the player vehicle's speed, the distance to the checkpoint marker shown
// now, and the points the player holds. It only reads; nothing of the level changes through it.

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"

namespace behaviours {

class DrivingHud : public engine::Behaviour {
 public:
  engine::Handle<engine::Text> speed_text;     // "42 km/h"
  engine::Handle<engine::Text> distance_text;  // "Next checkpoint 120 m", empty without one
  engine::Handle<engine::Text> points_text;    // "Points 1200": the stored points

  void on_frame() override;

 private:
  // A read-out's text, made again only when its number changes.
  struct Readout {
    long number = 0;
    bool made = false;
    std::string text;
  };
  template <class Make>
  static const std::string& text_for(Readout& readout, long number, Make&& make);

  Readout speed_;
  Readout distance_;
  Readout points_;
};

}  // namespace behaviours
