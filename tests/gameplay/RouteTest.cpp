// Route guidance: checkpoint markers, the guide line fed with the level's waypoints, waypoints taken over by
// the player's position reference, and the minimap line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/Checkpoint_Manager.h"
#include "gameplay/Game_Manager.h"
#include "gameplay/Line_Controll.h"
#include "gameplay/Lr_Testing.h"
#include "gameplay/Vehicle_collision.h"
#include "gameplay/line_rendr_map.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/LineRenderer.h"
#include "tests/support/Harness.h"

using engine::GameObject;
using engine::LineRenderer;
using engine::math::Vec3;
using engine::testing::Harness;
using Object = engine::Handle<GameObject>;

namespace {

// A parent per level index; level n's parent has counts[n] children at (n, 0, 10 k) for child k.
engine::Array<Object> level_parents(engine::Engine& e, const std::string& stem,
                                    const std::vector<int>& counts) {
  engine::Array<Object> parents;
  for (std::size_t level = 0; level < counts.size(); ++level) {
    GameObject& parent = e.create_object(stem + std::to_string(level));
    for (int k = 0; k < counts[level]; ++k) {
      GameObject& child = parent.create_child(stem + std::to_string(level) + "_" + std::to_string(k));
      child.set_position({static_cast<float>(level), 0.0f, 10.0f * static_cast<float>(k)});
    }
    parents.push_back(parent.handle());
  }
  return parents;
}

std::vector<bool> shown(GameObject& parent) {
  std::vector<bool> out;
  for (GameObject* c : parent.children()) out.push_back(c->active_self());
  return out;
}

}  // namespace

TEST(RouteCheckpoints, OneMarkerShownAtATimeUpToTheLast) {
  struct Case {
    int level;
    int presses;
    std::vector<bool> expected;
    int temp;
  };
  const std::vector<Case> cases = {
      {0, 0, {true, false, false}, 0},
      {0, 1, {false, true, false}, 1},
      {0, 3, {false, false, true}, 2},  // the last marker stays shown
      {1, 2, {true}, 0},
      {2, 2, {}, 0},  // a level without markers: nothing to advance, and no error
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", presses " + std::to_string(c.presses));
    Harness h;
    h.prefs().set_int("level", c.level);
    engine::Time::set_time_scale(0.5f);
    engine::Handle<Checkpoint_Manager> manager;
    engine::Array<Object> parents;
    h.load(2, "Game_Play", [&](engine::Engine& e) {
      parents = level_parents(e, "Ck", {3, 1, 0});
      auto& m = e.create_object("Checkpoints").add_component<Checkpoint_Manager>();
      m.CheckPoint_Parent = parents;
      manager = &m;
    });
    EXPECT_EQ(engine::Time::time_scale(), 1.0f);
    EXPECT_EQ(Checkpoint_Manager::instPath, manager);
    EXPECT_EQ(manager->CkChildNo, static_cast<int>(c.expected.size()));
    for (int p = 0; p < c.presses; ++p) manager->GotoNextCk();
    EXPECT_EQ(shown(*parents[c.level]), c.expected);
    EXPECT_EQ(manager->temp, c.temp);
    // Only the chosen level's markers are touched.
    if (c.level != 0) {
      EXPECT_EQ(shown(*parents[0]), (std::vector<bool>{true, true, true}));
    }
    EXPECT_TRUE(h.log().error_lines().empty());
  }
}

// The gameplay scene's route objects: the guide line with its feeder and a player object.
struct RouteScene {
  engine::Array<Object> waypoint_parents;
  engine::Handle<Line_Controll> line;
  engine::Handle<LineRenderer> renderer;
  engine::Handle<Lr_Testing> feeder;
  Object player;

  void build(engine::Engine& e) {
    waypoint_parents = level_parents(e, "Route", {2, 4});
    GameObject& guide = e.create_object("GuideLine");
    renderer = &guide.add_component<LineRenderer>();
    line = &guide.add_component<Line_Controll>();
    auto& f = e.create_object("Feeder").add_component<Lr_Testing>();
    f.points = waypoint_parents;
    f.Line = line;
    feeder = &f;
    GameObject& p = e.create_object("Truck");
    p.set_tag("Player");
    p.set_position({5.0f, 1.0f, 5.0f});
    player = p.handle();
  }

