/*
 * Answers what can be touched on the UI and carries out the touches. Each question comes down to
 * one hit test at the middle of a control's rectangle: the control counts only if the touch there
 * would be handled by that same object. Searches filter the kept button list, or the buttons under
 * a root, through this test, and taps then click the button directly, while holds go through the
 * pointer as a press and a later release. Nothing remembers which control is held, so the caller
 * must pair press() with let_go().
 */
#include "app/autopilot/Screen.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerInputLog.h"
#include "platform/replay/ObjectAddress.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRect.h"

namespace haulroute {

namespace {

// Compares byte by byte, so "PLAY" equals "Play" but "Play " does not. The sizes are checked first
// because std::equal reads as many characters from b as a has, and the casts are needed because
// std::tolower is undefined for negative char values.
bool same_text(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// Gives (-1, -1) for an object without a rectangle. reachable() turns such objects down
// beforehand, so only let_go() can pass that point on.
engine::math::Vec2 Screen::middle_of(const engine::GameObject& object) const {
  auto rect = object.get_component<engine::UiRect>();
  return rect ? rect->canvas_rect().center() : engine::math::Vec2(-1.0f);
}

bool Screen::reachable(const engine::GameObject& control) const {
  if (!control.active_in_hierarchy() || !control.get_component<engine::UiRect>()) return false;
  const auto& canvases =
      canvases_.get(*engine_, [this] { return engine_->find_components<engine::Canvas>(true); });
  const engine::UiHit hit = engine::UiInput::hit_test(middle_of(control), canvases);
  // The control itself, or a child of it drawn on top (its label), takes the touch for it.
  return hit.handler && hit.handler.get() == &control;
}

// The cheap check comes first, so a button that cannot be clicked costs no hit test.
bool Screen::tappable(const engine::Button& button) const {
  return button.clickable() && reachable(button.object());
}

const std::vector<engine::Handle<engine::Button>>& Screen::buttons() const {
  return buttons_.get(*engine_, [this] { return engine_->find_components<engine::Button>(); });
}

std::vector<engine::Handle<engine::Button>> Screen::tappable_buttons() const {
  std::vector<engine::Handle<engine::Button>> out;
  for (auto& b : buttons())
    if (tappable(*b)) out.push_back(b);
  return out;
}

std::vector<engine::Handle<engine::Button>> Screen::buttons_in(const engine::GameObject& root) const {
  std::vector<engine::Handle<engine::Button>> out;
  for (auto& b : root.get_components_in_children<engine::Button>())
    if (tappable(*b)) out.push_back(b);
  return out;
}

std::vector<engine::Handle<engine::Button>> Screen::buttons_in(const engine::GameObject& root,
                                                               std::string_view name) const {
  std::vector<engine::Handle<engine::Button>> out;
  for (auto& b : root.get_components_in_children<engine::Button>())
    if (b->object().name() == name && tappable(*b)) out.push_back(b);
  return out;
}

// Only the buttons that match are hit-tested.
engine::Handle<engine::Button> Screen::button_named(std::string_view name) const {
  // A covered or disabled button of this name does not end the search; a later one with the same
  // name can still be returned.
  for (auto& b : buttons())
    if (b->object().name() == name && tappable(*b)) return b;
  return {};
}

engine::Handle<engine::Button> Screen::button_labelled(std::string_view label) const {
  // A button without a text has an empty label, so an empty `label` matches it.
  for (auto& b : buttons())
    if (same_text(label_of(b->object()), label) && tappable(*b)) return b;
  return {};
}

bool Screen::tap(engine::Button& button) const { return tappable(button) && tap_found(button); }

bool Screen::tap_found(engine::Button& button) const {
  // Reported before the click, because the click's handlers may change the scene and with it the
  // object's address. The tap is logged even if click() then returns false.
  if (auto* log = engine_->find_service<engine::PlayerInputLog>(); log && log->listening())
    log->report({"tap", {engine::ObjectAddress::of(button.object())}});
  return button.click();
}

bool Screen::press(const engine::GameObject& control) const {
  if (!reachable(control)) return false;
  const engine::UiHit hit = engine_->service<engine::UiInput>().press(middle_of(control));
  return hit.handler && hit.handler.get() == &control;
}

// Does not ask reachable() first: a control hidden or covered since the press must still be let
// go, as when SawOperator finds its panel gone.
void Screen::let_go(const engine::GameObject& control) const {
  // Released where it was pressed; a release elsewhere would still let go but click nothing.
  engine_->service<engine::UiInput>().release(middle_of(control));
}

std::string Screen::label_of(const engine::GameObject& object) {
  if (auto text = object.get_component_in_children<engine::Text>(true)) return text->text();
  return {};
}

}  // namespace haulroute
