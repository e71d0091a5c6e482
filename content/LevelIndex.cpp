#include "content/LevelIndex.h"

#include <charconv>
#include <cstring>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace content {

namespace {

using nlohmann::json;

// 2: the digest taken a word at a time.
constexpr int kFormat = 2;

// A float as the shortest decimal that reads back as the same float: "91.8" rather than the
// "91.80000305175781" of its double, so the index is shorter and quicker to read.
json number_json(float value) {
  const std::string text = fmt::format("{}", value);
  double shortest = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), shortest);
  if (error != std::errc() || end != text.data() + text.size() || static_cast<float>(shortest) != value)
    return value;  // not finite, or a float the short form would not give back
  return shortest;
}

json point_json(const GroundPoint& p) { return json::array({number_json(p.x), number_json(p.z)}); }
json points_json(const std::vector<GroundPoint>& points) {
  json out = json::array();
  for (const GroundPoint& p : points) out.push_back(point_json(p));
  return out;
}
json pose_json(const Pose& p) { return {{"at", point_json(p.at)}, {"yaw", number_json(p.yaw)}}; }
json area_json(const Area& a) {
  return {{"at", point_json(a.at)},
          {"yaw", number_json(a.yaw)},
          {"width", number_json(a.width)},
          {"length", number_json(a.length)}};
}

// The readers throw on anything out of shape (nlohmann's own type errors included); parse() turns that into
// "no index".
GroundPoint read_point(const json& j) {
  if (!j.is_array() || j.size() != 2) throw std::invalid_argument("a point is two numbers");
  return {j.at(0).get<float>(), j.at(1).get<float>()};
}
std::vector<GroundPoint> read_points(const json& j) {
  std::vector<GroundPoint> out;
  for (const json& p : j.get_ref<const json::array_t&>()) out.push_back(read_point(p));
  return out;
}
Pose read_pose(const json& j) { return {read_point(j.at("at")), j.at("yaw").get<float>()}; }
Area read_area(const json& j) {
  return {read_point(j.at("at")), j.at("yaw").get<float>(), j.at("width").get<float>(),
          j.at("length").get<float>()};
}

std::uint64_t read_digest(const json& j) {
  const std::string& text = j.get_ref<const std::string&>();
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size() || text.size() != 16)
    throw std::invalid_argument("a digest is sixteen hex digits");
  return value;
}

}  // namespace

std::uint64_t LevelIndex::digest(std::string_view bytes) {
  // FNV-1a's start and prime over little-endian words (on a big-endian machine the digests differ and every
  // level is parsed from its file, as with no index), with a shift folding the high bits back down, then the
  // length and a final mix. A byte at a time would make a first load wait on 150 kB of multiplications.
  constexpr std::uint64_t kPrime = 0x100000001b3ULL;
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  std::size_t i = 0;
  for (; bytes.size() - i >= 8; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, sizeof word);
    hash = (hash ^ word) * kPrime;
    hash ^= hash >> 29;
  }
  for (; i < bytes.size(); ++i) {
    hash ^= static_cast<unsigned char>(bytes[i]);
    hash *= kPrime;
  }
  hash ^= static_cast<std::uint64_t>(bytes.size());
  hash *= 0xff51afd7ed558ccdULL;
  return hash ^ (hash >> 33);
}

std::string LevelIndex::write(const std::vector<Level>& levels, const std::vector<std::string>& files) {
  if (levels.size() != files.size()) throw std::invalid_argument("one file's bytes for each level");
  json list = json::array();
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const Level& l = levels[i];
    json entry = {{"index", l.index},
                  {"file_digest", fmt::format("{:016x}", digest(files[i]))},
                  {"points", l.points},
                  {"start", pose_json(l.start)},
                  {"finish", area_json(l.finish)},
                  {"checkpoints", points_json(l.checkpoints)},
                  {"waypoints", points_json(l.waypoints)},
                  {"map_points", points_json(l.map_points)}};
    if (l.stage)
      entry["stage"] = {
          {"tag", l.stage->tag}, {"area", area_json(l.stage->area)}, {"resume", pose_json(l.stage->resume)}};
    if (l.walker) entry["walker"] = pose_json(*l.walker);
    if (l.excavator) entry["excavator"] = pose_json(*l.excavator);
    if (l.car_swap)
      entry["car_swap"] = {{"trigger", area_json(l.car_swap->trigger)},
                           {"second_car", pose_json(l.car_swap->second_car)},
                           {"arrow1", point_json(l.car_swap->arrow1)},
                           {"arrow2", point_json(l.car_swap->arrow2)}};
    list.push_back(std::move(entry));
  }
  // One level a line, so that a changed level shows as one changed line.
  std::string text =
      fmt::format("{{\"format\": {}, \"about\": {},\n\"levels\": [\n", kFormat,
                  json("Written by the level tool from the level files beside it; do not edit.").dump());
  for (std::size_t i = 0; i < list.size(); ++i) text += list[i].dump() + (i + 1 < list.size() ? ",\n" : "\n");
  return text + "]}\n";
}

std::optional<LevelIndex> LevelIndex::parse(std::string_view text) {
  try {
    const json doc = json::parse(text);
    if (doc.at("format").get<int>() != kFormat) return std::nullopt;
    LevelIndex index;
    index.entries_.resize(kLevelCount);
    for (const json& j : doc.at("levels").get_ref<const json::array_t&>()) {
      Entry e;
      Level& l = e.summary;
      l.index = j.at("index").get<int>();
      if (l.index < 0 || l.index >= kLevelCount) return std::nullopt;
      e.digest = read_digest(j.at("file_digest"));
      l.points = j.at("points").get<std::int32_t>();
      l.start = read_pose(j.at("start"));
      l.finish = read_area(j.at("finish"));
      l.checkpoints = read_points(j.at("checkpoints"));
      l.waypoints = read_points(j.at("waypoints"));
      l.map_points = read_points(j.at("map_points"));
      if (j.contains("stage")) {
        const json& s = j.at("stage");
        l.stage = Stage{s.at("tag").get<std::string>(), read_area(s.at("area")), read_pose(s.at("resume"))};
      }
      if (j.contains("walker")) l.walker = read_pose(j.at("walker"));
      if (j.contains("excavator")) l.excavator = read_pose(j.at("excavator"));
      if (j.contains("car_swap")) {
        const json& c = j.at("car_swap");
        l.car_swap = CarSwap{read_area(c.at("trigger")), read_pose(c.at("second_car")),
                             read_point(c.at("arrow1")), read_point(c.at("arrow2"))};
      }
      index.entries_[static_cast<std::size_t>(l.index)] = std::move(e);
    }
    return index;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

const Level* LevelIndex::find(int index, std::string_view file_bytes) const {
  if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return nullptr;
  const auto& entry = entries_[static_cast<std::size_t>(index)];
  return entry && entry->digest == digest(file_bytes) ? &entry->summary : nullptr;
}

}  // namespace content