  // Loads the scene, lets it start, and hands the line the first route's first two points: that route.
  GameObject& line_through_two_points(Harness& h) {
    h.prefs().set_int("level", 0);
    h.load(2, "Game_Play", [&](engine::Engine& e) { build(e); });
    h.run_frames(1);
    GameObject& route = *waypoint_parents[0];
    line->SetUpLine(engine::Array<Object>{route.child(0).handle(), route.child(1).handle()});
    return route;
  }
};

TEST(RouteGuideLine, DrawnThroughTheLevelWaypointsAfterTheDelays) {
  Harness h;
  h.prefs().set_int("level", 1);
  RouteScene s;
  h.load(2, "Game_Play", [&](engine::Engine& e) { s.build(e); });

  h.run_frames(1);
  EXPECT_EQ(Line_Controll::_Inst, s.line);

  // 0.34 s: the line may draw, but the feeder has not handed over its points yet.
  h.run_frames(16);
  EXPECT_TRUE(s.line->drawing());
  EXPECT_FALSE(s.line->points.is_set());
  EXPECT_EQ(s.renderer->position_count(), 0);

  // The feed is due 0.4 s after the feeder's first frame; the line, updated before the feeder, draws it a
  // frame later.
  h.run_frames(6);  // 0.46 s
  ASSERT_EQ(s.renderer->position_count(), 4);
  EXPECT_TRUE(s.line->points.same_list(s.feeder->waypoints()));
  GameObject& route = *s.waypoint_parents[1];
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(s.line->points[k], route.child(k).handle());
    EXPECT_EQ(s.renderer->get_position(k), route.child(k).position());
  }

  // The vertices follow the live positions.
  route.child(3).set_position({-7.0f, 2.0f, 3.0f});
  h.run_frames(1);
  EXPECT_EQ(s.renderer->get_position(3), Vec3(-7.0f, 2.0f, 3.0f));
  EXPECT_TRUE(h.log().error_lines().empty());
}

// Without anything to draw the frames, the line leaves its vertices alone, yet a lost route point is
// reported just as it is when drawn: one destroyed, or one replaced by an object already gone (no object is
// removed after the points were last found alive).
TEST(RouteGuideLine, AnEngineThatDrawsNothingSkipsTheVerticesButNotTheLostPointError) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced by a lost one" : "destroyed");
    std::vector<std::string> errors;
    for (const bool draws : {true, false}) {
      SCOPED_TRACE(draws ? "drawn" : "not drawn");
      engine::EngineConfig config;
      config.draws_frames = draws;
      Harness h(config);
      RouteScene s;
      GameObject& route = s.line_through_two_points(h);
      GameObject& gone = h.engine().create_object("Gone");
      const Object lost = gone.handle();
      h.engine().destroy(gone);
      h.run_frames(16);  // past the drawing delay
      ASSERT_TRUE(s.line->drawing());
      EXPECT_EQ(s.renderer->get_position(1), draws ? route.child(1).position() : Vec3(0.0f));
      EXPECT_TRUE(h.log().error_lines().empty());

      if (replaced)
        s.line->points[1] = lost;
      else
        h.engine().destroy(route.child(1));
      h.run_frames(2);
      ASSERT_FALSE(h.log().error_lines().empty());
      errors.push_back(h.log().error_lines().front());
    }
    EXPECT_EQ(errors[0], errors[1]);
  }
}

TEST(RouteGuideLine, NotDrawnBeforeItsDelayEvenWithPoints) {
  Harness h;
  RouteScene s;
  GameObject& route = s.line_through_two_points(h);
  EXPECT_EQ(s.renderer->position_count(), 2);
  h.run_frames(10);  // 0.2 s
  EXPECT_FALSE(s.line->drawing());
  EXPECT_EQ(s.renderer->get_position(1), Vec3(0.0f));
  h.run_frames(6);  // 0.32 s
  EXPECT_EQ(s.renderer->get_position(1), route.child(1).position());
}

