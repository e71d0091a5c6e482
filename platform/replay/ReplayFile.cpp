/*
 * Reads and writes replays as lines of JSON and checks what it reads before a caller sees it.
 * load() hands a file's bytes to parse(), which unpacks them when needed, takes the first line as
 * the header and sorts the others into frames, digests and the end line. The reading helpers throw
 * through fail() with the line number, so a replay comes back whole or not at all. format() writes
 * the same lines and file_bytes() packs them when they are long; both rely on frames and digests
 * being in frame order already.
 */
#include "platform/replay/ReplayFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "platform/replay/ReplayCompression.h"

namespace engine {

namespace {

constexpr int kMaxSide = 16384;
constexpr std::size_t kMaxEventsPerFrame = 100000;
constexpr std::size_t kMaxChangedObjects = 1u << 20;

[[noreturn]] void fail(std::size_t line, const std::string& what) {
  throw ReplayError(fmt::format("line {}: {}", line, what));
}

// The object's member, or a refusal naming it.
const ReplayJson& member(const ReplayJson& object, const char* key, std::size_t line) {
  const auto it = object.find(key);
  if (it == object.end()) fail(line, fmt::format("\"{}\" is missing", key));
  return *it;
}

// Reads an integer from min to max, both included. A number written as 7.0 is stored as a float
// and refused. max must not be negative, because it is also compared as unsigned.
std::int64_t whole(const ReplayJson& value, const char* what, std::int64_t min, std::int64_t max,
                   std::size_t line) {
  if (!value.is_number_integer()) fail(line, fmt::format("{} is not a whole number", what));
  std::int64_t out = 0;
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    // Tested before the cast: a value above the signed range would turn negative there and be
    // judged as another number.
    if (u > static_cast<std::uint64_t>(max)) fail(line, fmt::format("{} is out of range", what));
    out = static_cast<std::int64_t>(u);
  } else {
    out = value.get<std::int64_t>();
  }
  if (out < min || out > max) fail(line, fmt::format("{} is out of range ({} to {})", what, min, max));
  return out;
}

// The length is fixed, so a shortened hash is refused instead of being read as a smaller number:
// with 8 digits "0000002a" gives 42 and "2a" is an error. More than 16 digits would not fit the
// result.
std::uint64_t read_hex(const ReplayJson& value, const char* what, int digits, std::size_t line) {
  if (!value.is_string()) fail(line, fmt::format("{} is not text", what));
  const auto& text = value.get_ref<const std::string&>();
  std::uint64_t out = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
  // from_chars stops quietly at the first character that is not a digit, so "12g45678" would pass
  // as 0x12 if end were not compared.
  if (text.size() != static_cast<std::size_t>(digits) || error != std::errc() ||
      end != text.data() + text.size())
    fail(line, fmt::format("{} is not {} hexadecimal digits", what, digits));
  return out;
}

// Once this returns, both sides are whole numbers from 1 to 16384, so read_header() can take them
// as int without another test.
void check_size(const ReplayJson& pair, const char* what, std::size_t line) {
  if (!pair.is_array() || pair.size() != 2) fail(line, fmt::format("\"{}\" is not [width, height]", what));
  whole(pair[0], what, 1, kMaxSide, line);
  whole(pair[1], what, 1, kMaxSide, line);
}

// A starting file's bytes: as text when they are UTF-8 (the usual case: JSON files), otherwise as
// {"hex":"..."} so that a damaged file is replayed exactly as damaged as it was.
ReplayJson starting_bytes(const std::string& bytes) {
  // dump() throws on text that is not UTF-8 and is called only for that; its output is dropped. A
  // file of the single byte 255 becomes {"hex":"ff"}.
  try {
    (void)ReplayJson(bytes).dump();
    return bytes;
  } catch (const ReplayJson::exception&) {
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const unsigned char c : bytes) hex += fmt::format("{:02x}", c);
    return {{"hex", hex}};
  }
}

