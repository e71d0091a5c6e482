// The twenty level files, the checks made when they are read, and the truck list shared with the menu.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "content/GroundGeometry.h"
#include "content/LevelData.h"
#include "content/LevelIndex.h"
#include "content/TruckCatalog.h"
#include "platform/storage/TextFile.h"
#include "tests/content/LevelsFolder.h"
#include "tests/support/Harness.h"

using content::GroundPoint;
using content::Level;
using content::LevelError;

namespace {

// Distance from the centre line of the level's main road (its first road: the route).
float off_route(const Level& level, const GroundPoint& p) {
  // front() needs at least one road; parse_level throws when the list is missing. A main road of a
  // single point gives the largest float, so the on-road checks would fail while the stay-clear
  // checks would pass.
  return content::line_distance(level.roads.front().points, p);
}

// Adds up the straight pieces of the main road on the ground plane. A line through (0,0), (10,0)
// and (10,10) gives 20; fewer than two points give 0.
float route_length(const Level& level) {
  float length = 0.0f;
  const auto& line = level.roads.front().points;
  for (std::size_t i = 1; i < line.size(); ++i)
    length += std::hypot(line[i].x - line[i - 1].x, line[i].z - line[i - 1].z);
  return length;
}

// Returns the raw text rather than a parsed level, so tests can alter one field or compare bytes.
// The folder is looked up on each call, so it follows a LevelsFolder that is alive at that moment.
std::string read_level(int index) {
  return engine::TextFile::read(content::levels_dir() / content::level_file_name(index));
}

}  // namespace

// Measures each shipped level against its own main road: things to drive through must lie within
// half the road's width of the centre line, and obstacles must stay further out than that plus
// their own radius.
TEST(LevelFiles, EveryLevelLoadsAndKeepsItsRouteClearAndInTime) {
  for (int index = 0; index < content::kLevelCount; ++index) {
    SCOPED_TRACE(content::level_file_name(index));
    Level level;
    // The level is declared outside because the macro runs the statement in a block of its own. A
    // failed load ends the whole test, so the levels after it go unchecked.
    ASSERT_NO_THROW(level = content::load_level(index));
    const float half = level.roads.front().width * 0.5f;

    // What the vehicle has to drive through lies on the road.
    std::vector<GroundPoint> on_road = {level.finish.at};
    for (const auto& p : level.checkpoints) on_road.push_back(p);
    for (const auto& m : level.path_markers) on_road.push_back(m.at);
    for (const auto& t : level.turns) on_road.push_back(t.area.at);
    for (const auto& s : level.tree_stops) on_road.push_back(s.at);
    // A stage, a car swap and a character stop are each present only in some levels, so each is
    // tested before it is dereferenced.
    if (level.stage) on_road.insert(on_road.end(), {level.stage->area.at, level.stage->resume.at});
    if (level.car_swap)
      on_road.insert(on_road.end(), {level.car_swap->trigger.at, level.car_swap->second_car.at});
    if (level.character_stop) on_road.push_back(level.character_stop->at);
    // A point exactly on the edge still counts: on a road 12 wide, 6 from the centre line passes.
    // Only the point itself is measured, not the size of the area around it.
    for (const auto& p : on_road) EXPECT_LE(off_route(level, p), half) << p.x << ", " << p.z;

    // What it must not hit stays off the road.
    auto clear = [&](const GroundPoint& p, float radius, const char* what) {
      // Strictly greater, so an obstacle that just touches the road edge fails.
      EXPECT_GT(off_route(level, p), half + radius) << what << " at " << p.x << ", " << p.z;
    };
    // Half the diagonal is the radius of a circle that holds the footprint however it is turned. A
    // 6 by 8 block gets 5, so beside a road 12 wide its centre must be more than 11 from the
    // centre line.
    for (const auto& b : level.buildings) clear(b.at, std::hypot(b.size.x, b.size.z) * 0.5f, "building");
    for (const auto& b : level.hazards) clear(b.at, std::hypot(b.size.x, b.size.z) * 0.5f, "hazard");
    for (const auto& t : level.trees) clear(t.at, 0.5f, "tree");
    for (const auto& car : level.traffic) {
      // The standing position is checked for parked cars only, while every point of a car's path
      // needs 8 units of room beyond the road edge. A car with an empty path adds no path checks.
      if (car.kind == content::Traffic::Kind::Parked) clear(car.pose.at, 2.5f, "parked car");
      for (const auto& p : car.path) clear(p, 8.0f, "traffic loop");
    }

    // Route markers far enough apart for each to be captured, and time for a steady 40 km/h with a margin.
    for (std::size_t i = 1; i < level.path_markers.size(); ++i) {
      const auto& a = level.path_markers[i - 1].at;
      const auto& b = level.path_markers[i].at;
      EXPECT_GE(std::hypot(b.x - a.x, b.z - a.z), 8.0f) << "path markers " << i - 1 << " and " << i;
    }
    // Dividing by 3.6 turns km/h into metres per second, taking one ground unit as a metre. A
    // route of 1000 needs 90 s at 40 km/h, and with the factor 1.3 the timer must be at least 117
    // s.
    EXPECT_GE(level.timer_seconds, route_length(level) / (40.0f / 3.6f) * 1.3f);
  }
}

