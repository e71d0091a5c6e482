#pragma once
// Lays a dialog out on its card, centred on the screen whatever its shape: the title's box at the top, the
// row of the buttons that are shown at the bottom, centred (a hidden button takes no place), and the message
// in between. The title's box and the message's box are one width, and the card is that width and a margin
// on each side, so their edges line up at 4:3 as at 21:9; the card grows downwards for a long message. It
// goes on the dialog's panel, which spans the screen, and takes the panel's width as laid out now, so it lays
// out only while the dialog is up, and again after every frame (a dialog may change its buttons or its text
// at any time, or the window its size).

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace behaviours {

class DialogLayout : public engine::Behaviour {
 public:
  engine::Handle<engine::UiRect> card;
  // The title's box; a hidden one leaves its place to the message. Its label fills it.
  engine::Handle<engine::UiRect> title_box;
  // Wraps in its own rectangle, which is sized here to the share of the panel and the wrapped text's height.
  engine::Handle<engine::Text> message;
  float message_share = 0.8f;  // of the panel's width
  // Left to right; only those shown take a place in the row.
  std::vector<engine::Handle<engine::UiRect>> buttons;
  // Canvas units.
  float margin = 48.0f;      // between the card's edges and what is on it
  float spacing = 40.0f;     // between the title, the message and the buttons
  float button_gap = 60.0f;  // between two buttons of the row
  float min_height = 640.0f;
  float edge = 24.0f;  // the card keeps this clear of the panel's sides

  void on_enable() override { lay_out(); }
  void on_after_frame() override { lay_out(); }
  void lay_out();
};

}  // namespace behaviours
