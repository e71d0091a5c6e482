/*
 * Looks up an icon's console name by a linear search of a fixed table whose views point at string
 * literals, so a returned name stays valid.
 */
#include "platform/ui/UiIcon.h"

#include <array>
#include <utility>

namespace engine {

namespace {

constexpr std::array<std::pair<UiIcon, std::string_view>, 15> kNames{{
    {UiIcon::Steering, "steering"},
    {UiIcon::SteerLeft, "steer-left"},
    {UiIcon::SteerRight, "steer-right"},
    {UiIcon::Gas, "gas"},
    {UiIcon::Brake, "brake"},
    {UiIcon::Handbrake, "handbrake"},
    {UiIcon::Walk, "walk"},
    {UiIcon::Camera, "camera"},
    {UiIcon::Pause, "pause"},
    {UiIcon::SoundOn, "sound-on"},
    {UiIcon::SoundOff, "sound-off"},
    {UiIcon::Coin, "coin"},
    {UiIcon::Padlock, "padlock"},
    {UiIcon::TurnLeft, "turn-left"},
    {UiIcon::TurnRight, "turn-right"},
}};

}  // namespace

std::string_view ui_icon_name(UiIcon icon) {
  for (const auto& [kind, name] : kNames)
    if (kind == icon) return name;
  // None has no row in the table, so it ends here with an empty view.
  return {};
}

}  // namespace engine
