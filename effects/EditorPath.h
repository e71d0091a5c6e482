#pragma once
// A closed waypoint loop for scenery followers: an ordered list of waypoint objects. While a scene is being
// made the list is rebuilt from the path object's active descendants and drawn as a chain of lines; at run
// time it is scene data and stays as it was saved.

#include <vector>

#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"

class EditorPath : public engine::Behaviour {
 public:
  // What a scene tool draws for the path.
  struct Drawing {
    struct Segment {
      engine::math::Vec3 from{0.0f};
      engine::math::Vec3 to{0.0f};
    };
    static constexpr float kSphereRadius = 0.3f;

    engine::math::Vec4 color{1.0f};
    std::vector<Segment> lines;
    // Wire spheres of kSphereRadius around every waypoint but the first.
    std::vector<engine::math::Vec3> spheres;
  };

  engine::math::Vec4 rayColor{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Array<engine::Handle<engine::GameObject>> path_objs;

  // path_objs = the path object's active descendants, depth first.
  void RebuildPath();
  // The scene tool's drawing pass: rebuilds the list, then draws waypoint i - 1 to i for each i >= 1.
  Drawing DebugDrawing();

 private:
  engine::Array<engine::Handle<engine::GameObject>> theArray;
};