TEST(LevelFiles, ModeTwoLevelsDifferInLengthCurvesTrafficAndTime) {
  // Sets drop duplicates, so each size below is the number of different values found among level
  // indices 10 to 19.
  std::set<int> lengths, timers, curves, traffic;
  for (int index = 10; index < 20; ++index) {
    const Level level = content::load_level(index);
    // Lengths are cut down to steps of ten before they are compared: 1234 and 1239 both become 123
    // and count once. Ten entries for ten levels therefore means that no two share a step.
    lengths.insert(static_cast<int>(route_length(level) / 10.0f));
    timers.insert(static_cast<int>(level.timer_seconds));
    curves.insert(static_cast<int>(level.turns.size()));
    traffic.insert(static_cast<int>(level.traffic.size()));
  }
  EXPECT_EQ(lengths.size(), 10u);
  // These limits leave room for repeats: eight different timers among ten levels is enough,
  // compared in whole seconds.
  EXPECT_GE(timers.size(), 8u);
  EXPECT_GE(curves.size(), 3u);
  EXPECT_GE(traffic.size(), 5u);
}

// Each case breaks one thing in a fresh copy of level 1 and expects parse_level to throw. These
// are the problems that stop a level from loading, unlike bad scenery, which is collected in
// Level::problems.
TEST(LevelFiles, ABadFileNamesTheFileTheFieldAndTheProblem) {
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> change;
    // The field must match exactly, while the message only has to occur somewhere in what(), so a
    // case may quote just part of it.
    const char* field;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"wrong type", [](auto& j) { j["timer_seconds"] = "soon"; }, "timer_seconds",
       "level01.json: timer_seconds: expected a number, got a string"},
      {"missing field", [](auto& j) { j.erase("finish"); }, "finish", "level01.json: finish: missing"},
      {"nested field", [](auto& j) { j["waypoints"][1] = nlohmann::json::array({1}); }, "waypoints[1]",
       "level01.json: waypoints[1]: expected [x, z], got 1 numbers"},
      {"misspelt field", [](auto& j) { j["finsh"] = j["finish"]; }, "finsh",
       "level01.json: finsh: unknown field"},
      {"out of range", [](auto& j) { j["timer_seconds"] = 5; }, "timer_seconds",
       "level01.json: timer_seconds: must be between 10 and 3600, is 5"},
      {"no roads at all", [](auto& j) { j.erase("roads"); }, "roads", "level01.json: roads: missing"},
      {"another level's file", [](auto& j) { j["index"] = 3; }, "index",
       "level01.json: index: is 3, but the file is the one for level index 1"},
      {"a stage the level cannot play",
       [](auto& j) {
         j["stage"] = {
             {"tag", "trailer"}, {"at", {0, 100}}, {"size", {16, 6}}, {"resume", {{"at", {0, 140}}}}};
       },
       "stage.tag",
       "level01.json: stage.tag: a \"trailer\" stage change only works in level indices 4 and 5"},
      {"more route markers than points",
       [](auto& j) {
         for (int i = 0; i < 40; ++i) j["path_markers"].push_back({{"at", {0, 5 * i}}});
       },
       "path_markers", "level01.json: path_markers: "},
      {"exactly as many route markers as points",
       [](auto& j) {
         // Tops the list up to the exact limit. Markers without a "cycle" key are counted first,
         // then one is added for each index from that count up to the number of waypoints: with 3
         // such markers and 5 waypoints, two are added. Equal counts must still be refused.
         auto& markers = j["path_markers"];
         std::size_t paths = 0;
         for (const auto& m : markers) paths += m.contains("cycle") ? 0 : 1;
         for (std::size_t i = paths; i < j["waypoints"].size(); ++i)
           markers.push_back({{"at", {0, 5 * static_cast<int>(i)}}});
       },
       "path_markers", "\"Path\" markers need at least"},
      {"no route capture at the start",
       [](auto& j) {
         auto& markers = j["path_markers"];
         // erase() returns the iterator after the removed element, so the loop steps forward
         // itself only when it keeps a marker.
         for (auto it = markers.begin(); it != markers.end();)
           it = it->contains("cycle") ? markers.erase(it) : it + 1;
       },
       "path_markers", "needs at least one \"path_cycle\" marker"},
  };
  const auto good = nlohmann::json::parse(read_level(1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto j = good;
    // The change goes into the copy, which keeps one case from leaking into the next.
    c.change(j);
    try {
      content::parse_level(j.dump(2), "level01.json", 1);
      // Records the failure without leaving the loop, so the remaining cases still run. An
      // exception of another type is not caught here and fails the test.
      ADD_FAILURE() << "accepted";
    } catch (const LevelError& e) {
      EXPECT_EQ(e.file(), "level01.json");
      EXPECT_EQ(e.field(), c.field);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }

  // Text that is not JSON at all says where it stops making sense.
  try {
    // The text breaks off on its third line, after "name" and before any value. No field can be
    // blamed, so field() is expected to be empty and the message has to give the line.
    content::parse_level("{\n  \"index\": 1,\n  \"name\": ", "level01.json", 1);
    ADD_FAILURE() << "accepted";
  } catch (const LevelError& e) {
    EXPECT_EQ(e.field(), "");
    EXPECT_NE(std::string(e.what()).find("level01.json: not valid JSON"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
  }
}

// A wrong road, building or tree leaves out only itself: the level loads with the rest of its scenery, and
// each problem names the file, the field and what is wrong.
TEST(LevelFiles, BadSceneryIsLeftOutAndNamedWhileTheLevelStillLoads) {
  const auto good = nlohmann::json::parse(read_level(1));
  auto j = good;
  // Both bad roads go after the good ones, so their indices are the original count and that count
  // plus one, whatever level 1 holds.
  j["roads"].push_back({{"width", 12}, {"points", {{0, 0}}}});
  j["roads"].push_back({{"width", 2}, {"points", {{0, 0}, {0, 50}}}});
  // Replaces the whole list, so the indices are fixed. Entries 0 and 3 load and 1 and 2 are
  // dropped, which makes the palm from entry 3 the second tree of the loaded level.
  j["trees"] = {{{"at", {10, 10}}},
                {{"at", {"ten", 10}}},
                {{"at", {12, 12}}, {"kind", "cactus"}},
                {{"at", {14, 14}}, {"kind", "palm"}}};
  j["buildings"].push_back("a house");
  const content::Level level = content::parse_level(j.dump(2), "level01.json", 1);
  const std::size_t roads = good["roads"].size();
  EXPECT_EQ(level.roads.size(), roads) << "the good roads stay";
  ASSERT_EQ(level.trees.size(), 2u);
  EXPECT_EQ(level.trees[1].kind, content::Tree::Kind::Palm);
  EXPECT_EQ(level.buildings.size(), good["buildings"].size());
  std::vector<std::string> said;
  for (const LevelError& e : level.problems) {
    EXPECT_EQ(e.file(), "level01.json");
    said.push_back(e.field() + ": " + e.problem());
  }
  // The comparison includes the order: roads, then buildings, then trees, although the trees were
  // changed before the building was added. The indices are positions in the file, not in the
  // shortened lists.
  const std::vector<std::string> expected = {
      fmt::format("roads[{}].points: needs at least 2 elements, has 1", roads),
      fmt::format("roads[{}].width: must be between 4 and 60, is 2", roads + 1),
      fmt::format("buildings[{}]: expected an object, got a string", good["buildings"].size()),
      "trees[1].at[0]: expected a number, got a string",
      "trees[2].kind: \"cactus\" is not one of \"round\", \"conifer\", \"palm\", \"bare\"",
  };
  EXPECT_EQ(said, expected);

  // A list that is not a list is left out whole.
  j = good;
  j["trees"] = 3;
  const content::Level no_trees = content::parse_level(j.dump(2), "level01.json", 1);
  EXPECT_TRUE(no_trees.trees.empty());
  ASSERT_EQ(no_trees.problems.size(), 1u);
  EXPECT_STREQ(no_trees.problems[0].what(), "level01.json: trees: expected an array, got an integer");
}

// Each wrong prop, or a building with a roof the scene cannot build, is left out on its own with the field
// and the problem; the good ones load as written.
TEST(LevelFiles, BadPropsAndRoofsAreLeftOutOneByOne) {
  struct Case {
    nlohmann::json prop;
    const char* problem;  // "" for a prop that loads
  };
  // A case's position here is its index in the file's "props" list, and the messages quote it.
  // Inserting or moving a case means renumbering the ones after it.
  const std::vector<Case> cases = {
      {{{"kind", "lamp"}, {"at", {20, 30}}, {"yaw", 90}}, ""},
      {{{"kind", "guard_rail"}, {"at", {-9, 50}}}, ""},
      {{{"kind", "bench"}, {"at", {20, 30}}},
       "props[2].kind: \"bench\" is not one of \"lamp\", \"guard_rail\", \"fence\", \"sign\", \"cone\""},
      {{{"kind", "cone"}, {"at", {"x", 30}}}, "props[3].at[0]: expected a number, got a string"},
      {{{"kind", "sign"}, {"at", {20, 30}}, {"yaw", 400}},
       "props[4].yaw: must be between -360 and 360, is 400"},
      {{{"kind", "fence"}, {"at", {20, 30}}, {"length", 3}}, "props[5].length: unknown field"},
      {{{"at", {20, 30}}}, "props[6].kind: missing"},
      {{{"kind", "cone"}, {"at", {20}}}, "props[7].at: expected [x, z], got 1 numbers"},
      {"lamp", "props[8]: expected an object, got a string"},
  };
  const auto good = nlohmann::json::parse(read_level(1));
  auto j = good;
  j["props"] = nlohmann::json::array();
  for (const Case& c : cases) j["props"].push_back(c.prop);
  j["buildings"][0]["roof"] = "gabled";
  // Only the second building gets a roof that is refused; the first gets a valid one, to show that
  // the value is read.
  j["buildings"][1]["roof"] = "dome";
  const Level level = content::parse_level(j.dump(2), "level01.json", 1);

  std::vector<std::string> said, expected;
  for (const LevelError& e : level.problems) {
    EXPECT_EQ(e.file(), "level01.json");
    said.push_back(e.field() + ": " + e.problem());
  }
  // Building problems are reported before prop problems, so this one has to come first in the
  // expected list.
  expected.push_back("buildings[1].roof: \"dome\" is not one of \"flat\", \"gabled\"");
  for (const Case& c : cases)
    if (*c.problem) expected.push_back(c.problem);
  EXPECT_EQ(said, expected);

  ASSERT_EQ(level.props.size(), 2u);
  EXPECT_EQ(level.props[0].kind, content::Prop::Kind::Lamp);
  EXPECT_FLOAT_EQ(level.props[0].yaw, 90.0f);
  EXPECT_EQ(level.props[1].kind, content::Prop::Kind::GuardRail);
  // With the second building dropped, the file's third one moves up to index 1, which is why the
  // roof expected there is Auto and not the refused "dome".
  EXPECT_EQ(level.buildings.size(), good["buildings"].size() - 1);
  EXPECT_EQ(level.buildings[0].roof, content::Block::Roof::Gabled);
  EXPECT_EQ(level.buildings[1].roof, content::Block::Roof::Auto);
}

TEST(LevelFiles, TheLevelsFolderCanBeMovedAndAMissingFileIsNamed) {
  const auto dir = engine::testing::make_scratch_dir("levels");
  // The copy has to be made before the folder is moved, since read_level() would otherwise look
  // for the file in the still empty scratch folder.
  engine::TextFile::write(dir / "level01.json", read_level(1));
  {
    // The block limits the override: the destructor clears HR_LEVELS_DIR at the closing brace, and
    // the check after it then sees the default folder. An earlier value of the variable is not
    // restored.
    const content_testing::LevelsFolder moved(dir);
    EXPECT_EQ(content::levels_dir(), dir);
    EXPECT_EQ(content::load_level(1).index, 1);
    try {
      // Only level01.json was copied, so index 7 has no file in the moved folder.
      content::load_level(7);
      ADD_FAILURE() << "a missing file loaded";
    } catch (const LevelError& e) {
      EXPECT_EQ(e.file(), "level07.json");
      EXPECT_NE(std::string(e.what()).find("cannot be read"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(content::levels_dir(), std::filesystem::path(HR_DEFAULT_LEVELS_DIR));
  std::filesystem::remove_all(dir);
}

TEST(TruckCatalog, TheFirstTruckIsFreeAndEveryTruckHasItsOwnNameAndPaints) {
  // Prices start at 0 and must rise strictly with the index, so no two trucks cost the same. The
  // set of names is as large as the catalog only when no name repeats.
  const auto trucks = content::truck_catalog();
  ASSERT_GE(trucks.size(), 3u);
  EXPECT_EQ(trucks[0].price, 0);
  std::set<std::string> names;
  for (std::size_t i = 0; i < trucks.size(); ++i) {
    names.insert(trucks[i].name);
    EXPECT_GE(trucks[i].paints.size(), 3u) << trucks[i].name;
    if (i > 0) {
      EXPECT_GT(trucks[i].price, trucks[i - 1].price) << trucks[i].name;
    }
  }
  EXPECT_EQ(names.size(), trucks.size());
}

// Found by fuzzing: the library refuses a number beyond a double's range with its own exception.
TEST(LevelFiles, ANumberTooLargeForTheFileIsALevelError) {
  try {
    // 1e400 is valid JSON syntax, but a double ends near 1.8e308. An exception of any type other
    // than LevelError would pass this handler and fail the test.
    content::parse_level(R"({"index":0,"name":1e400})", "level00.json", 0);
    FAIL() << "accepted";
  } catch (const content::LevelError& e) {
    EXPECT_NE(std::string(e.what()).find("level00.json"), std::string::npos) << e.what();
  }
}

// The index a load takes the levels it does not play from is the one the level tool writes from the files
// as they are. When a level file changes, `haulroute-levels index` writes it anew.
TEST(LevelFiles, TheIndexIsTheOneTheLevelToolWritesFromTheFiles) {
  // The two lists run in parallel: entry i holds the parsed level and the exact text it came from,
  // and LevelIndex::write takes both.
  std::vector<Level> levels;
  std::vector<std::string> files;
  for (int index = 0; index < content::kLevelCount; ++index) {
    files.push_back(read_level(index));
    levels.push_back(content::parse_level(files.back(), content::level_file_name(index), index));
  }
  const std::string index = engine::TextFile::read(content::levels_dir() / content::LevelIndex::kFileName);
  EXPECT_EQ(index, content::LevelIndex::write(levels, files))
      << "the level files changed since the index was written: run haulroute-levels index";

  // What it keeps of each level reads back as written, and only for the bytes it was taken from.
  const auto read = content::LevelIndex::parse(index);
  ASSERT_TRUE(read);
  for (int i = 0; i < content::kLevelCount; ++i) {
    SCOPED_TRACE(content::level_file_name(i));
    // find() is given the file's text as well as its index and returns null when that text is not
    // the one the entry was made from.
    const Level* kept = read->find(i, files[static_cast<std::size_t>(i)]);
    ASSERT_NE(kept, nullptr);
    const Level& full = levels[static_cast<std::size_t>(i)];
    EXPECT_EQ(kept->waypoints.size(), full.waypoints.size());
    // Writing each level as an index of one compares just what the index keeps, so fields it
    // leaves out cannot cause a difference.
    EXPECT_EQ(content::LevelIndex::write({*kept}, {files[static_cast<std::size_t>(i)]}),
              content::LevelIndex::write({full}, {files[static_cast<std::size_t>(i)]}));
    // One added space leaves the JSON meaning the same, yet the entry must be refused, because the
    // match is on the bytes.
    EXPECT_EQ(read->find(i, files[static_cast<std::size_t>(i)] + " "), nullptr);
  }
  // An index in another format and one that is cut short both give an empty result instead of an
  // exception.
  EXPECT_FALSE(content::LevelIndex::parse("{\"format\": 1, \"levels\": []}")) << "the earlier digest";
  EXPECT_FALSE(content::LevelIndex::parse("[1, 2"));
}
