#include "content/LevelBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <fmt/format.h>

#include "behaviours/BladeSpin.h"
#include "behaviours/CheckpointGate.h"
#include "behaviours/CueScript.h"
#include "content/GroundGeometry.h"
#include "content/PropModels.h"
#include "content/RoadsideProps.h"
#include "content/TruckFactory.h"
#include "effects/EditorPath.h"
#include "effects/MovePathScript.h"
#include "effects/ParticlePresets.h"
#include "effects/Rotate.h"
#include "effects/RotateCheckpoint.h"
#include "gameplay/MAN.h"
#include "gameplay/SAW.h"
#include "gameplay/Saw_Controller.h"
#include "gameplay/excuvator_collision.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConvexMeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Animator.h"
#include "platform/render/ArtPalette.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Renderer.h"
#include "platform/render/RoadRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarController.h"

namespace content::play {

namespace math = engine::math;
using behaviours::CheckpointGate;
using behaviours::CueScript;

namespace {

Vec3 ground_colour(const std::string& ground) {
  if (ground == "snow") return {0.92f, 0.94f, 0.97f};
  if (ground == "dirt") return {0.45f, 0.36f, 0.26f};
  if (ground == "sand") return {0.85f, 0.76f, 0.55f};
  return {0.32f, 0.55f, 0.25f};
}

// Heading of the route (the waypoint line) nearest to `p`, so markers stand across the road.
float route_heading(const Level& level, const GroundPoint& p) {
  float best = std::numeric_limits<float>::max();
  float yaw = level.start.yaw;
  for (std::size_t i = 1; i < level.waypoints.size(); ++i) {
    const GroundPoint& a = level.waypoints[i - 1];
    const GroundPoint& b = level.waypoints[i];
    if (a.x == b.x && a.z == b.z) continue;
    const float d = segment_distance(p, a, b);
    if (d < best) {
      best = d;
      yaw = heading(a, b);
    }
  }
  return yaw;
}

void place(GameObject& o, const GroundPoint& at, float yaw, float height = 0.0f) {
  o.set_position(ground(at, height));
  o.set_rotation(yaw_rotation(yaw));
}

GameObject& position_marker(GameObject& root, const Pose& pose) {
  GameObject& p = root.create_child("POSITION");
  place(p, pose.at, pose.yaw, kRideHeight);
  return p;
}

GameObject& point_list(GameObject& root, const std::string& name, const std::string& child,
                       const std::vector<GroundPoint>& points, float height) {
  GameObject& parent = root.create_child(name);
  // Every level's lists are made at every load: the names are put together without a format string.
  const std::string prefix = child + "_";
  for (std::size_t i = 0; i < points.size(); ++i)
    parent.create_child(prefix + std::to_string(i)).set_position(ground(points[i], height));
  return parent;
}

void error_label(GameObject& root, int index, const std::string& error) {
  GameObject& holder = root.create_child("Load_Error");
  auto& canvas = holder.add_component<engine::Canvas>();
  canvas.set_sort_order(20);
  canvas.set_follows_screen(true);
  GameObject& panel = ui_panel(holder, "Panel", {{1400.0f, 360.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}},
                               Vec4(0.35f, 0.05f, 0.05f, 0.85f), false);
  ui_label(panel, "Message", fmt::format("Level {} could not be loaded.\n{}", index + 1, error),
           {{1340.0f, 320.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}}, 34.0f);
}

// Where an excavator is held when it reaches its goal.
void goal_pose(GameObject& root, const Level& level) {
  GameObject& goal = root.create_child("Goal_Pose");
  place(goal, level.finish.at, level.finish.yaw, kRideHeight);
}

std::shared_ptr<engine::Material> textured(Palette& palette, const std::string& name, const Vec3& colour,
                                           const std::string& texture,
                                           const std::string& shader = "standard") {
  auto m = palette.get(name, colour, shader);
  if (m->main_texture().name().empty()) m->set_main_texture(engine::Texture::create(texture, 128, 128));
  return m;
}

// Distance from `p` to the centre line of `road`.
float distance_to_road(const Road& road, const GroundPoint& p) { return line_distance(road.points, p); }

// Each road is one ribbon along its points. An end that meets another road gets a junction pad; an end out
// in the open runs on into a paved yard, and the road that the level starts on reaches back behind the
// start, so no road stops in the middle of a field.
void build_roads(GameObject& root, const Level& level, Palette& palette) {
  GameObject& roads = root.create_child("Roads");
  const bool town = level.buildings.size() >= 6;
  auto asphalt = textured(palette, "Asphalt", Vec3(0.36f, 0.36f, 0.38f), "asphalt");
  auto edge = town ? textured(palette, "Kerb Stone", Vec3(0.78f, 0.77f, 0.74f), "concrete")
                   : textured(palette, "Gravel Shoulder", Vec3(0.62f, 0.56f, 0.46f), "dirt");
  auto paint = palette.get("Road Marking", Vec3(0.96f, 0.96f, 0.92f), "decal");
  auto yard = textured(palette, "Yard Concrete", Vec3(0.62f, 0.61f, 0.58f), "concrete");

  for (std::size_t r = 0; r < level.roads.size(); ++r) {
    const Road& road = level.roads[r];
    const std::vector<GroundPoint> points = drawn_road(level, r);
    if (points.size() < 2) continue;
    std::vector<Vec3> centre;
    for (const GroundPoint& p : points) centre.push_back(ground(p));
    GameObject& ribbon = roads.create_child(fmt::format("Road_{}", r));
    auto& drawn = ribbon.add_component<engine::RoadRenderer>(
        std::move(centre), road.width,
        town ? engine::RoadRenderer::Edge::Kerb : engine::RoadRenderer::Edge::Shoulder);
    drawn.set_shared_materials({asphalt, edge, paint});

    for (const GroundPoint* end : {&points.front(), &points.back()}) {
      bool joins = false;
      for (std::size_t o = 0; o < level.roads.size(); ++o)
        joins = joins || (o != r && distance_to_road(level.roads[o], *end) < level.roads[o].width);
      const GroundPoint& next = end == &points.front() ? points[1] : points[points.size() - 2];
      const float yaw = heading(next, *end);
      if (joins) {
        GameObject& pad = shape(roads, fmt::format("Junction_{}_{}", r, end == &points.front() ? 0 : 1),
                                ground(*end, 0.0225f), Vec3(road.width * 1.6f, 0.045f, road.width * 1.6f),
                                asphalt, "cylinder");
        pad.set_rotation(yaw_rotation(yaw));
      } else {
        // The yard lies just past the end, a little wider than the road.
        const GroundPoint centre_of_yard = ahead(Pose{*end, yaw}, road.width * 0.9f);
        GameObject& pad =
            shape(roads, fmt::format("Yard_{}_{}", r, end == &points.front() ? 0 : 1),
                  ground(centre_of_yard, 0.015f), Vec3(road.width * 3.0f, 0.03f, road.width * 2.6f), yard);
        pad.set_rotation(yaw_rotation(yaw));
      }
    }
  }
}

// Each building keeps a solid block of its own; their looks are one model, with the door of each towards
// the nearest road.
void build_buildings(GameObject& root, const Level& level, Palette& palette) {
  GameObject& buildings = root.create_child("Buildings");
  std::vector<BuildingLook> looks;
  for (std::size_t i = 0; i < level.buildings.size(); ++i) {
    const Block& b = level.buildings[i];
    GameObject& o = buildings.create_child(fmt::format("Building_{}", i));
    o.set_position(ground(b.at, b.size.y * 0.5f));
    o.set_rotation(yaw_rotation(b.yaw));
    o.add_component<engine::BoxCollider>(b.size);
    // The street: the direction to the nearest point of any road's centre line.
    GroundPoint nearest = b.at;
    float best = std::numeric_limits<float>::max();
    for (const Road& road : level.roads)
      for (std::size_t k = 1; k < road.points.size(); ++k) {
        const GroundPoint& a = road.points[k - 1];
        const GroundPoint& c = road.points[k];
        const GroundPoint p = closest_on_segment(b.at, a, c);
        const float d = ground_distance(p, b.at);
        if (d < best) {
          best = d;
          nearest = p;
        }
      }
    looks.push_back({b, best < std::numeric_limits<float>::max() ? heading(b.at, nearest) : b.yaw});
  }
  if (!looks.empty())
    scenery_model(buildings, "Buildings_Model", buildings_parts(looks, level.ground == "snow"), palette,
                  false);
}

// Trees: a trunk to run into and the tree's model, shared by every tree of its kind.
void build_trees(GameObject& root, const Level& level, Palette& palette) {
  GameObject& trees = root.create_child("Trees");
  const bool snowy = level.ground == "snow";
  std::map<Tree::Kind, SceneryModelRef> models;
  for (std::size_t i = 0; i < level.trees.size(); ++i) {
    const Tree& t = level.trees[i];
    GameObject& tree = trees.create_child(fmt::format("Tree_{}", i));
    tree.set_position(ground(t.at));
    // Each tree turned its own way, so that a row of one kind does not read as copies.
    tree.set_rotation(yaw_rotation(static_cast<float>((i * 137) % 360)));
    tree.add_component<engine::BoxCollider>(Vec3(0.7f, t.height * 0.5f, 0.7f),
                                            Vec3(0.0f, t.height * 0.25f, 0.0f));
    SceneryModelRef& model = models[t.kind];
    if (!model) model = tree_parts(t.kind, snowy);
    scenery_model(tree, "Model", model, palette, false)
        .set_local_scale(Vec3(t.height / kReferenceTreeHeight));
  }
}

// Street furniture: what the level file places and what the roads call for. Every piece is a detail,
// left out at low quality; the lamps light the road after dark.
void build_props(GameObject& root, const Level& level, Palette& palette) {
  GameObject& props = root.create_child("Props");
  std::vector<Prop> all = level.props;
  const std::vector<Prop> roadside = roadside_props(level);
  all.insert(all.end(), roadside.begin(), roadside.end());
  std::map<Prop::Kind, SceneryModelRef> models;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Prop& p = all[i];
    SceneryModelRef& model = models[p.kind];
    if (!model) model = prop_parts(p.kind);
    const std::string name = fmt::format("Prop_{}", i);
    GameObject& o = p.kind == Prop::Kind::Lamp ? street_lamp(props, name, model, palette)
                                               : scenery_model(props, name, model, palette, true);
    place(o, p.at, p.yaw);
  }
}

void build_scenery(GameObject& root, const Level& level, Palette& palette) {
  // The shared landscape takes the level's own ground; the pattern carries its colours (sand is a pale
  // dirt).
  auto land = palette.get("Meadow", ground_colour(level.ground));
  land->set_colour(level.ground == "sand" ? Vec4(1.5f, 1.45f, 1.3f, 1.0f) : Vec4(1.0f));
  land->set_main_texture(engine::Texture::create(level.ground, 128, 128));

  build_roads(root, level, palette);

  build_buildings(root, level, palette);
  build_trees(root, level, palette);
  build_props(root, level, palette);

  GameObject& hazards = root.create_child("Hazards");
  auto barrier = palette.get("Barrier", Vec3(0.9f, 0.35f, 0.1f));
  for (std::size_t i = 0; i < level.hazards.size(); ++i) {
    const Block& h = level.hazards[i];
    GameObject& o =
        solid(hazards, fmt::format("Hazard_{}", i), ground(h.at, h.size.y * 0.5f), h.size, barrier);
    o.set_rotation(yaw_rotation(h.yaw));
    o.set_tag("Failed");
  }
}

void build_traffic(GameObject& root, const Level& level, Palette& palette) {
  GameObject& traffic = root.create_child("Traffic");
  for (std::size_t i = 0; i < level.traffic.size(); ++i) {
    const Traffic& t = level.traffic[i];
    if (t.kind == Traffic::Kind::Parked) {
      GameObject& car = traffic.create_child(fmt::format("Parked_Car_{}", i));
      car.set_tag("Car");
      place(car, t.pose.at, t.pose.yaw);
      car.add_component<engine::BoxCollider>(Vec3(2.0f, 1.5f, 4.4f), Vec3(0.0f, 0.8f, 0.0f));
      car_model(car, "Model", traffic_paint(t.colour), palette, traffic_body(i));
      continue;
    }
    // A moving car: a kinematic body that the path follower moves round its loop.
    GameObject& path = traffic.create_child(fmt::format("Traffic_Path_{}", i));
    auto& loop = path.add_component<EditorPath>();
    for (std::size_t k = 0; k < t.path.size(); ++k) {
      GameObject& point = path.create_child(fmt::format("Point_{}", k));
      point.set_position(ground(t.path[k]));
      loop.path_objs.push_back(point.handle());
    }
    GameObject& car = traffic.create_child(fmt::format("Traffic_Car_{}", i));
    car.set_tag("Car");
    place(car, t.path[0], heading(t.path[0], t.path[1]));
    auto& body = car.add_component<engine::RigidBody>(1200.0f);
    body.set_is_kinematic(true);
    body.set_use_gravity(false);
    car.add_component<engine::BoxCollider>(Vec3(2.0f, 1.5f, 4.4f), Vec3(0.0f, 0.8f, 0.0f));
    auto& follower = car.add_component<MovePathScript>();
    follower.PathFollow = loop;
    follower.currentWayPointID = 1;
    follower.speed = t.speed;
    follower.pathName = path.name();
    car_model(car, "Model", traffic_paint(t.colour), palette, traffic_body(i));
  }
}

void build_route(GameObject& root, const Level& level, Palette& palette, LevelParts& parts) {
  // Checkpoint markers: rings that spin over the road; driving through the one on show shows the next.
  GameObject& checkpoints = root.create_child("Checkpoints");
  auto glow = palette.get("Checkpoint Glow", Vec3(1.0f, 0.85f, 0.1f), "unlit");
  const SceneryModelRef post = checkpoint_post_parts();
  const SceneryModelRef cone = prop_parts(Prop::Kind::Cone);
  for (std::size_t i = 0; i < level.checkpoints.size(); ++i) {
    GameObject& marker = checkpoints.create_child(fmt::format("Checkpoint_{}", i));
    place(marker, level.checkpoints[i], route_heading(level, level.checkpoints[i]));
    marker.add_component<engine::BoxCollider>(Vec3(14.0f, 6.0f, 4.0f), Vec3(0.0f, 3.0f, 0.0f), true);
    marker.add_component<CheckpointGate>();
    GameObject& ring = shape(marker, "Ring", Vec3(0.0f, 5.0f, 0.0f), Vec3(3.0f, 3.0f, 0.4f), glow, "sphere");
    auto& spin = ring.add_component<RotateCheckpoint>();
    spin.rotateY = true;
    // Striped posts at the road's edges and a cone before and after each, shown with the marker.
    float width = 12.0f, best = std::numeric_limits<float>::max();
    for (const Road& road : level.roads)
      if (const float d = distance_to_road(road, level.checkpoints[i]); d < best) {
        best = d;
        width = road.width;
      }
    for (float side : {-1.0f, 1.0f}) {
      scenery_model(marker, side < 0.0f ? "Post_L" : "Post_R", post, palette, false)
          .set_local_position(Vec3(side * (width * 0.5f + 0.8f), 0.0f, 0.0f));
      for (float z : {-2.5f, 2.5f})
        scenery_model(marker, "Cone", cone, palette, true)
            .set_local_position(Vec3(side * (width * 0.5f + 0.2f), 0.0f, z));
    }
  }
  parts.checkpoints = &checkpoints;
  parts.waypoints = &point_list(root, "Waypoints", "Waypoint", level.waypoints, 0.3f);
  parts.map_points = &point_list(root, "Map_Points", "Map_Point", level.map_points, 1.0f);

  GameObject& markers = root.create_child("Path_Markers");
  for (std::size_t i = 0; i < level.path_markers.size(); ++i) {
    const PathMarker& m = level.path_markers[i];
    trigger_volume(markers, fmt::format("{}_{}", m.cycle ? "Path_Cycle" : "Path", i),
                   m.cycle ? "path_cycle" : "Path", Area{m.at, route_heading(level, m.at), 16.0f, 4.0f});
  }

  GameObject& turns = root.create_child("Turns");
  for (std::size_t i = 0; i < level.turns.size(); ++i) {
    const TurnVolume& t = level.turns[i];
    trigger_volume(turns, fmt::format("Turn_{}_{}", t.side, i), t.side, t.area);
  }

  // The finish: its trigger (deactivated when reached) and a gate that stays.
  GameObject& finish = trigger_volume(root, "Finish", level.finish_tag, level.finish, 8.0f);
  shape(finish, "Flag", Vec3(0.0f, 8.5f, 0.0f), Vec3(4.0f, 2.0f, 0.2f),
        palette.get("Finish Flag", Vec3(0.1f, 0.8f, 0.3f), "unlit"));
  GameObject& gate = root.create_child("Finish_Gate");
  place(gate, level.finish.at, level.finish.yaw);
  auto white = palette.get("Gate White", Vec3(0.95f));
  const float half = level.finish.width * 0.5f + 0.5f;
  shape(gate, "Post_L", Vec3(-half, 3.5f, 0.0f), Vec3(0.6f, 7.0f, 0.6f), white);
  shape(gate, "Post_R", Vec3(half, 3.5f, 0.0f), Vec3(0.6f, 7.0f, 0.6f), white);
  shape(gate, "Banner", Vec3(0.0f, 7.0f, 0.0f), Vec3(2.0f * half, 1.2f, 0.3f),
        palette.get("Banner Red", Vec3(0.85f, 0.1f, 0.1f)));

  if (level.stage) {
    GameObject& stage = trigger_volume(root, "Stage_Trigger", level.stage->tag, level.stage->area);
    shape(stage, "Sign", Vec3(level.stage->area.width * 0.5f + 2.0f, 2.5f, 0.0f), Vec3(0.3f, 2.0f, 3.0f),
          palette.get("Sign Blue", Vec3(0.1f, 0.3f, 0.8f)));
  }
  if (level.rain_zone) trigger_volume(root, "Rain_Zone", "rain", *level.rain_zone, 20.0f);
}

// Level index 0: the parked excavator the character walks into, and the one the player then drives.
void build_yard(GameObject& root, const Level& level, Palette& palette, LevelParts& parts) {
  const Pose& at = *level.excavator;
  GameObject& parked = root.create_child("Excavator_Parked");
  parked.set_tag("excuvator");
  place(parked, at.at, at.yaw);
  parked.add_component<engine::BoxCollider>(Vec3(5.0f, 4.0f, 7.0f), Vec3(0.0f, 2.0f, 0.0f), true);
  GameObject& model = parked.create_child("Model");
  model.set_local_position(Vec3(0.0f, kRideHeight, 0.0f));
  excavator_model(model, palette, true);

  GameObject& ex = drivable_excavator(root, "excuvator_lvl1", at, palette, true);
  ex.get_component<excuvator_collision>()->position_objct = root.find_child("Goal_Pose");
  ex.set_active(false);
  parts.excavator = &ex;
}

// Level index 2: the excavator with its saw arm, the numbered tree stops and the trees to cut.
void build_timber(GameObject& root, const Level& level, Palette& palette, LevelParts& parts) {
  GameObject& ex = drivable_excavator(root, "Excavator", level.start, palette);
  auto yellow = palette.get("Excavator Yellow", Vec3(0.95f, 0.7f, 0.05f));
  auto steel = palette.get("Saw Steel", Vec3(0.7f, 0.72f, 0.75f));

  // The arm swings about its own z axis; the blade sits two levels below it, on the boom.
  GameObject& arm = ex.create_child("Arm");
  arm.set_local_position(Vec3(0.0f, 2.0f, 2.5f));
  GameObject& boom = arm.create_child("Boom");
  boom.set_local_position(Vec3(0.0f, 0.0f, 1.5f));
  const auto details = detail_material(palette);
  const auto with_model = [&](GameObject& o, const PartModelRef& model) {
    auto& renderer = o.add_component<engine::Renderer>("arm", Vec3(1.0f));
    renderer.set_model(model);
    renderer.set_shared_materials({yellow, chassis_material(palette), details});
  };
  // The fixed boom from the house to the arm's pivot, the arm out to the hanging boom, the boom to the blade.
  with_model(ex.create_child("Main_Boom"), saw_main_boom_parts());
  with_model(arm.create_child("Arm_Model"), saw_arm_parts());
  with_model(boom.create_child("Boom_Model"), saw_boom_parts());
  GameObject& blade = boom.create_child("Blade");
  blade.set_local_position(Vec3(0.0f, -1.8f, 1.0f));
  GameObject& disc = shape(blade, "Blade_Model", Vec3(0.0f), Vec3(0.3f, 1.0f, 1.0f), steel, "saw");
  std::vector<Vec3> corners;
  for (float x : {-0.3f, 0.3f})
    for (float y : {-0.3f, 0.3f})
      for (float z : {-0.3f, 0.3f}) corners.emplace_back(x, y, z);
  blade.add_component<engine::ConvexMeshCollider>(corners, true).set_enabled(false);
  auto& saw = blade.add_component<SAW>();
  saw.saw_cuttr = sound(blade, "Saw_Sound", 3.0f, 420.0f, true);
  auto& spin = blade.add_component<behaviours::BladeSpin>();
  spin.blade = disc.handle();
  spin.motor = saw.saw_cuttr;
  saw.excuvtr_lvl3 = ex.handle();
  saw.jaw_main = boom.handle();
  parts.saw = &saw;

  auto& jaw = arm.add_component<engine::Animator>();
  engine::AnimatorClip lift;
  lift.parameter = "jaw";
  lift.target = "Boom";
  lift.duration = 1.0f;
  lift.from_euler = Vec3(0.0f);
  lift.to_euler = Vec3(-20.0f, 0.0f, 0.0f);
  jaw.add_clip(lift);
  jaw.set_enabled(false);

  auto& swing = ex.add_component<Saw_Controller>();
  swing.rotatedObject = arm.handle();
  swing.rotationSpeed = 30;

  GameObject& camera = ex.create_child("Tree_Cut_Camera");
  camera.set_local_position(Vec3(5.5f, 4.5f, 1.0f));
  camera.set_local_rotation(math::look_rotation(Vec3(-4.5f, -3.7f, 4.0f)));
  camera.add_component<engine::Camera>().set_depth(5.0f);
  camera.set_active(false);

  auto& handler = *ex.get_component<excuvator_collision>();
  handler.camera_tree_cut = camera.handle();
  handler.SAW = blade.handle();
  handler.position_objct = root.find_child("Goal_Pose");

  GameObject& stops = root.create_child("Tree_Stops");
  GameObject& poses = root.create_child("Stop_Poses");
  GameObject& cut = root.create_child("Trees_To_Cut");
  auto bark = palette.get("Bark", Vec3(0.35f, 0.22f, 0.12f));
  auto leaves = palette.get("Leaves", Vec3(0.15f, 0.45f, 0.18f));
  for (std::size_t i = 0; i < level.tree_stops.size(); ++i) {
    const Pose& stop = level.tree_stops[i];
    const std::string number = std::to_string(i + 1);
    // The stop: named by its number, which picks the pose the excavator is held at.
    trigger_volume(stops, number, "tree_cut", Area{stop.at, stop.yaw, 14.0f, 3.0f}, 4.0f);
    GameObject& pose = poses.create_child("Stop_Pose_" + number);
    place(pose, stop.at, stop.yaw, kRideHeight);
    handler.position_sets.push_back(pose.handle());

    // The tree stands where the blade swings to with the back button: ahead of the stop, a little right.
    GameObject& tree = cut.create_child("Tree_" + number);
    place(tree, ahead(stop, 5.0f, 1.6f), stop.yaw);
    auto& fall = tree.add_component<engine::Animator>();
    engine::AnimatorClip topple;
    topple.parameter = "tree";
    topple.target = "Trunk";
    topple.duration = 2.5f;
    topple.from_euler = Vec3(0.0f);
    topple.to_euler = Vec3(0.0f, 0.0f, -85.0f);
    fall.add_clip(topple);
    GameObject& trunk = tree.create_child("Trunk");
    shape(trunk, "Wood", Vec3(0.0f, 4.0f, 0.0f), Vec3(0.8f, 8.0f, 0.8f), bark);
    shape(trunk, "Crown", Vec3(0.0f, 9.5f, 0.0f), Vec3(4.5f, 5.0f, 4.5f), leaves, "sphere");
    GameObject& zone = tree.create_child("Cut_Zone");
    zone.set_tag("TREE");
    zone.set_local_position(Vec3(-0.3f, 0.0f, 0.0f));
    zone.add_component<engine::BoxCollider>(Vec3(0.8f, 2.4f, 1.2f), Vec3(0.0f, 1.2f, 0.0f), true);
    GameObject& chips = zone.create_child("Chips");
    chips.set_local_position(Vec3(0.0f, 1.0f, 0.0f));
    effects::add_particles(chips, "chips");
    chips.set_active(false);
  }
}

// Level index 6: the player starts in the first car and changes to the second where it waits.
void build_car_swap(GameObject& root, const Level& level, Palette& palette, LevelParts& parts) {
  const CarSwap& swap = *level.car_swap;
  // The second car is made first, so that scene-wide searches for the player find it once it is driven.
  GameObject& second = drivable_car(root, "car2_lvl7", swap.second_car, Vec3(engine::palette::kPaintBlue),
                                    palette, CarBody::Hatch);
  auto& controller = *second.get_component<engine::CarController>();
  controller.set_enabled(false);
  controller.set_engine_running(false);
  GameObject& first = drivable_car(root, "car1_lvl7", level.start, Vec3(engine::palette::kPaintRed), palette);
  trigger_volume(root, "Swap_Trigger", "car1", swap.trigger);

  auto arrow_paint = palette.get("Arrow Green", Vec3(0.1f, 0.9f, 0.2f), "unlit");
  auto arrow = [&](const std::string& name, const GroundPoint& at) -> GameObject& {
    GameObject& a = root.create_child(name);
    a.set_position(ground(at, 6.0f));
    a.add_component<Rotate>(90.0f);
    shape(a, "Head", Vec3(0.0f, 0.0f, 0.0f), Vec3(1.6f, 2.0f, 1.6f), arrow_paint, "sphere");
    shape(a, "Shaft", Vec3(0.0f, 2.0f, 0.0f), Vec3(0.6f, 2.5f, 0.6f), arrow_paint);
    return a;
  };
  GameObject& a1 = arrow("arrow1", swap.arrow1);
  GameObject& a2 = arrow("arrow2", swap.arrow2);
  a2.set_active(false);
  parts.first_car = &first;
  parts.second_car = &second;
  parts.arrow1 = &a1;
  parts.arrow2 = &a2;
}

// The stop where the truck waits while a man walks up and talks; his scene ends by handing the truck back.
void build_character_stop(GameObject& root, const Pose& stop, Palette& palette) {
  GameObject& trigger = trigger_volume(root, "H_LVL6", "H_LVL6", Area{stop.at, stop.yaw, 14.0f, 6.0f});

  GameObject& man = trigger.create_child("Walking_Man");
  const Vec3 from(10.0f, 0.0f, 3.0f), to(4.0f, 0.0f, 3.0f);
  man.set_local_position(from);
  man.set_local_rotation(yaw_rotation(-90.0f));
  // His right arm is the one the talk animation waves.
  walker_model(man, engine::palette::kPaintBlue, palette, "Arm");
  auto& animator = man.add_component<engine::Animator>();
  engine::AnimatorClip walk;
  walk.parameter = "WALK";
  walk.duration = 4.0f;
  walk.from_position = from;
  walk.to_position = to;
  animator.add_clip(walk);
  engine::AnimatorClip wave;
  wave.parameter = "TALK";
  wave.target = "Arm";
  wave.duration = 0.6f;
  wave.from_euler = Vec3(0.0f);
  wave.to_euler = Vec3(0.0f, 0.0f, 120.0f);
  wave.loop = true;
  animator.add_clip(wave);
  auto& character = man.add_component<MAN>();
  character.ANIM = animator;
  character.ALL_SCENE = trigger.handle();
  auto& script = man.add_component<CueScript>();
  script.cues = {{0.2f, [&character] { character.WALK(); }}, {4.5f, [&character] { character.TALK(); }}};
  man.set_active(false);

  GameObject& camera = trigger.create_child("Man_Camera");
  camera.set_local_position(Vec3(-5.0f, 3.0f, -6.0f));
  camera.set_local_rotation(math::look_rotation(Vec3(10.0f, -2.0f, 9.0f)));
  camera.add_component<engine::Camera>().set_depth(5.0f);
  camera.set_active(false);
}

}  // namespace

