#include "behaviours/DrivingHud.h"

#include <cmath>

#include <fmt/format.h>

#include "gameplay/Checkpoint_Manager.h"
#include "gameplay/ProgressKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FootController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace behaviours {

namespace {

void show(const engine::Handle<engine::Text>& text, std::string value) {
  if (text && text->text() != value) text->set_text(std::move(value));
}

}  // namespace

void DrivingHud::on_frame() {
  const auto vehicle = engine().service<engine::VehicleRegistry>().player_vehicle();
  const engine::GameObject* player = vehicle ? &vehicle->object() : nullptr;
  if (!player)
    if (auto walker = engine().find_component<engine::FootController>()) player = &walker->object();

  show(speed_text, fmt::format("{} km/h", vehicle ? std::lround(std::abs(vehicle->speed())) : 0L));

  std::string distance;
  if (const auto& markers = Checkpoint_Manager::instPath; markers && player) {
    for (int i = 0; i < markers->CkPointChilds.Length(); ++i) {
      const auto& marker = markers->CkPointChilds[i];
      if (!marker || !marker->active_self()) continue;
      const auto d = marker->position() - player->position();
      distance = fmt::format("Next checkpoint {} m", std::lround(std::hypot(d.x, d.z)));
      break;
    }
  }
  show(distance_text, std::move(distance));

  if (engine::PreferenceStore::has_current())
    show(points_text,
         fmt::format("Points {}", engine::PreferenceStore::current().get_int(ProgressKeys::kPoints, 0)));
}

}  // namespace behaviours
