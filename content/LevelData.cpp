/*
 * Turns the JSON text of a level file into a Level, or throws a LevelError that names the file,
 * the field and the problem. load_level() reads the file and hands its text to parse_level(),
 * which wraps the document in a root Field and reads it member by member through child Fields that
 * check type and range. Mistakes inside roads, buildings, trees and props are collected in the
 * level's problems, while mistakes elsewhere reject the level. Once all members are read,
 * check_level_rules() tests them against each other and against the level's index.
 */
#include "content/LevelData.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/StorageError.h"
#include "platform/storage/TextFile.h"

namespace content {

namespace {

using nlohmann::json;

// Worded with its article to fit after "got" in the error messages. Signed and unsigned integers
// read the same, since the library's distinction means nothing to whoever edits the file.
const char* type_name(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::object:
      return "an object";
    case json::value_t::array:
      return "an array";
    case json::value_t::string:
      return "a string";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "an integer";
    case json::value_t::number_float:
      return "a number with a fraction";
    default:
      return "an unsupported value";
  }
}

// One JSON value and where it sits in the file, for error messages. The place is kept as the way down from
// the file's root (each field points at the one it was read from, which outlives it) and spelt out only
// for an error, so reading a good file puts no paths together.
class Field {
 public:
  // The file's root value.
  Field(const json& value, const std::string& file) : value_(value), file_(file) {}

  // "roads[2].width"; empty for the root.
  std::string path() const {
    // Recurses up to the root and adds one step per level on the way back. For "roads[2].width"
    // the root gives "", the member "roads" has nothing before it and so gets no dot, the element
    // adds "[2]" and the last member adds ".width".
    if (!parent_) return {};
    std::string p = parent_->path();
    if (element_) return fmt::format("{}[{}]", p, index_);
    return p.empty() ? std::string(key_) : fmt::format("{}.{}", p, key_);
  }
  const json& raw() const { return value_; }

  // Always throws, which is why one_of() can end in it without returning a value.
  [[noreturn]] void fail(const std::string& problem) const { throw LevelError(file_, path(), problem); }

  void expect_object() const {
    if (!value_.is_object()) fail(fmt::format("expected an object, got {}", type_name(value_)));
  }

  // Rejects fields outside `allowed`, so a misspelt name is reported instead of silently ignored.
  void only(std::initializer_list<std::string_view> allowed) const {
    // Must come before the loop, because the iterator's key() works for objects and throws the
    // library's own exception for other values.
    expect_object();
    for (auto it = value_.begin(); it != value_.end(); ++it) {
      bool known = false;
      for (std::string_view name : allowed) known = known || it.key() == name;
      if (!known) Field(it.value(), *this, it.key()).fail("unknown field");
    }
  }

  // A member that is present but null counts as present, so an optional field set to null reaches
  // its reader and fails there with "got null" instead of taking the default.
  bool has(const char* name) const { return value_.is_object() && value_.contains(name); }
  // There is no member to wrap, so the child Field borrows the parent's value. It serves to put
  // the missing name at the end of the path.
  [[noreturn]] void missing(const char* name) const { Field(value_, *this, name).fail("missing"); }

  // The result keeps a pointer to this Field. Chains such as root["finish"]["tag"].fail(...) work
  // because the temporary in the middle lives until the end of the full expression, but storing
  // the last Field of such a chain would leave it with a dangling parent.
  Field operator[](const char* name) const {
    expect_object();
    auto it = value_.find(name);
    if (it == value_.end()) missing(name);
    return Field(*it, *this, name);
  }

  Field at(std::size_t index) const { return Field(value_.at(index), *this, index); }

  // With the default of 0 an empty array is accepted, and the call serves as a type check that
  // also gives the length.
  std::size_t array_size(std::size_t at_least = 0) const {
    if (!value_.is_array()) fail(fmt::format("expected an array, got {}", type_name(value_)));
    if (value_.size() < at_least)
      fail(fmt::format("needs at least {} element{}, has {}", at_least, at_least == 1 ? "" : "s",
                       value_.size()));
    return value_.size();
  }

