/*
 * Each frame turns speed, checkpoint distance and points into whole numbers, and passes them
 * through two caches. text_for() formats a string only when its number changes, and show() touches
 * a label only when the string or the label itself has changed since last time. The strings must
 * therefore stay at fixed addresses between frames, as the members and the static empty string do.
 */
#include "behaviours/DrivingHud.h"

#include <cmath>

#include <fmt/compile.h>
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

template <class Make>
const DrivingHud::Readout& DrivingHud::text_for(Readout& readout, long number, Make&& make) {
  // The number starts at 0, so the count is what forces the first making when the first value is
  // also 0.
  if (readout.made == 0 || readout.number != number) {
    readout.text = make(number);
    readout.number = number;
    ++readout.made;
  }
  return readout;
}

void DrivingHud::show(const engine::Handle<engine::Text>& text, const std::string& value, std::uint64_t made,
                      Shown& shown) {
  engine::Text* label = text.get();
  if (!label) return;
  // Compares the string's address, not its content; the making count reveals a string rewritten in
  // place. A changed label version means the text was set elsewhere, so it is checked again.
  if (label == shown.label && label->text_version() == shown.label_version && &value == shown.value &&
      made == shown.made)
    return;
  if (label->text() != value) label->set_text(value);
  // The version is read after set_text, so this write isn't taken for an outside change on the
  // next frame.
  shown = {label, label->text_version(), &value, made};
}

void DrivingHud::on_frame() {
  const auto vehicle = engine().service<engine::VehicleRegistry>().player_vehicle();
  const engine::GameObject* player = vehicle ? &vehicle->object() : nullptr;
  // On foot the walker stands in for the distance only; the speed reads 0 without a vehicle.
  if (!player)
    if (auto walker = engine().find_component<engine::FootController>()) player = &walker->object();

  // The sign is dropped, so reversing at -41.6 shows 42.
  const Readout& speed = text_for(speed_, vehicle ? std::lround(std::abs(vehicle->speed())) : 0L,
                                  [](long kmh) { return fmt::format(FMT_COMPILE("{} km/h"), kmh); });
  show(speed_text, speed.text, speed.made, speed_shown_);

  // Static so that its address is the same every frame, as show() needs.
  static const std::string kNoCheckpoint;
  const Readout* distance = nullptr;
  // The manager and each marker are looked up once: passed markers are hidden, so the next one can be
  // far down the list.
  if (const Checkpoint_Manager* markers = Checkpoint_Manager::instPath.get(); markers && player) {
    for (const auto& handle : markers->CkPointChilds) {
      const engine::GameObject* marker = handle.get();
      if (!marker || !marker->active_self()) continue;
      // Height is left out: 3 along x and 4 along z give 5 m, however far above or below the
      // marker is.
      const auto d = marker->position() - player->position();
      distance = &text_for(distance_, std::lround(std::hypot(d.x, d.z)), [](long metres) {
        return fmt::format(FMT_COMPILE("Next checkpoint {} m"), metres);
      });
      break;
    }
  }
  // The empty text is passed with count 0, which no made read-out has.
  if (distance)
    show(distance_text, distance->text, distance->made, distance_shown_);
  else
    show(distance_text, kNoCheckpoint, 0, distance_shown_);

  if (engine::PreferenceStore::has_current()) {
    // Read again only when the store has changed since (or another store is the current one).
    const engine::PreferenceStore& store = engine::PreferenceStore::current();
    if (store.version() != points_version_) {
      points_read_ = store.get_int(ProgressKeys::kPoints, 0);
      points_version_ = store.version();
    }
    const Readout& points = text_for(points_, points_read_,
                                     [](long value) { return fmt::format(FMT_COMPILE("Points {}"), value); });
    show(points_text, points.text, points.made, points_shown_);
  }
}

}  // namespace behaviours
