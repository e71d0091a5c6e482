#include "gameplay/Line_Controll.h"

#include "platform/core/Engine.h"
#include "platform/core/ObjectRegistry.h"
#include "platform/render/LineRenderer.h"

engine::Handle<Line_Controll> Line_Controll::_Inst;

void Line_Controll::on_create() { lr = object().get_component<engine::LineRenderer>(); }

void Line_Controll::on_first_frame() {
  if (!_Inst) _Inst = this;
}

void Line_Controll::on_enable() { start_sequence(Delay_Call(), "Delay_Call"); }

engine::Sequence Line_Controll::Delay_Call() {
  co_await engine::WaitSeconds{0.3};
  ok = true;
}

void Line_Controll::on_frame() {
  if (!ok || !points.is_set()) return;
  const int count = points.Length();
  i = 0;
  if (count == 0) return;
  if (!engine().config().draws_frames) {
    (void)*lr;
    // Nothing reads the vertices but a renderer; each point still gets its handle check, so a lost point
    // fails here just as it does when drawn.
    // Points found alive stay alive until some object is removed or a point is replaced.
    const engine::ObjectRegistry& registry = engine::ObjectRegistry::instance();
    if (checked_.same_list(points) && checked_writes_ == points.writes() &&
        checked_removals_ == registry.removal_count()) {
      i = count;
      return;
    }
    if (registry.all_alive(points.begin(), points.end(), [](const Object& point) { return point.id(); })) {
      checked_ = points;
      checked_writes_ = points.writes();
      checked_removals_ = registry.removal_count();
      i = count;
      return;
    }
    for (const Object& point : points) {
      if (!registry.alive(point.id())) (void)*point;  // throws the handle's own error
      ++i;
    }
    return;
  }
  engine::LineRenderer& line = *lr;
  // Straight over the shared list: nothing in the loop changes it, so each point needs only its own check.
  for (const Object& point : points) {
    line.set_position(i, point->position());
    ++i;
  }
}

void Line_Controll::SetUpLine(const PointList& route) {
  // A scene builder may hand the line its points before the line's creation call has run.
  if (!lr) lr = object().get_component<engine::LineRenderer>();
  lr->set_position_count(route.Length());
  points = route;
}

void Line_Controll::nxt_chkpoint() {
  points[counter]->set_active(false);
  ++counter;
  points[counter]->set_active(true);
}

const engine::MethodTable& Line_Controll::methods() const {
  static const auto table = engine::MethodTable::of<Line_Controll>({
      {"Delay_Call", &Line_Controll::Delay_Call},
      {"nxt_chkpoint", &Line_Controll::nxt_chkpoint},
  });
  return table;
}
