/*
 * Collects the children of the current level's route parent into one list and, after 0.4 seconds,
 * hands that same list to the line on every frame.
 */
#include "gameplay/Lr_Testing.h"

#include "gameplay/ProgressKeys.h"
#include "platform/prefs/PreferenceStore.h"

void Lr_Testing::on_first_frame() {
  counter = engine::PreferenceStore::current().get_int(ProgressKeys::kLevel);
  // The order of the parent's children becomes the order of the points along the line.
  engine::GameObject& parent = *points[counter];
  engine::Array<Object> children;
  children.reserve(static_cast<std::size_t>(parent.child_count()));
  for (engine::GameObject* child : parent.children()) children.push_back(child->handle());
  Waypoints = Line_Controll::PointList(std::move(children));
  start_sequence(Processor(), "Processor");
}

engine::Sequence Lr_Testing::Processor() {
  co_await engine::WaitSeconds{0.4};
  waiting = true;
}

void Lr_Testing::on_frame() {
  // Each call also sets the line's vertex count again.
  if (waiting) Line->SetUpLine(Waypoints);
}

const engine::MethodTable& Lr_Testing::methods() const {
  static const auto table = engine::MethodTable::of<Lr_Testing>({
      {"Processor", &Lr_Testing::Processor},
  });
  return table;
}
