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

void show(const engine::Handle<engine::Text>& text, const std::string& value) {
  if (engine::Text* shown = text.get(); shown && shown->text() != value) shown->set_text(value);
}

}  // namespace

template <class Make>
const std::string& DrivingHud::text_for(Readout& readout, long number, Make&& make) {
  if (!readout.made || readout.number != number) {
    readout.text = make(number);
    readout.number = number;
    readout.made = true;
  }
  return readout.text;
}

void DrivingHud::on_frame() {
  const auto vehicle = engine().service<engine::VehicleRegistry>().player_vehicle();
  const engine::GameObject* player = vehicle ? &vehicle->object() : nullptr;
  if (!player)
    if (auto walker = engine().find_component<engine::FootController>()) player = &walker->object();

  show(speed_text, text_for(speed_, vehicle ? std::lround(std::abs(vehicle->speed())) : 0L,
                            [](long kmh) { return fmt::format("{} km/h", kmh); }));

  static const std::string kNoCheckpoint;
  const std::string* distance = &kNoCheckpoint;
  // The manager and each marker are looked up once: passed markers are hidden, so the next one can be
  // far down the list.
  if (const Checkpoint_Manager* markers = Checkpoint_Manager::instPath.get(); markers && player) {
    for (const auto& handle : markers->CkPointChilds) {
      const engine::GameObject* marker = handle.get();
      if (!marker || !marker->active_self()) continue;
      const auto d = marker->position() - player->position();
      distance = &text_for(distance_, std::lround(std::hypot(d.x, d.z)),
                           [](long metres) { return fmt::format("Next checkpoint {} m", metres); });
      break;
    }
  }
  show(distance_text, *distance);

  if (engine::PreferenceStore::has_current())
    show(points_text, text_for(points_, engine::PreferenceStore::current().get_int(ProgressKeys::kPoints, 0),
                               [](long points) { return fmt::format("Points {}", points); }));
}

}  // namespace behaviours