// The reverse of starting_bytes(). No value means that the file was absent, which is not the same
// as an empty string: a file that was there with nothing in it.
std::optional<std::string> read_file_bytes(const ReplayJson& value, const std::string& name,
                                           std::size_t line) {
  if (value.is_null()) return std::nullopt;
  if (value.is_string()) return value.get<std::string>();
  if (value.is_object() && value.size() == 1 && value.contains("hex") && value["hex"].is_string()) {
    const auto& hex = value["hex"].get_ref<const std::string&>();
    // Two digits make one byte: "4869" gives the two bytes "Hi".
    if (hex.size() % 2 != 0)
      fail(line, fmt::format("the starting bytes of {} are an odd number of digits", name));
    std::string bytes(hex.size() / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      unsigned value_byte = 0;
      const char* from = hex.data() + 2 * i;
      const auto [end, error] = std::from_chars(from, from + 2, value_byte, 16);
      // Both digits must be used up: in "4g" from_chars accepts the 4 and stops without an error.
      if (error != std::errc() || end != from + 2)
        fail(line, fmt::format("the starting bytes of {} are not hexadecimal", name));
      bytes[i] = static_cast<char>(value_byte);
    }
    return bytes;
  }
  fail(line, fmt::format("the starting bytes of {} are not text, {{\"hex\":...}} or null", name));
}

ReplayHeader read_header(const ReplayJson& j, std::string_view expected_build) {
  constexpr std::size_t kLine = 1;
  if (!j.is_object() || !j.contains("replay")) fail(kLine, "this is not a replay (no header)");
  ReplayHeader h;
  h.format = static_cast<int>(whole(j["replay"], "the format version", 1, 1000000, kLine));
  if (h.format > ReplayFile::kFormatVersion)
    fail(kLine, fmt::format("format version {} is newer than this build reads ({})", h.format,
                            ReplayFile::kFormatVersion));
  const ReplayJson& build = member(j, "build", kLine);
  if (!build.is_string()) fail(kLine, "\"build\" is not text");
  h.build = build.get<std::string>();
  if (h.build != expected_build)
    fail(kLine, fmt::format("recorded by build {}, this is build {}; only the same build replays it", h.build,
                            expected_build));
  h.seed = static_cast<std::uint32_t>(whole(member(j, "seed", kLine), "\"seed\"", 0, 4294967295LL, kLine));
  h.fps = static_cast<int>(whole(member(j, "fps", kLine), "\"fps\"", 1, 1000, kLine));
  const ReplayJson& window = member(j, "window", kLine);
  check_size(window, "window", kLine);
  h.window_width = window[0].get<int>();
  h.window_height = window[1].get<int>();
  const ReplayJson& screen = member(j, "screen", kLine);
  check_size(screen, "screen", kLine);
  h.screen_width = screen[0].get<int>();
  h.screen_height = screen[1].get<int>();
  const ReplayJson& mode = member(j, "mode", kLine);
  if (!mode.is_string() || (mode != "window" && mode != "headless" && mode != "offscreen"))
    fail(kLine, "\"mode\" is not window, headless or offscreen");
  h.mode = mode.get<std::string>();
  const ReplayJson& quality = member(j, "quality", kLine);
  if (!quality.is_null() && !quality.is_string()) fail(kLine, "\"quality\" is not text or null");
  // With null the field stays without a value, and format() writes null again.
  if (quality.is_string()) h.quality = quality.get<std::string>();
  const ReplayJson& sdk = member(j, "sdk", kLine);
  if (!sdk.is_object()) fail(kLine, "\"sdk\" is not an object");
  h.sdk = sdk;
  const ReplayJson& files = member(j, "files", kLine);
  if (!files.is_object()) fail(kLine, "\"files\" is not an object");
  for (const auto& [name, bytes] : files.items()) {
    // A separator or a dot entry would lead away from the folder the files belong to.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
      fail(kLine, fmt::format("\"files\" names {:?}, which is not a plain file name", name));
    h.files[name] = read_file_bytes(bytes, name, kLine);
  }
  return h;
}

// Holds an event against its row in replay_event_kinds(): ["mp",640.5,300] has three elements, one
// for the kind and two for "nn". ReplayPlayer::feed() reads most arguments without testing them
// again and relies on this check.
void check_event(const ReplayJson& event, std::size_t line) {
  if (!event.is_array() || event.empty() || !event[0].is_string()) fail(line, "an event is not [kind, ...]");
  const auto& name = event[0].get_ref<const std::string&>();
  const auto& kinds = replay_event_kinds();
  const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.name == name; });
  if (kind == kinds.end()) fail(line, fmt::format("unknown event kind {:?}", name));
  if (event.size() != kind->arguments.size() + 1)
    fail(line, fmt::format("event {:?} takes {} arguments, not {}", name, kind->arguments.size(),
                           event.size() - 1));
  for (std::size_t i = 0; i < kind->arguments.size(); ++i) {
    const ReplayJson& a = event[i + 1];
    bool fits = false;
    switch (kind->arguments[i]) {
      case 's':
        fits = a.is_string();
        break;
      case 'b':
        fits = a.is_boolean();
        break;
      case 'i':
        // The limits are 16384 * 64 = 1048576 either way. The last test is for unsigned values too
        // big for std::int64_t, which the signed reads see as negative: 2^64 - 5 would pass them
        // as -5.
        fits =
            a.is_number_integer() && a.get<std::int64_t>() >= -kMaxSide * 64 &&
            a.get<std::int64_t>() <= kMaxSide * 64 &&
            !(a.is_number_unsigned() && a.get<std::uint64_t>() > static_cast<std::uint64_t>(kMaxSide) * 64);
        break;
      case 'n':
        // Whole numbers fit here as well, so 300 is as good as 300.5.
        fits = a.is_number() && std::isfinite(a.get<float>());
        break;
      // A letter without a case leaves fits false, so the event is refused.
      default:
        break;
    }
    if (!fits)
      fail(line, fmt::format("argument {} of event {:?} is of the wrong kind or out of range", i + 1, name));
  }
}