TEST(RouteGuideLine, PassedWaypointsCollapseOntoThePlayerForTheRestOfTheLevel) {
  Harness h;
  h.prefs().set_int("level", 1);
  RouteScene s;
  engine::Handle<engine::RigidBody> truck;
  h.load(2, "Game_Play", [&](engine::Engine& e) {
    s.build(e);
    // The vehicle handler reaches the scene directory; nothing else of it is needed here.
    auto& gm = e.create_object("Game_Manager").add_component<Game_Manager>();
    gm.set_enabled(false);
    Game_Manager::_Instance = &gm;
    truck = &s.player->add_component<engine::RigidBody>();
    truck->set_use_gravity(false);
    s.player->add_component<engine::BoxCollider>(Vec3(2.0f));
    s.player->add_component<Vehicle_collision>();
    for (int n = 1; n <= 2; ++n) {
      GameObject& marker = e.create_object("Path" + std::to_string(n));
      marker.set_tag("Path");
      marker.set_position({100.0f * static_cast<float>(n), 0.0f, 0.0f});
      marker.add_component<engine::BoxCollider>(Vec3(2.0f), Vec3(0.0f), true);
    }
  });
  h.run_seconds(0.5);
  ASSERT_EQ(s.renderer->position_count(), 4);

  // Passing "Path" markers 1 and 2 (capture re-arms half a second after each).
  truck->set_position({100.0f, 0.0f, 0.0f});
  h.run_seconds(0.6);
  truck->set_position({200.0f, 0.0f, 0.0f});
  h.run_frames(2);
  EXPECT_EQ(Line_Controll::_Inst->points[1], s.player);
  EXPECT_EQ(Line_Controll::_Inst->points[2], s.player);
  // The feeder's own list is the same list, so its hand-over every frame keeps the replacements.
  EXPECT_EQ(s.feeder->waypoints()[2], s.player);

  for (const Vec3& at : {Vec3(5.0f, 1.0f, 5.0f), Vec3(12.0f, 1.0f, 30.0f)}) {
    truck->set_position(at);
    h.run_seconds(1.0);
    EXPECT_EQ(s.renderer->get_position(1), s.player->position());
    EXPECT_EQ(s.renderer->get_position(2), s.player->position());
    EXPECT_LT(engine::math::distance(s.renderer->get_position(1), at), 1e-3f);
  }
  EXPECT_EQ(s.renderer->get_position(0), s.waypoint_parents[1]->child(0).position());
  EXPECT_EQ(s.renderer->get_position(3), s.waypoint_parents[1]->child(3).position());
  EXPECT_TRUE(h.log().error_lines().empty()) << h.log().error_lines().front();
}

TEST(RouteGuideLine, NextCheckpointSwapsTheShownRoutePoint) {
  Harness h;
  h.prefs().set_int("level", 1);
  RouteScene s;
  h.load(2, "Game_Play", [&](engine::Engine& e) { s.build(e); });
  h.run_seconds(0.5);
  GameObject& route = *s.waypoint_parents[1];
  s.line->nxt_chkpoint();
  s.line->nxt_chkpoint();
  EXPECT_EQ(s.line->counter, 2);
  EXPECT_EQ(shown(route), (std::vector<bool>{false, false, true, true}));
}

TEST(RouteMinimap, RunsFromTheChosenMapPointToThePlayer) {
  Harness h;
  h.prefs().set_int("level", 1);
  engine::Array<Object> map_parents;
  engine::Handle<LineRenderer> renderer;
  engine::Handle<line_rendr_map> map;
  Object player;
  h.load(2, "Game_Play", [&](engine::Engine& e) {
    map_parents = level_parents(e, "Map", {2, 3});
    GameObject& mini = e.create_object("MinimapLine");
    renderer = &mini.add_component<LineRenderer>();
    renderer->set_position_count(2);
    auto& m = mini.add_component<line_rendr_map>();
    m.All_Levels_Points = map_parents;
    m.point_numbr = 1;
    map = &m;
    GameObject& p = e.create_object("Truck");
    p.set_tag("Player");
    player = p.handle();
  });
  const Vec3 start = map_parents[1]->child(1).position();
  for (const Vec3& at : {Vec3(1.0f, 0.0f, 2.0f), Vec3(40.0f, 3.0f, -8.0f)}) {
    player->set_position(at);
    h.run_frames(2);
    EXPECT_EQ(renderer->get_position(0), start);
    EXPECT_EQ(renderer->get_position(1), at);
  }
  EXPECT_EQ(map->points.Length(), 3);
  EXPECT_EQ(map->points_selctd, map_parents[1]);
  EXPECT_EQ(map->ppplayer, player);
  EXPECT_TRUE(h.log().error_lines().empty());
}