  // Takes integers as well as fractions. The range is checked on the double, before narrowing to
  // float: 1000000 passes in either sign and 1000001 fails.
  float number() const {
    if (!value_.is_number()) fail(fmt::format("expected a number, got {}", type_name(value_)));
    const double v = value_.get<double>();
    if (!std::isfinite(v) || std::abs(v) > 1.0e6) fail("number out of range");
    return static_cast<float>(v);
  }
  // Both ends are allowed, so a road width of exactly 4 passes where the range is 4 to 60.
  float number_in(float low, float high) const {
    const float v = number();
    if (v < low || v > high) fail(fmt::format("must be between {} and {}, is {}", low, high, v));
    return v;
  }
  // Tested after the conversion to float, so a value like 1e-60, which rounds to zero there, is
  // refused along with zero and negatives.
  float positive() const {
    const float v = number();
    if (!(v > 0.0f)) fail(fmt::format("must be above 0, is {}", v));
    return v;
  }

  // Goes by how the number is written: 5 is accepted, 5.0 is a float to the library and is
  // refused.
  std::int32_t integer() const {
    if (!value_.is_number_integer()) fail(fmt::format("expected an integer, got {}", type_name(value_)));
    // Non-negative numbers are compared as unsigned, because one above the 64-bit signed maximum
    // would turn negative if read as int64 and could slip past the check. 2147483647 passes and
    // 2147483648 fails.
    if (value_.is_number_unsigned()) {
      if (value_.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        fail("integer out of range");
    } else {
      const std::int64_t v = value_.get<std::int64_t>();
      if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        fail("integer out of range");
    }
    return value_.get<std::int32_t>();
  }

  std::string text() const {
    if (!value_.is_string()) fail(fmt::format("expected a string, got {}", type_name(value_)));
    return value_.get<std::string>();
  }
  // The match is exact, including case. Since anything else throws, callers can test for some of
  // the choices and treat what is left as the remaining one.
  std::string one_of(std::initializer_list<std::string_view> choices) const {
    std::string v = text();
    std::string list;
    for (std::string_view c : choices) {
      if (v == c) return v;
      list += list.empty() ? "" : ", ";
      list += fmt::format("\"{}\"", c);
    }
    fail(fmt::format("\"{}\" is not one of {}", v, list));
  }

  bool boolean() const {
    if (!value_.is_boolean()) fail(fmt::format("expected true or false, got {}", type_name(value_)));
    return value_.get<bool>();
  }

  // The second number is z, not height. Each number is read through at(), so an error in one names
  // its place, such as "waypoints[3][1]".
  GroundPoint point() const {
    if (array_size() != 2) fail(fmt::format("expected [x, z], got {} numbers", value_.size()));
    return {at(0).number(), at(1).number()};
  }

  // With `positive_only` a zero or negative component is refused, as a block's size needs;
  // otherwise number()'s own limits apply.
  engine::math::Vec3 triple(bool positive_only) const {
    if (array_size() != 3) fail(fmt::format("expected 3 numbers, got {}", value_.size()));
    engine::math::Vec3 v;
    for (int i = 0; i < 3; ++i)
      v[i] = positive_only ? at(static_cast<std::size_t>(i)).positive()
                           : at(static_cast<std::size_t>(i)).number();
    return v;
  }
  // Components run from 0 to 1, so a colour written in the 0 to 255 style fails at its first
  // component above 1.
  engine::math::Vec3 colour() const {
    if (array_size() != 3) fail(fmt::format("expected [r, g, b], got {} numbers", value_.size()));
    engine::math::Vec3 v;
    for (int i = 0; i < 3; ++i) v[i] = at(static_cast<std::size_t>(i)).number_in(0.0f, 1.0f);
    return v;
  }

  std::vector<GroundPoint> points(std::size_t at_least) const {
    std::vector<GroundPoint> out;
    const std::size_t n = array_size(at_least);
    for (std::size_t i = 0; i < n; ++i) out.push_back(at(i).point());
    return out;
  }

 private:
  // Child fields share the root's reference to the file name and hold the member's name as a view.
  // The name must therefore be a literal or a key inside the document, not a temporary string.
  Field(const json& value, const Field& parent, std::string_view key)
      : value_(value), file_(parent.file_), parent_(&parent), key_(key) {}
  Field(const json& value, const Field& parent, std::size_t index)
      : value_(value), file_(parent.file_), parent_(&parent), index_(index), element_(true) {}

  const json& value_;
  const std::string& file_;
  const Field* parent_ = nullptr;
  std::string_view key_;   // the member's name, for a member
  std::size_t index_ = 0;  // the element's index, for an element
  bool element_ = false;
};

// In degrees, and optional: a missing yaw means 0.
float yaw_of(const Field& f) { return f.has("yaw") ? f["yaw"].number_in(-360.0f, 360.0f) : 0.0f; }

// Refuses extra members, so it fits only objects that hold nothing but a position and a yaw.
Pose read_pose(const Field& f) {
  f.only({"at", "yaw"});
  return {f["at"].point(), yaw_of(f)};
}

// "size": [width, length] on the ground.
Area read_area(const Field& f) {
  f.only({"at", "yaw", "size"});
  const Field size = f["size"];
  if (size.array_size() != 2)
    size.fail(fmt::format("expected [width, length], got {} numbers", size.raw().size()));
  return {f["at"].point(), yaw_of(f), size.at(0).positive(), size.at(1).positive()};
}

// Shared by buildings and hazards. "roof" is in the allowed names for buildings alone, so a hazard
// with a roof is reported as having an unknown field. `default_colour` is used when the block
// gives none.
Block read_block(const Field& f, engine::math::Vec3 default_colour, bool building = false) {
  if (building)
    f.only({"at", "yaw", "size", "colour", "roof"});
  else
    f.only({"at", "yaw", "size", "colour"});
  Block b;
  b.at = f["at"].point();
  b.yaw = yaw_of(f);
  b.size = f["size"].triple(true);
  b.colour = f.has("colour") ? f["colour"].colour() : default_colour;
  // Without "roof" the block keeps the roof a new Block starts with.
  if (building && f.has("roof"))
    b.roof = f["roof"].one_of({"flat", "gabled"}) == "flat" ? Block::Roof::Flat : Block::Roof::Gabled;
  return b;
}

// "round" has no test of its own: one_of() has already refused unknown kinds, so whatever reaches
// the last line is round.
Tree::Kind tree_kind(const Field& f) {
  const std::string kind = f.one_of({"round", "conifer", "palm", "bare"});
  if (kind == "conifer") return Tree::Kind::Conifer;
  if (kind == "palm") return Tree::Kind::Palm;
  if (kind == "bare") return Tree::Kind::Bare;
  return Tree::Kind::Round;
}

// "lamp" matches none of the tests below and keeps the kind a new Prop starts with, so a change to
// that default would change the lamps too.
Prop read_prop(const Field& f) {
  f.only({"kind", "at", "yaw"});
  const std::string kind = f["kind"].one_of({"lamp", "guard_rail", "fence", "sign", "cone"});
  Prop prop;
  if (kind == "guard_rail") prop.kind = Prop::Kind::GuardRail;
  if (kind == "fence") prop.kind = Prop::Kind::Fence;
  if (kind == "sign") prop.kind = Prop::Kind::Sign;
  if (kind == "cone") prop.kind = Prop::Kind::Cone;
  prop.at = f["at"].point();
  prop.yaw = yaw_of(f);
  return prop;
}

// Reads a list whose elements must all be right: an error in one passes through to the caller and
// rejects the level. A missing list gives an empty result when `at_least` is 0 and is an error
// otherwise.
template <class T, class Read>
std::vector<T> read_list(const Field& parent, const char* name, std::size_t at_least, Read read) {
  std::vector<T> out;
  if (!parent.has(name)) {
    if (at_least > 0) parent.missing(name);
    return out;
  }
  const Field list = parent[name];
  const std::size_t n = list.array_size(at_least);
  for (std::size_t i = 0; i < n; ++i) out.push_back(read(list.at(i)));
  return out;
}

// The same for the scenery lists (roads, buildings, trees): an element that is wrong is left out and its
// error kept in `problems`, so the level still loads with the rest. A list that is not a list is left out
// whole.
template <class T, class Read>
std::vector<T> read_scenery(const Field& parent, const char* name, Read read,
                            std::vector<LevelError>& problems) {
  std::vector<T> out;
  if (!parent.has(name)) return out;
  const Field list = parent[name];
  std::size_t n = 0;
  try {
    n = list.array_size();
  } catch (const LevelError& e) {
    // A LevelError owns its strings with the path already spelt out, so it can be kept after the
    // Fields it came from are gone.
    problems.push_back(e);
    return out;
  }
  for (std::size_t i = 0; i < n; ++i) {
    // The try sits inside the loop so that one bad element does not end it. An element joins `out`
    // once its read has finished, so nothing half-read gets in; with three roads of which the
    // second is wrong, `out` gets two and `problems` one.
    try {
      out.push_back(read(list.at(i)));
    } catch (const LevelError& e) {
      problems.push_back(e);
    }
  }
  return out;
}

// Tells whether a ground point lies in a turned rectangle, edges included. Take an area at the
// origin with yaw 90, width 2 and length 10, and the point (4, 0): r is -90 degrees, so lx is 0
// and lz is 4. Both are within the halves 1 and 5, so the point is inside, though without the turn
// its x of 4 would be outside the width.
bool inside(const Area& area, const GroundPoint& p) {
  const float r = -area.yaw * engine::math::kDegToRad;
  const float dx = p.x - area.at.x;
  const float dz = p.z - area.at.z;
  // Into the area's own frame (its yaw turns +z towards +x).
  const float lx = dx * std::cos(r) + dz * std::sin(r);
  const float lz = -dx * std::sin(r) + dz * std::cos(r);
  return std::abs(lx) <= area.width * 0.5f && std::abs(lz) <= area.length * 0.5f;
}

// Rules that keep a level playable with the gameplay scene's set-up for its index.
void check_level_rules(const Level& level, const Field& root) {
  // The first broken rule throws, so a file with several reports them one at a time. The rules go
  // by the index, which parse_level() has already matched with the file's.
  const int n = level.index;
  const bool excavator_level = n == 0 || n == 2;
  // When the tag is left out, finish_tag is "Finish" and this branch is taken;
  // root["finish"]["tag"] then throws "missing" itself, and the longer message appears for a tag
  // that was written.
  if (excavator_level && level.finish_tag != "excuvator")
    root["finish"]["tag"].fail("the excavator levels (indices 0 and 2) end at an \"excuvator\" goal");
  if (!excavator_level && level.finish_tag != "Finish")
    root["finish"]["tag"].fail("only the excavator levels (indices 0 and 2) end at an \"excuvator\" goal");

  if (n == 0 && !level.walker) root.missing("walker");
  if (n == 0 && !level.excavator) root.missing("excavator");
  if (n != 0 && level.walker) root["walker"].fail("only level index 0 starts on foot");
  if (n != 0 && level.excavator) root["excavator"].fail("only level index 0 has a parked excavator");

  // An empty list counts as missing here, while on the other levels an empty "tree_stops" is
  // accepted.
  if (n == 2 && level.tree_stops.empty()) root.missing("tree_stops");
  if (n != 2 && !level.tree_stops.empty()) root["tree_stops"].fail("only level index 2 has tree stops");

  // Required on index 3 but not refused elsewhere, unlike the walker, the excavator and the tree
  // stops.
  if (n == 3 && !level.rain_zone) root.missing("rain_zone");

  // With no stage at all, root["stage"] reports it as missing; the message here is for a stage
  // with the other tag.
  if ((n == 4 || n == 5) && (!level.stage || level.stage->tag != "trailer"))
    root["stage"].fail("levels 4 and 5 need a \"trailer\" stage change");
  // Together with the rules around it, this leaves "woods" for levels other than 0, 2, 4 and 5,
  // where a stage stays optional.
  if (level.stage && level.stage->tag == "trailer" && n != 4 && n != 5)
    root["stage"]["tag"].fail("a \"trailer\" stage change only works in level indices 4 and 5");
  if (level.stage && excavator_level) root["stage"].fail("the excavator levels have no stage change");

  if (n == 6 && !level.car_swap) root.missing("car_swap");
  if (n != 6 && level.car_swap) root["car_swap"].fail("only level index 6 has the car swap");

  // The character's scene hands control back to the chosen truck, so it needs a level where that truck
  // drives.
  if (level.character_stop && (excavator_level || n == 6))
    root["character_stop"].fail("needs a level driven in the chosen truck (not index 0, 2 or 6)");

  // A "Path" marker writes the next element of the guide line's points, so there must be one to write.
  std::size_t paths = 0;
  bool cycle = false;
  for (const PathMarker& m : level.path_markers) {
    if (m.cycle)
      cycle = true;
    else
      ++paths;
  }
  if (paths == 0) root["path_markers"].fail("needs at least one \"Path\" marker");
  if (!cycle) root["path_markers"].fail("needs at least one \"path_cycle\" marker");
  // The first waypoint has no marker of its own, so the list must be longer than the number of
  // "Path" markers. Three markers with three waypoints fail and ask for four. Markers with "cycle"
  // set are not counted.
  if (paths >= level.waypoints.size())
    root["path_markers"].fail(fmt::format("{} \"Path\" markers need at least {} waypoints, there are {}",
                                          paths, paths + 1, level.waypoints.size()));

  // Tests the start's position alone; the size of the vehicle standing there is not considered.
  if (inside(level.finish, level.start.at)) root["finish"].fail("the start lies inside the finish");
}

}  // namespace

// The base class is initialised first, so the full text is put together before the three strings
// are moved into the members. It reads like "level02.json: roads[2].width: missing", and the
// middle part drops out for errors about the whole file.
LevelError::LevelError(std::string file, std::string field, std::string problem)
    : std::runtime_error(field.empty() ? fmt::format("{}: {}", file, problem)
                                       : fmt::format("{}: {}: {}", file, field, problem)),
      file_(std::move(file)),
      field_(std::move(field)),
      problem_(std::move(problem)) {}

// Pads to two digits: index 3 gives "level03.json".
std::string level_file_name(int index) { return fmt::format("level{:02}.json", index); }

// The environment is looked up on each call, and a variable that is set but empty counts as not
// set.
std::filesystem::path levels_dir() {
  if (const char* dir = std::getenv("HR_LEVELS_DIR"); dir && *dir) return dir;
  return HR_DEFAULT_LEVELS_DIR;
}

// `file` is used for error messages and nothing is read from disk here. Scenery errors come back
// in the level's problems, so a caller that wants them seen has to report them, as load_level()
// does.
Level parse_level(std::string_view text, const std::string& file, int expected_index) {
  json doc;
  // The library's parse_error derives from its general exception, so its handler has to stay first
  // or the line and column would be lost.
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    // Where the text stops being JSON, as a line and column, then the library's reason.
    std::size_t line = 1, column = 1;
    const std::size_t end = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    for (std::size_t i = 0; i < end; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    const std::string what = e.what();
    const auto reason = what.rfind(": ");
    throw LevelError(file, "",
                     fmt::format("not valid JSON at line {}, column {} ({})", line, column,
                                 reason == std::string::npos ? what : what.substr(reason + 2)));
  } catch (const json::exception& e) {
    // Valid syntax the library still refuses, such as a number too large for a double.
    const std::string what = e.what();
    // The library's text opens with an identifier in square brackets, which is cut off here; text
    // without one is kept whole.
    const auto reason = what.rfind("] ");
    throw LevelError(
        file, "",
        fmt::format("not usable JSON ({})", reason == std::string::npos ? what : what.substr(reason + 2)));
  }

  // Fields read below lead back to this one, and it refers to `doc` and `file`, so all three have
  // to stay alive until the rules have been checked.
  const Field root(doc, file);
  if (!doc.is_object()) root.fail(fmt::format("expected a JSON object, got {}", type_name(doc)));
  // A new top-level field must be added to this list as well as read below, or files that use it
  // are refused.
  root.only({"index",     "name",       "timer_seconds", "points",       "ground",
             "start",     "roads",      "buildings",     "trees",        "props",
             "waypoints", "map_points", "checkpoints",   "path_markers", "finish",
             "turns",     "traffic",    "hazards",       "stage",        "rain_zone",
             "walker",    "excavator",  "tree_stops",    "car_swap",     "character_stop"});

  Level level;
  // Catches a file saved under another level's name: "index": 2 in the file for level 3 is refused
  // before anything else is read.
  level.index = root["index"].integer();
  if (level.index != expected_index)
    root["index"].fail(
        fmt::format("is {}, but the file is the one for level index {}", level.index, expected_index));
  level.name = root["name"].text();
  if (level.name.empty()) root["name"].fail("must not be empty");
  level.timer_seconds = root["timer_seconds"].number_in(10.0f, 3600.0f);
  level.points = root["points"].integer();
  if (level.points < 0) root["points"].fail("must not be negative");
  level.ground = root["ground"].one_of({"grass", "snow", "dirt", "sand"});
  level.start = read_pose(root["start"]);

  level.roads = read_scenery<Road>(
      root, "roads",
      [](const Field& f) {
        f.only({"width", "points"});
        Road road;
        road.width = f["width"].number_in(4.0f, 60.0f);
        road.points = f["points"].points(2);
        return road;
      },
      level.problems);
  // Has to run right after the roads are read, while `problems` holds nothing but road errors;
  // after the buildings, one bad building would hide missing roads. An empty list counts as
  // missing, but a list whose roads were all wrong does not, and the level loads without roads.
  if (level.roads.empty() && level.problems.empty()) root.missing("roads");
  level.buildings = read_scenery<Block>(
      root, "buildings",
      [](const Field& f) { return read_block(f, engine::math::Vec3(0.7f, 0.65f, 0.6f), true); },
      level.problems);
  level.trees = read_scenery<Tree>(
      root, "trees",
      [](const Field& f) {
        f.only({"at", "height", "kind"});
        // Without "height" a tree is 8 high, and without "kind" it keeps the kind a new Tree
        // starts with.
        Tree tree{f["at"].point(), f.has("height") ? f["height"].number_in(2.0f, 40.0f) : 8.0f};
        if (f.has("kind")) tree.kind = tree_kind(f["kind"]);
        return tree;
      },
      level.problems);
  // Props are forgiving like the other scenery: a wrong one is left out and noted.
  level.props = read_scenery<Prop>(root, "props", read_prop, level.problems);
  // These three lists are needed by every level, so leaving one out is an error. Two waypoints is
  // the least that can work, as the rules ask for at least one "Path" marker and more waypoints
  // than that.
  level.waypoints = root["waypoints"].points(2);
  level.checkpoints = root["checkpoints"].points(1);
  level.map_points = root["map_points"].points(1);
  // A marker without "cycle" is a "Path" marker, the kind that check_level_rules() counts.
  level.path_markers = read_list<PathMarker>(root, "path_markers", 1, [](const Field& f) {
    f.only({"at", "cycle"});
    return PathMarker{f["at"].point(), f.has("cycle") && f["cycle"].boolean()};
  });

  {
    const Field finish = root["finish"];
    // The size is read by hand because read_area() would refuse the extra "tag". The turns and the
    // stage do the same for their own extra members.
    finish.only({"at", "yaw", "size", "tag"});
    const Field size = finish["size"];
    if (size.array_size() != 2)
      size.fail(fmt::format("expected [width, length], got {} numbers", size.raw().size()));
    level.finish = {finish["at"].point(), yaw_of(finish), size.at(0).positive(), size.at(1).positive()};
    // The rules compare against these exact spellings, so a change here must be made there as
    // well.
    level.finish_tag = finish.has("tag") ? finish["tag"].one_of({"Finish", "excuvator"}) : "Finish";
  }

  level.turns = read_list<TurnVolume>(root, "turns", 0, [](const Field& f) {
    f.only({"side", "at", "yaw", "size"});
    const Field size = f["size"];
    if (size.array_size() != 2)
      size.fail(fmt::format("expected [width, length], got {} numbers", size.raw().size()));
    return TurnVolume{f["side"].one_of({"Left", "Right"}),
                      Area{f["at"].point(), yaw_of(f), size.at(0).positive(), size.at(1).positive()}};
  });
  level.traffic = read_list<Traffic>(root, "traffic", 0, [](const Field& f) {
    Traffic car;
    // Read before the names are checked, because the kind decides which are allowed: "speed" on a
    // parked car or "yaw" on a moving one is reported as unknown.
    const std::string kind = f["kind"].one_of({"moving", "parked"});
    if (kind == "moving") {
      f.only({"kind", "path", "speed", "colour"});
      car.kind = Traffic::Kind::Moving;
      car.path = f["path"].points(2);
      car.speed = f["speed"].number_in(0.5f, 30.0f);
    } else {
      f.only({"kind", "at", "yaw", "colour"});
      car.kind = Traffic::Kind::Parked;
      car.pose = {f["at"].point(), yaw_of(f)};
    }
    car.colour = f.has("colour") ? f["colour"].colour() : engine::math::Vec3(0.8f, 0.8f, 0.85f);
    return car;
  });
  // Read as a strict list, so a wrong hazard rejects the level where a wrong building would be
  // left out.
  level.hazards = read_list<Block>(root, "hazards", 0, [](const Field& f) {
    return read_block(f, engine::math::Vec3(0.9f, 0.35f, 0.1f));
  });

  if (root.has("stage")) {
    const Field f = root["stage"];
    f.only({"tag", "at", "yaw", "size", "resume"});
    const Field size = f["size"];
    if (size.array_size() != 2)
      size.fail(fmt::format("expected [width, length], got {} numbers", size.raw().size()));
    level.stage = Stage{f["tag"].one_of({"woods", "trailer"}),
                        Area{f["at"].point(), yaw_of(f), size.at(0).positive(), size.at(1).positive()},
                        read_pose(f["resume"])};
  }
  if (root.has("rain_zone")) level.rain_zone = read_area(root["rain_zone"]);
  if (root.has("walker")) level.walker = read_pose(root["walker"]);
  if (root.has("excavator")) level.excavator = read_pose(root["excavator"]);
  level.tree_stops = read_list<Pose>(root, "tree_stops", 0, [](const Field& f) { return read_pose(f); });
  if (root.has("car_swap")) {
    const Field f = root["car_swap"];
    f.only({"trigger", "second_car", "arrow1", "arrow2"});
    // The arrows are plain [x, z] points, while the second car is an object that may carry a yaw.
    level.car_swap = CarSwap{read_area(f["trigger"]), read_pose(f["second_car"]), f["arrow1"].point(),
                             f["arrow2"].point()};
  }
  if (root.has("character_stop")) level.character_stop = read_pose(root["character_stop"]);

  // Comes last because the rules compare finished parts, such as the path markers with the
  // waypoints and the start with the finish.
  check_level_rules(level, root);
  return level;
}

// A storage failure is turned into a LevelError, so callers such as LevelCache::get() have one
// type to catch for both unreadable and invalid files. Messages carry the file's name without its
// directory.
Level load_level(const std::filesystem::path& file, int expected_index) {
  const std::string name = file.filename().string();
  std::string text;
  try {
    text = engine::TextFile::read(file);
  } catch (const engine::StorageError& e) {
    throw LevelError(name, "", "cannot be read (" + e.reason() + ")");
  }
  Level level = parse_level(text, name, expected_index);
  // Scenery that had to be left out is reported; the level plays without it.
  for (const LevelError& problem : level.problems) engine::Log::error(problem.what());
  return level;
}

Level load_level(int index) { return load_level(levels_dir() / level_file_name(index), index); }

}  // namespace content