// The caller has already checked the frame. The widths, 16 digits for the whole hash and 8 for the
// others, are what hex64() and hex32() write.
StateDigestRecord read_digest(const ReplayJson& d, std::int64_t frame, std::size_t line) {
  if (!d.is_object()) fail(line, "the digest is not an object");
  StateDigestRecord r;
  r.frame = frame;
  r.hash = read_hex(member(d, "h", line), "the digest's hash", 16, line);
  r.objects = static_cast<std::uint32_t>(read_hex(member(d, "o", line), "the objects' hash", 8, line));
  r.store = static_cast<std::uint32_t>(read_hex(member(d, "s", line), "the store's hash", 8, line));
  r.random = static_cast<std::uint32_t>(read_hex(member(d, "r", line), "the random source's hash", 8, line));
  r.object_count =
      static_cast<std::uint32_t>(whole(member(d, "n", line), "the object count", 0, 4294967295LL, line));
  const ReplayJson& changed = member(d, "c", line);
  // The length is limited before the reserve below, which asks for memory for the whole list at
  // once.
  if (!changed.is_array() || changed.size() > kMaxChangedObjects)
    fail(line, "the changed objects are not a list");
  r.changed.reserve(changed.size());
  for (const ReplayJson& c : changed) {
    if (!c.is_array() || c.size() != 2) fail(line, "a changed object is not [ordinal, hash]");
    ObjectDigest o;
    o.ordinal = static_cast<std::uint32_t>(whole(c[0], "an object's ordinal", 0, 4294967295LL, line));
    o.hash = static_cast<std::uint32_t>(read_hex(c[1], "an object's hash", 8, line));
    r.changed.push_back(o);
  }
  return r;
}

}  // namespace

// The reader's table of kinds: check_event() refuses a kind that has no row here, and each letter
// of the second text stands for one argument. A new kind also needs a branch in
// ReplayPlayer::feed() or a handler that accepts it. The table is built on the first call and then
// kept, so the reference stays valid between calls.
const std::vector<ReplayEventKind>& replay_event_kinds() {
  static const std::vector<ReplayEventKind> kinds = {
      // the input state as the window, the console's pointer and tests feed it
      {"k", "sb"},     // a key down or up
      {"mp", "nn"},    // the mouse at a screen position
      {"mm", "nn"},    // relative mouse motion
      {"mb", "ib"},    // a mouse button down or up
      {"tb", "inn"},   // a finger begins
      {"tm", "inn"},   // a finger moves
      {"te", "inn"},   // a finger ends at a position
      {"tx", "i"},     // a finger ends where it was
      {"ss", "ii"},    // the screen's size
      {"mob", "b"},    // a phone or a desktop
      {"ui", "nn"},    // the window the canvases are shown in, in pixels
      {"gp", "nnnn"},  // a gamepad's stick (x, y) and triggers (left, right)
      {"tl", "n"},     // the device's tilt as steering
      // the app
      {"pause", "b"},  // to the background (true) or back
      // actions that do not pass through the input state
      {"cmd", "s"},       // a console command that acts as the player
      {"tap", "s"},       // a button tapped (its object path)
      {"press", "nn"},    // a press on the UI at a canvas point
      {"drag", "nn"},     // the pressed pointer moved on the UI
      {"release", "nn"},  // a release on the UI at a canvas point
      {"car", "snnn"},    // a vehicle (its address), its throttle, steering and brake
      {"walk", "snn"},    // a walking character (its address), its move and turn
      {"adclose", ""},    // the full-screen ad closed
  };
  return kinds;
}

// Padded with zeros to the full width that read_hex() demands: 42 becomes "0000002a".
std::string hex32(std::uint32_t value) { return fmt::format("{:08x}", value); }
std::string hex64(std::uint64_t value) { return fmt::format("{:016x}", value); }

