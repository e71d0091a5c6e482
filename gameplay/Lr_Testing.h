#pragma once
// Feeds the level's route waypoints to the guide line, a moment after the level starts.

#include <cstdint>

#include "gameplay/Line_Controll.h"
#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"

class Lr_Testing : public engine::Behaviour {
 public:
  using Object = engine::Handle<engine::GameObject>;

  // Set by the scene builder: per level index, the parent whose children are the level's waypoints.
  engine::Array<Object> points;

 private:
  Line_Controll::PointList Waypoints;

 public:
  // Set by the scene builder: the guide line to feed.
  engine::Handle<Line_Controll> Line;

 private:
  bool waiting = false;
  std::int32_t counter = 0;

 public:
  void on_first_frame() override;
  void on_frame() override;

  engine::Sequence Processor();

  // The waypoint list handed to the line (the same list the line draws once the feed has begun).
  const Line_Controll::PointList& waypoints() const { return Waypoints; }

  const engine::MethodTable& methods() const override;
};
