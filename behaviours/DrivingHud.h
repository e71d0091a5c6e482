#pragma once
// The driving screen's read-outs: the player vehicle's speed, the distance to the checkpoint marker shown
// now, and the points the player holds. It only reads; nothing of the level changes through it.

#include <cstdint>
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
  // A read-out's text, made again only when its number changes; `made` counts the times it was made.
  struct Readout {
    long number = 0;
    std::uint64_t made = 0;
    std::string text;
  };
  template <class Make>
  static const Readout& text_for(Readout& readout, long number, Make&& make);
  // What a label was last given: the label, its text's version just after, and which making of which text.
  // While all four are the same the label still shows that text, and nothing needs comparing.
  struct Shown {
    const engine::Text* label = nullptr;
    std::uint64_t label_version = 0;
    const std::string* value = nullptr;
    std::uint64_t made = 0;
  };
  static void show(const engine::Handle<engine::Text>& text, const std::string& value, std::uint64_t made,
                   Shown& shown);

  Readout speed_;
  Readout distance_;
  Readout points_;
  Shown speed_shown_;
  Shown distance_shown_;
  Shown points_shown_;
  // The points as read from the store at this version of it (0: not read yet).
  std::uint64_t points_version_ = 0;
  long points_read_ = 0;
};

}  // namespace behaviours