// After the header, lines are told apart by their keys: "end" is looked for first, then "d", and
// what is left is input. Input lines and digests must each rise strictly by frame, but they are
// checked apart, so one frame may have both.
ReplayFile ReplayFile::parse(std::string_view bytes, std::string_view expected_build) {
  if (bytes.size() > kMaxBytes)
    throw ReplayError(
        fmt::format("the replay is {} bytes, more than the {} a replay may have", bytes.size(), kMaxBytes));
  if (ReplayCompression::packed(bytes)) {
    const std::string text = ReplayCompression::unpack(bytes, kMaxBytes);
    // This keeps the recursion to one level. The inner call reads from the local text, and the
    // result it returns holds its own copies.
    if (ReplayCompression::packed(text)) throw ReplayError("the packed replay holds another packed replay");
    return parse(text, expected_build);
  }
  ReplayFile out;
  std::size_t line_number = 0;
  std::size_t start = 0;
  bool ended = false;
  std::int64_t last_input = 0, last_digest = 0;
  while (start < bytes.size()) {
    std::size_t stop = bytes.find('\n', start);
    const bool last_line = stop == std::string_view::npos;
    if (last_line) stop = bytes.size();
    const std::string_view text = bytes.substr(start, stop - start);
    // Without a final newline stop is the size, so start goes one past it and the loop ends just
    // the same.
    start = stop + 1;
    ++line_number;
    if (text.empty()) {
      // Blank lines after the header are skipped but still counted, so the messages name the
      // line's real place in the text.
      if (line_number == 1) fail(1, "this is not a replay (no header)");
      continue;
    }
    if (ended) fail(line_number, "there is more after the end line");
    // Bad JSON comes back as a discarded value instead of an exception, so the message can depend
    // on the newline: a broken line without one was cut off in the middle, a broken line with one
    // was damaged.
    ReplayJson j = ReplayJson::parse(text, nullptr, false);
    if (j.is_discarded()) {
      if (last_line) fail(line_number, "the last line is cut off: the replay is truncated");
      fail(line_number, "not JSON: the replay is damaged");
    }
    if (line_number == 1) {
      out.header = read_header(j, expected_build);
      continue;
    }
    if (!j.is_object()) fail(line_number, "not an object");
    if (j.contains("end")) {
      // With the end at 100, input for frame 101 passes (101 - 1 = 100) and input for 102 does
      // not, while the last digest must be at 100 or before.
      out.end_frame = whole(j["end"], "the end frame", 0, kMaxFrames, line_number);
      // Inputs after the last frame (a last console command) are kept for the frame that never ran.
      if (out.end_frame < std::max(last_input - 1, last_digest))
        fail(line_number, "the end frame comes before frames recorded");
      ended = true;
      continue;
    }
    // Frames count from 1, so last_input and last_digest, which start at 0, let the first line of
    // either sort through.
    const std::int64_t frame = whole(member(j, "f", line_number), "the frame", 1, kMaxFrames, line_number);
    if (j.contains("d")) {
      if (frame <= last_digest) fail(line_number, "the digests are out of order");
      if (frame % kDigestEvery != 0)
        fail(line_number, fmt::format("a digest at frame {}, not a multiple of {}", frame, kDigestEvery));
      out.digests.push_back(read_digest(j["d"], frame, line_number));
      last_digest = frame;
      continue;
    }
    if (frame <= last_input) fail(line_number, "the frames are out of order");
    ReplayFrame f;
    f.frame = frame;
    if (j.contains("dt")) {
      const ReplayJson& dt = j["dt"];
      // Written as a negated comparison so that a NaN would be refused too. Both 0 and 3600 are
      // accepted.
      if (!dt.is_number() || !(dt.get<float>() >= 0.0f) || dt.get<float>() > 3600.0f)
        fail(line_number, "the frame's delta is not a number of seconds");
      f.delta = dt.get<float>();
    }
    if (j.contains("e")) {
      const ReplayJson& events = j["e"];
      if (!events.is_array() || events.size() > kMaxEventsPerFrame) fail(line_number, "\"e\" is not a list");
      for (const ReplayJson& e : events) check_event(e, line_number);
      f.events.assign(events.begin(), events.end());
    }
    out.frames.push_back(std::move(f));
    last_input = frame;
  }
  if (line_number == 0) fail(1, "the replay is empty");
  // Catches a file cut exactly between two lines, where each line left is valid JSON.
  if (!ended) throw ReplayError("the replay has no end line: it is truncated");
  // The header and frames are checked; the ordering was checked as they were read.
  return out;
}

