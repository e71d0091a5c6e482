#include "behaviours/DialogLayout.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace behaviours {

using engine::math::Vec2;

namespace {

bool shown(const engine::Handle<engine::UiRect>& rect) { return rect && rect->object().active_self(); }

void place(engine::UiRect& rect, Vec2 size, Vec2 offset) {
  rect.set_anchor({0.5f, 0.5f});
  rect.set_pivot({0.5f, 0.5f});
  rect.set_size(size);
  rect.set_anchored_position(offset);
}

}  // namespace

void DialogLayout::lay_out() {
  engine::UiRect* panel = object().get_component<engine::UiRect>().get();
  if (!panel || !card || !message) return;
  engine::UiRect* box = message->object().get_component<engine::UiRect>().get();
  if (!box) return;
  const float panel_width = panel->canvas_rect().width();
  const float inner =
      std::max(std::min(panel_width * message_share, panel_width - 2.0f * (edge + margin)), 0.0f);
  // The wrapped height follows the width (the window was resized while the dialog is up) and the text; the
  // label keeps its lines until either changes, so this costs nothing on a frame where neither did.
  box->set_size({inner, box->height()});
  box->set_size({inner, message->preferred_height()});
  const float message_height = box->height();

  std::vector<engine::UiRect*> row;
  float row_width = 0.0f, row_height = 0.0f;
  for (const auto& button : buttons)
    if (shown(button)) {
      row.push_back(button.get());
      row_width += button->width();
      row_height = std::max(row_height, button->height());
    }
  if (!row.empty()) row_width += button_gap * static_cast<float>(row.size() - 1);
  const bool titled = shown(title_box);
  const float title_height = titled ? title_box->height() : 0.0f;

  float content = message_height;
  if (titled) content += title_height + spacing;
  if (!row.empty()) content += row_height + spacing;
  const float height = std::max(min_height, content + 2.0f * margin);
  place(*card, {inner + 2.0f * margin, height}, {0.0f, 0.0f});

  const float top = -height * 0.5f + margin, bottom = height * 0.5f - margin;
  if (titled) place(*title_box, {inner, title_height}, {0.0f, top + title_height * 0.5f});
  // The buttons stand at the bottom, centred as a row; the message is in the middle of what is left.
  float x = -row_width * 0.5f;
  for (engine::UiRect* button : row) {
    place(*button, button->size(), {x + button->width() * 0.5f, bottom - row_height * 0.5f});
    x += button->width() + button_gap;
  }
  const float above = titled ? top + title_height + spacing : top;
  const float below = row.empty() ? bottom : bottom - row_height - spacing;
  place(*box, {inner, message_height}, {0.0f, (above + below) * 0.5f});
}

}  // namespace behaviours
