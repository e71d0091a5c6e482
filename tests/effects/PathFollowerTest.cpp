/*
 * Drives a truck along a small path of waypoints and checks where it is, which way it faces and
 * which waypoint it heads for after a given number of frames. `Follower` builds the path with
 * `make_path`, wires a `MovePathScript` to it and owns the scene, so a test needs just a start, a
 * waypoint index and a speed. The last test covers `EditorPath` by itself: how drawing rebuilds
 * the waypoint list and which lines and spheres come out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/EditorPath.h"
#include "effects/MovePathScript.h"
#include "platform/core/Engine.h"
#include "platform/math/MathUtil.h"
#include "tests/support/Harness.h"

namespace {

using engine::math::Vec3;

void expect_near(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A path of waypoint children at the given points, as a saved scene holds it.
EditorPath& make_path(engine::Engine& e, const std::vector<Vec3>& points) {
  // The list is filled by hand in the order of `points`, so index i in `path_objs` is waypoint
  // number i for the mover.
  auto& path = e.create_object("Path").add_component<EditorPath>();
  for (std::size_t i = 0; i < points.size(); ++i) {
    auto& point = path.object().create_child("Point" + std::to_string(i));
    point.set_position(points[i]);
    path.path_objs.push_back(point.handle());
  }
  return path;
}

// `path` and `mover` point into the scene that `h` runs, so they may be used just as long as the
// `Follower` lives.
struct Follower {
  engine::testing::Harness h;
  EditorPath* path = nullptr;
  MovePathScript* mover = nullptr;

  // Waypoints A (0, 0, 0), B (0, 0, 10), C (10, 0, 10); the truck starts at `start`, facing +z.
  Follower(Vec3 start, int waypoint, float speed) {
    h.load(1, "Main_Menu", [&](engine::Engine& e) {
      path = &make_path(e, {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
      auto& truck = e.create_object("Truck");
      truck.set_position(start);
      mover = &truck.add_component<MovePathScript>();
      mover->PathFollow = *path;
      mover->currentWayPointID = waypoint;
      mover->speed = speed;
    });
  }
  engine::GameObject& truck() { return mover->object(); }
};

// 0.02 s frames: speed 5 moves 0.1 a frame, speed 75 moves 1.5.
TEST(MovePathScript, ArrivalAndWrap) {
  struct Case {
    const char* name;
    Vec3 start;
    int waypoint;
    float speed;
    int frames;
    int expectedWaypoint;
    Vec3 expectedPosition;
  };
  // The distance is measured before the move. From z = -1.5 at 1.5 a frame, frame 1 still sees
  // 1.5, lands on A and keeps waypoint 0; frame 2 sees 0 and advances. From z = 9.05 the distance
  // 0.95 is within reach, so the index goes to 2 while that frame's step of 0.1 still heads for B.
  // From C the step towards A is diagonal: 0.1 / sqrt(2) = 0.07071 off both x and z, giving
  // 9.92929.
  const Case cases[] = {
      {"starting on a waypoint takes the next at once", {0, 0, 0}, 0, 5.0f, 1, 1, {0, 0, 0}},
      {"and then heads for it", {0, 0, 0}, 0, 5.0f, 2, 1, {0, 0, 0.1f}},
      {"landing exactly on it: not yet", {0, 0, -1.5f}, 0, 75.0f, 1, 0, {0, 0, 0}},
      {"landing exactly on it: one frame later", {0, 0, -1.5f}, 0, 75.0f, 2, 1, {0, 0, 0}},
      {"within reach before the move", {0, 0, 9.05f}, 1, 5.0f, 1, 2, {0, 0, 9.15f}},
      {"after the last waypoint, the first", {10, 0, 10}, 2, 5.0f, 2, 0, {9.92929f, 0, 9.92929f}},
      {"speed 0 never arrives", {0, 0, -5}, 0, 0.0f, 200, 0, {0, 0, -5}},
      {"speed 0 within reach still advances", {0, 0, -0.5f}, 0, 0.0f, 1, 1, {0, 0, -0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Follower f(c.start, c.waypoint, c.speed);
    f.h.run_frames(c.frames);
    EXPECT_EQ(f.mover->currentWayPointID, c.expectedWaypoint);
    expect_near(f.truck().position(), c.expectedPosition);
    EXPECT_TRUE(f.h.log().error_lines().empty());
  }
}

TEST(MovePathScript, TurnsSmoothlyTowardsItsWaypointAndKeepsItsHeadingOnArrival) {
  // Parked at (0, 0, 5) facing +z, waypoint A behind it: it turns, only part of the way each frame.
  Follower f({0, 0, 5}, 0, 0.0f);
  f.h.run_frames(1);
  const engine::math::Quat expected =
      engine::math::slerp(engine::math::Quat(1, 0, 0, 0), engine::math::look_rotation({0, 0, -1}), 0.1f);
  // A quaternion and its negative are the same rotation, so the dot product may be near 1 or -1;
  // the absolute value accepts both.
  EXPECT_NEAR(glm::abs(glm::dot(f.truck().rotation(), expected)), 1.0f, 1e-5f);
  // A tenth of the remaining angle a frame leaves 180 x 0.9^300 degrees, practically nothing, so
  // the tolerance can be tight.
  f.h.run_frames(300);
  expect_near(f.truck().forward(), {0, 0, -1}, 1e-3f);

  // Landing on a waypoint leaves no direction to face: the heading stays as it was.
  Follower g({0, 0, -1.5f}, 0, 75.0f);
  // The 30 degrees make the check tell something: were the direction taken before the move, it
  // would be +z and would pull this heading round.
  g.truck().set_euler_angles({0, 30, 0});
  const engine::math::Quat before = g.truck().rotation();
  g.h.run_frames(1);
  expect_near(g.truck().position(), {0, 0, 0});
  EXPECT_NEAR(glm::abs(glm::dot(g.truck().rotation(), before)), 1.0f, 1e-6f);
}

TEST(MovePathScript, LoopsThePathInOrder) {
  Follower f({0, 0, -3}, 0, 10.0f);
  std::vector<int> visited{0};
  for (int i = 0; i < 400; ++i) {  // 8 s at 10 units a second: over two laps of about 34 units
    f.h.run_frames(1);
    // Records changes, not frames, so a skipped or repeated waypoint shows up as a break in the
    // sequence.
    if (f.mover->currentWayPointID != visited.back()) visited.push_back(f.mover->currentWayPointID);
  }
  // The starting 0 and six changes make two full laps, so the wrap from 2 to 0 is seen more than
  // once.
  ASSERT_GE(visited.size(), 7u);
  for (std::size_t i = 1; i < visited.size(); ++i) EXPECT_EQ(visited[i], (visited[i - 1] + 1) % 3) << i;
}

TEST(EditorPath, DrawingRebuildsTheListFromActiveDescendantsInOrder) {
  engine::testing::Harness h;
  auto& path = h.engine().create_object("Path").add_component<EditorPath>();
  path.rayColor = {1, 0, 0, 1};
  auto& a = path.object().create_child("A");
  a.set_position({0, 0, 1});
  auto& a1 = a.create_child("A1");
  a1.set_position({0, 0, 2});
  auto& hidden = path.object().create_child("Hidden");
  // Active itself but under an inactive parent, so it must be left out along with `Hidden`.
  hidden.create_child("UnderHidden");
  hidden.set_active(false);
  auto& b = path.object().create_child("B");
  b.set_position({3, 0, 2});
  path.path_objs = {hidden.handle()};  // whatever was saved before is replaced

  // One call does both jobs: it rewrites `path_objs` and returns the shapes to draw, so the list
  // is read after it.
  const EditorPath::Drawing drawing = path.DebugDrawing();

  std::vector<std::string> names;
  for (const auto& o : path.path_objs) names.push_back(o->name());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "A1", "B"}));
  EXPECT_EQ(drawing.color, (engine::math::Vec4{1, 0, 0, 1}));
  // Three waypoints give two lines, A to A1 and A1 to B, and spheres at A1 and B.
  ASSERT_EQ(drawing.lines.size(), 2u);
  expect_near(drawing.lines[0].from, {0, 0, 1});
  expect_near(drawing.lines[1].to, {3, 0, 2});
  ASSERT_EQ(drawing.spheres.size(), 2u) << "the first waypoint has no sphere";
  expect_near(drawing.spheres[0], {0, 0, 2});
}

}  // namespace
