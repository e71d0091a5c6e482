#pragma once
// The level files: one JSON file per level index under the levels folder ("level00.json" ... "level19.json"),
// read when the gameplay scene is built. A file that cannot be read or does not describe a playable level is
// rejected with a LevelError naming the file, the field and the problem; the scene then shows that error in
// place of the level. A road, building, tree or prop that is wrong only leaves itself out: its error is
// logged the same way and the level plays without it.
//
// Positions on the ground are [x, z] pairs in metres (the scene puts them on the ground plane y = 0); angles
// are degrees of yaw about the vertical, 0 facing +z, 90 facing +x.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/MathUtil.h"

namespace content {

inline constexpr int kLevelCount = 20;

struct GroundPoint {
  float x = 0.0f;
  float z = 0.0f;
};

struct Pose {
  GroundPoint at;
  float yaw = 0.0f;
};

// A flat area on the ground: a trigger volume's footprint, or a solid block when it has a height.
struct Area {
  GroundPoint at;
  float yaw = 0.0f;
  float width = 1.0f;
  float length = 1.0f;
};

// A solid block standing on the ground (buildings, barriers).
struct Block {
  enum class Roof { Auto, Flat, Gabled };
  GroundPoint at;
  float yaw = 0.0f;
  engine::math::Vec3 size{1.0f};  // width (x), height (y), length (z) before the yaw
  engine::math::Vec3 colour{0.6f};
  // Buildings only: "roof": "flat" or "gabled"; when not given, tall buildings get a flat roof and low ones
  // a gabled one.
  Roof roof = Roof::Auto;
};

// A road drawn through its points: one straight strip per pair of neighbours.
struct Road {
  float width = 12.0f;
  std::vector<GroundPoint> points;
};

struct Tree {
  enum class Kind { Round, Conifer, Palm, Bare };
  GroundPoint at;
  float height = 8.0f;
  Kind kind = Kind::Round;  // "kind": "round" (default), "conifer", "palm" or "bare" (leafless, for winter)
};

// A piece of street furniture placed by the level file ("props"), on top of the ones the scene puts along
// the roads by itself. Props have no collider: they are scenery, not obstacles.
struct Prop {
  enum class Kind { Lamp, GuardRail, Fence, Sign, Cone };
  Kind kind = Kind::Lamp;  // "kind": "lamp", "guard_rail", "fence", "sign" or "cone"
  GroundPoint at;
  float yaw = 0.0f;  // a lamp's arm, a sign's face and a rail's or fence's run point along the yaw
};

// A route marker that hands the passed part of the guide line over to the vehicle.
struct PathMarker {
  GroundPoint at;
  bool cycle = false;  // "path_cycle" when set, else "Path"
};

struct TurnVolume {
  std::string side;  // "Left" or "Right"
  Area area;
};

struct Traffic {
  enum class Kind { Moving, Parked };
  Kind kind = Kind::Parked;
  Pose pose;                      // parked cars
  std::vector<GroundPoint> path;  // moving cars: a closed loop
  float speed = 0.0f;             // moving cars, m/s
  engine::math::Vec3 colour{0.8f};
};

// A stage change: the trigger, and where the vehicle comes back ("POSITION").
struct Stage {
  std::string tag;  // "woods" or "trailer"
  Area area;
  Pose resume;
};

// The car swap: the player starts in the first car at the level's start and drives into the trigger, where
// the second car waits.
struct CarSwap {
  Area trigger;
  Pose second_car;
  GroundPoint arrow1;
  GroundPoint arrow2;
};

// A level file that cannot be used. what() reads "<file>: <field>: <problem>", or "<file>: <problem>" when
// the whole file is at fault.
class LevelError : public std::runtime_error {
 public:
  LevelError(std::string file, std::string field, std::string problem);

  const std::string& file() const { return file_; }
  // Dotted path of the field ("start.yaw", "roads[2].points[0]"); empty for the whole file.
  const std::string& field() const { return field_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_;
  std::string field_;
  std::string problem_;
};

struct Level {
  int index = 0;
  std::string name;
  float timer_seconds = 0.0f;
  std::int32_t points = 0;
  std::string ground;  // "grass", "snow", "dirt" or "sand": the colour of the level's own ground
  Pose start;
  std::vector<Road> roads;
  std::vector<Block> buildings;
  std::vector<Tree> trees;
  std::vector<Prop> props;
  std::vector<GroundPoint> waypoints;
  std::vector<GroundPoint> checkpoints;
  std::vector<GroundPoint> map_points;
  std::vector<PathMarker> path_markers;
  Area finish;
  std::string finish_tag;  // "Finish", or "excuvator" for an excavator's goal
  std::vector<TurnVolume> turns;
  std::vector<Traffic> traffic;
  std::vector<Block> hazards;
  std::optional<Stage> stage;
  std::optional<Area> rain_zone;
  // Level index 0: where the character starts walking and where the excavator stands.
  std::optional<Pose> walker;
  std::optional<Pose> excavator;
  // Level index 2: the numbered tree stops, in order; the excavator is held at each stop's pose.
  std::vector<Pose> tree_stops;
  std::optional<CarSwap> car_swap;
  // The stop where the truck waits while a character walks up and talks.
  std::optional<Pose> character_stop;
  // Roads, buildings, trees and props that were wrong and left out, each with its file, field and problem.
  // The rest of the level loads; load_level() writes each to the error log.
  std::vector<LevelError> problems;
};

// "level07.json" for index 7.
std::string level_file_name(int index);

// The folder the level files are read from: $HR_LEVELS_DIR when set and not empty, else the folder the build
// was made with.
std::filesystem::path levels_dir();

// Parses and validates one level. `file` names the source in errors; `expected_index` is the index the file
// must declare. Throws LevelError.
Level parse_level(std::string_view text, const std::string& file, int expected_index);

// Reads levels_dir() / level_file_name(index). Throws LevelError, also when the file is missing.
Level load_level(int index);
Level load_level(const std::filesystem::path& file, int expected_index);

}  // namespace content