LevelParts build_level(GameObject& levels, int index, const std::optional<Level>& level,
                       const std::string& error, bool full, Palette& palette) {
  LevelParts parts;
  GameObject& root = levels.create_child(fmt::format("Level_{:02}", index));
  parts.root = &root;

  if (!level) {
    // The same shape as a real level, so the scene's classes find what they expect, with the error on show.
    position_marker(root, Pose{});
    parts.checkpoints = &root.create_child("Checkpoints");
    parts.waypoints = &root.create_child("Waypoints");
    parts.map_points = &point_list(root, "Map_Points", "Map_Point", {GroundPoint{}}, 1.0f);
    error_label(root, index, error);
    root.set_active(false);
    return parts;
  }

  position_marker(root, level->stage ? level->stage->resume : level->start);
  goal_pose(root, *level);
  if (!full) {
    // A level that is not played keeps its route lists and the objects the directory refers to.
    parts.checkpoints = &point_list(root, "Checkpoints", "Checkpoint", level->checkpoints, 0.0f);
    parts.waypoints = &point_list(root, "Waypoints", "Waypoint", level->waypoints, 0.3f);
    parts.map_points = &point_list(root, "Map_Points", "Map_Point", level->map_points, 1.0f);
    if (level->excavator) build_yard(root, *level, palette, parts);
    if (level->car_swap) build_car_swap(root, *level, palette, parts);
    root.set_active(false);
    return parts;
  }
  build_scenery(root, *level, palette);
  build_traffic(root, *level, palette);
  build_route(root, *level, palette, parts);
  if (level->excavator) build_yard(root, *level, palette, parts);
  if (!level->tree_stops.empty()) build_timber(root, *level, palette, parts);
  if (level->car_swap) build_car_swap(root, *level, palette, parts);
  if (level->character_stop) build_character_stop(root, *level->character_stop, palette);
  root.set_active(false);
  return parts;
}

}  // namespace content::play
