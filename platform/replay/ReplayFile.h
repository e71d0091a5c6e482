#pragma once
// A replay: how a run started and everything the player did in it, frame by frame, with a digest of the
// game's state every kDigestEvery frames, so that playing the inputs back on another machine can show that
// it reached the same states.
//
// On disk it is JSON lines: the header first, then one line per frame that had input (or a delta other than
// the fixed step), one per digest, and an end line with the number of frames the run had. A file without
// its end line was cut off and is refused.
//
//   {"replay":1,"build":"...","seed":7,"fps":50,"window":[1280,720],"screen":[1920,1080],"mode":"headless",
//    "quality":null,"sdk":{...},"files":{"prefs.json":"...","ShopData.json":null,"ads_consent.json":null}}
//   {"f":12,"e":[["k","w",true],["mp",640.5,300]]}        input fed before frame 12 ran
//   {"f":13,"dt":0.0166}                                  frame 13 ran with its own delta
//   {"f":50,"d":{"h":"...","n":412,"c":[[7,"9ac4e1f0"]]}}  the state after frame 50
//   {"end":2750}
//
// A "car" or "walk" event whose address is "" goes to the object of that kind's previous event.
//
// A long run's lines are packed with deflate (ReplayCompression) when that saves at least a quarter.
//
// Numbers are written as 32-bit floats in their shortest exact form, so a value read back is the value
// recorded, bit for bit.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// JSON whose numbers are 32-bit floats (and 64-bit integers): the game's own number type round-trips.
using ReplayJson =
    nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// A replay that cannot be used; what() names what is wrong with it.
class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ReplayHeader {
  int format = 0;
  std::string build;                        // the build that recorded it: only that build replays it
  std::uint32_t seed = 0;                   // the random source's seed
  int fps = 0;                              // frames per second of the fixed step
  int window_width = 0, window_height = 0;  // the window or offscreen picture asked for
  int screen_width = 0, screen_height = 0;  // the input state's screen when the run started
  std::string mode;                         // "window", "headless" or "offscreen"
  std::optional<std::string> quality;       // the renderer's quality level, when one was chosen
  ReplayJson sdk = ReplayJson::object();    // the simulated SDKs' and platform's settings at the start
  // The data folder's durable files as the run found them; no value: the file was not there.
  std::map<std::string, std::optional<std::string>> files;
};

// What the player did before one frame ran: InputState feeds, app pauses, console commands and the
// autopilot's actions, each an array whose first element names its kind (see ReplayEvents.h).
struct ReplayFrame {
  std::int64_t frame = 0;
  std::optional<float> delta;  // the frame's real delta when it was not the fixed step
  std::vector<ReplayJson> events;
};

struct ObjectDigest {
  std::uint32_t ordinal = 0;  // the object's place among the engine's objects, oldest first
  std::uint32_t hash = 0;

  friend bool operator==(const ObjectDigest&, const ObjectDigest&) = default;
};

// The game's state after a frame: one hash over everything, its parts, and the objects whose own state
// changed or appeared since the previous digest (to name the first object that differs when a replay goes
// astray).
struct StateDigestRecord {
  std::int64_t frame = 0;
  std::uint64_t hash = 0;
  std::uint32_t objects = 0, store = 0, random = 0;
  std::uint32_t object_count = 0;
  std::vector<ObjectDigest> changed;
};

class ReplayFile {
 public:
  static constexpr int kFormatVersion = 1;
  static constexpr int kDigestEvery = 50;
  // Far above a long session's size (about 1 MB per ten minutes): bigger is not a replay.
  static constexpr std::size_t kMaxBytes = 64u * 1024u * 1024u;
  static constexpr std::int64_t kMaxFrames = 1000LL * 1000 * 1000;

  ReplayHeader header;
  std::vector<ReplayFrame> frames;         // in frame order
  std::vector<StateDigestRecord> digests;  // in frame order
  std::int64_t end_frame = 0;              // frames the run had

  // Reads a replay, refusing one that is damaged, cut off, too big, of a newer format or from a build other
  // than `expected_build` (ReplayError naming what is wrong).
  static ReplayFile parse(std::string_view bytes, std::string_view expected_build);
  // Reads a replay file: the same checks, and one that cannot be read or is too big before it is read.
  static ReplayFile load(const std::string& path, std::string_view expected_build);

  // The JSON lines.
  std::string format() const;
  // What a replay file holds: the JSON lines, or above kPackAbove bytes their packed form when that pays
  // (see ReplayCompression). parse() reads both.
  std::string file_bytes() const;
  static constexpr std::size_t kPackAbove = 64 * 1024;
};

// The events of one kind name and the types of their arguments: 's' text, 'b' true/false, 'i' a whole
// number, 'n' a number. Unknown kinds are refused by the reader.
struct ReplayEventKind {
  std::string_view name;
  std::string_view arguments;
};
const std::vector<ReplayEventKind>& replay_event_kinds();

std::string hex32(std::uint32_t value);
std::string hex64(std::uint64_t value);

}  // namespace engine