ReplayFile ReplayFile::load(const std::string& path, std::string_view expected_build) {
  std::error_code error;
  // The error set here is not looked at: for a missing path this is false, and file_size() below
  // sets error anew.
  if (std::filesystem::is_directory(path, error)) throw ReplayError(fmt::format("{} is a folder", path));
  // Measured first so that an oversized file is refused without being read into memory. parse()
  // tests the size again, as it can also be called with bytes that did not come from load().
  const auto size = std::filesystem::file_size(path, error);
  if (error) throw ReplayError(fmt::format("cannot read {}: {}", path, error.message()));
  if (size > kMaxBytes)
    throw ReplayError(
        fmt::format("{} is {} bytes, more than the {} a replay may have", path, size, kMaxBytes));
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ReplayError(fmt::format("cannot read {}: {}", path, std::strerror(errno)));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw ReplayError(fmt::format("reading {} failed", path));
  try {
    return parse(bytes.str(), expected_build);
  } catch (const ReplayError& e) {
    throw ReplayError(fmt::format("{}: {}", path, e.what()));
  }
}

std::string ReplayFile::file_bytes() const {
  std::string text = format();
  // Short texts stay readable lines, without a try at packing. From 65536 bytes on packing is
  // tried, and the plain text is still returned when pack() gives nothing.
  if (text.size() < kPackAbove) return text;
  if (auto packed = ReplayCompression::pack(text)) return std::move(*packed);
  return text;
}

std::string ReplayFile::format() const {
  std::string out;
  // A header whose format was left at its default of 0 is written with the current version; one
  // that was read from a replay keeps its own.
  ReplayJson h = {{"replay", header.format == 0 ? kFormatVersion : header.format},
                  {"build", header.build},
                  {"seed", header.seed},
                  {"fps", header.fps},
                  {"window", {header.window_width, header.window_height}},
                  {"screen", {header.screen_width, header.screen_height}},
                  {"mode", header.mode},
                  {"quality", header.quality ? ReplayJson(*header.quality) : ReplayJson(nullptr)},
                  {"sdk", header.sdk},
                  {"files", ReplayJson::object()}};
  for (const auto& [name, bytes] : header.files)
    h["files"][name] = bytes ? starting_bytes(*bytes) : ReplayJson(nullptr);
  // Stray bytes that are not UTF-8 are replaced instead of making dump() throw and losing the
  // whole replay. Starting files do not suffer from it, since starting_bytes() has already turned
  // such bytes into hexadecimal digits.
  out += h.dump(-1, ' ', false, ReplayJson::error_handler_t::replace);
  out += '\n';

  // Input lines and digests interleaved by frame, a digest after the input of its frame.
  std::size_t d = 0;
  // Writes the digests up to and including the given frame. d lives outside the lambda and only
  // moves forward, so each call goes on where the last one stopped and no digest is written twice.
  const auto write_digests_to = [&](std::int64_t frame) {
    for (; d < digests.size() && digests[d].frame <= frame; ++d) {
      const StateDigestRecord& r = digests[d];
      ReplayJson changed = ReplayJson::array();
      for (const ObjectDigest& o : r.changed) changed.push_back({o.ordinal, hex32(o.hash)});
      const ReplayJson line = {{"f", r.frame},
                               {"d",
                                {{"h", hex64(r.hash)},
                                 {"o", hex32(r.objects)},
                                 {"s", hex32(r.store)},
                                 {"r", hex32(r.random)},
                                 {"n", r.object_count},
                                 {"c", std::move(changed)}}}};
      out += line.dump();
      out += '\n';
    }
  };
  for (const ReplayFrame& f : frames) {
    // Stops one frame short, so that a digest follows the input of its own frame. With input at 50
    // and 60 and a digest at 50, the lines come out as input 50, digest 50, input 60.
    write_digests_to(f.frame - 1);
    ReplayJson line = {{"f", f.frame}};
    if (f.delta) line["dt"] = *f.delta;
    if (!f.events.empty()) {
      line["e"] = ReplayJson::array();
      for (const ReplayJson& e : f.events) line["e"].push_back(e);
    }
    out += line.dump(-1, ' ', false, ReplayJson::error_handler_t::replace);
    out += '\n';
  }
  // Writes the digests after the last input line. Those beyond end_frame are left out here;
  // parse() would refuse an end line that came before them.
  write_digests_to(end_frame);
  out += ReplayJson{{"end", end_frame}}.dump();
  out += '\n';
  return out;
}

}  // namespace engine
