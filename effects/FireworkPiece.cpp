#include "effects/FireworkPiece.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

FireworkPiece::FireworkPiece(float flight_seconds, std::string mesh_name)
    : flight_seconds_(flight_seconds), mesh_name_(std::move(mesh_name)) {}

void FireworkPiece::on_first_frame() { start_sequence("Flight"); }

engine::Sequence FireworkPiece::Flight() {
  co_await engine::WaitSeconds{flight_seconds_};

  // Pieces that share a mesh name each take whichever active one comes first; one already switched off is
  // not found again.
  if (auto mesh = engine().find(mesh_name_)) {
    mesh->set_active(false);
  } else {
    // Still stop the piece: a missing burst mesh must not leave it flying off for ever.
    engine::Log::error(fmt::format("{} on {}: no active object named \"{}\" to switch off", class_name(),
                                   object().path(), mesh_name_));
  }
  rig->set_is_kinematic(true);
  cf->set_enabled(false);
}

const engine::MethodTable& FireworkPiece::methods() const {
  static const auto table = engine::MethodTable::of<FireworkPiece>({{"Flight", &FireworkPiece::Flight}});
  return table;
}
