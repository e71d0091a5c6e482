/*
 * Turns one line of console text into a checked Command, or into the reason it was refused.
 * parse() limits the length, has split() cut the line into words, looks the first word up in
 * kCommands and passes the remaining words to that row's reader. The readers test the argument
 * count and convert each word through small helpers, and a helper or reader that meets a bad word
 * throws a Refusal, which parse() catches and stores as the line's error. Nothing is executed here
 * and no state is kept between lines, so a refused line has no effect on the next one.
 */
#include "app/CommandParser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "app/ObjectPath.h"
#include "platform/ui/Canvas.h"

namespace haulroute {

namespace {

// A refused line. Thrown inside the parser only; parse() turns it into the line's error.
struct Refusal {
  // Leaves out the command's name, because parse() puts it in front: "N must be a whole number..."
  // becomes "frames: N must be a whole number...".
  std::string reason;
};

// Being noreturn, this lets a reader or helper end in a refusal without a dummy return value after
// it.
[[noreturn]] void refuse(std::string reason) { throw Refusal{std::move(reason)}; }

// The same six characters are spelled out in parse()'s check of overlong lines; the two sets must
// agree, or a long blank line would be judged differently from a short one.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n'; }

using Args = std::vector<std::string>;

// Both bounds are inclusive. The readers index into args without further checks, so this has to
// run before the first a[0].
void want_count(const Args& args, std::size_t min, std::size_t max, std::string_view usage) {
  if (args.size() < min || args.size() > max)
    refuse(fmt::format("wrong number of arguments; usage: {}", usage));
}

void want_count(const Args& args, std::size_t count, std::string_view usage) {
  want_count(args, count, count, usage);
}

// The whole word must be used up: for "1.5" from_chars stops at the point, so end is not the end
// of the text and the word is refused instead of being read as 1. A leading plus sign or blank is
// refused too, and a value too large for 64 bits comes back as an error code.
std::int64_t whole(const std::string& text, std::int64_t min, std::int64_t max, std::string_view what) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
    refuse(fmt::format("{} must be a whole number from {} to {}, not \"{}\"", what, min, max, text));
  return value;
}

double number(const std::string& text, double min, double max, std::string_view what) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts "inf" and "nan". A NaN would pass both range comparisons, since each is
  // false for it, so isfinite() has to reject it.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < min ||
      value > max)
    refuse(fmt::format("{} must be a number from {} to {}, not \"{}\"", what, min, max, text));
  return value;
}

// Reads as a double first, so that a value beyond float's range is seen before the cast: "1e39" is
// a valid double but lies above float's limit of about 3.4e38, and is refused.
float finite_float(const std::string& text, std::string_view what) {
  constexpr double kLimit = std::numeric_limits<float>::max();
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      std::abs(value) > kLimit)
    refuse(fmt::format("{} must be a finite number, not \"{}\"", what, text));
  return static_cast<float>(value);
}

// Matches these two lower-case words exactly; "True" and "1" are refused.
bool truth(const std::string& text, std::string_view what) {
  if (text == "true") return true;
  if (text == "false") return false;
  refuse(fmt::format("{} must be true or false, not \"{}\"", what, text));
}

// Hands back the text unchanged once ObjectPath finds no fault in its syntax. Whether such an
// object exists is not looked at here. `list` is the one reader that sets allow_roots.
std::string object_path(const std::string& text, bool allow_roots = false) {
  if (auto error = ObjectPath::syntax_error(text, allow_roots))
    refuse(fmt::format("bad path \"{}\": {}", text, *error));
  return text;
}

// An empty word can reach this point because split() turns a pair of quotes with nothing between
// them into a word of its own.
std::string word(const std::string& text, std::string_view what) {
  if (text.empty()) refuse(fmt::format("{} must not be empty", what));
  return text;
}

std::string pref_key(const std::string& text) {
  if (text.empty()) refuse("KEY must not be empty");
  // A quoted word may hold blanks, so a key such as "a b" arrives here in one piece and has to be
  // refused explicitly.
  if (std::any_of(text.begin(), text.end(), [](char c) { return blank(c); }))
    refuse(fmt::format("KEY must not contain blanks, not \"{}\"", text));
  return text;
}

// ------------------------------------------------------------------ one reader per command

Command read_frames(const Args& a) {
  want_count(a, 1, "frames N");
  return RunFrames{whole(a[0], 0, kMaxFrames, "N")};
}

Command read_wait(const Args& a) {
  want_count(a, 1, "wait SECONDS");
  return Wait{number(a[0], 0.0, kMaxSeconds, "SECONDS")};
}

// Shared by the commands that take no arguments; T is the empty struct that stands for the command
// in the Command variant.
template <class T>
Command read_bare(const Args& a, std::string_view usage) {
  want_count(a, 0, usage);
  return T{};
}

Command read_get(const Args& a) {
  want_count(a, 1, "get PATH");
  return GetObject{object_path(a[0])};
}

Command read_list(const Args& a) {
  want_count(a, 1, "list PATH");
  return ListChildren{object_path(a[0], true)};
}

Command read_find_tag(const Args& a) {
  want_count(a, 1, "find-tag TAG");
  return FindTag{word(a[0], "TAG")};
}

Command read_click(const Args& a) {
  want_count(a, 1, "click PATH");
  return ClickButton{object_path(a[0])};
}

Command read_slider(const Args& a) {
  want_count(a, 2, "slider PATH VALUE");
  return MoveSlider{object_path(a[0]), finite_float(a[1], "VALUE")};
}

Command read_call(const Args& a) {
  want_count(a, 2, 3, "call PATH METHOD [ARG]");
  CallMethod call{object_path(a[0]), word(a[1], "METHOD"), std::nullopt};
  // A missing argument stays nullopt, while a quoted empty word becomes an empty string, so
  // whoever runs the call can tell the two apart.
  if (a.size() == 3) call.argument = a[2];
  return call;
}

struct FieldName {
  std::string_view name;
  ObjectField field;
};
// The spellings `expect` accepts, matched with case. The refusal for an unknown field lists them
// from this table, so a new row shows up there by itself, but its kind of value still has to be
// chosen in expected_value().
constexpr FieldName kFields[] = {
    {"exists", ObjectField::Exists},
    {"name", ObjectField::Name},
    {"tag", ObjectField::Tag},
    {"active", ObjectField::Active},
    {"activeInHierarchy", ObjectField::ActiveInHierarchy},
    {"text", ObjectField::Text},
    {"interactable", ObjectField::Interactable},
    {"value", ObjectField::Value},
    {"position", ObjectField::Position},
};

// The field decides which alternative the variant holds: bool, float, Vec3, or the text itself for
// name, tag and text.
ExpectedValue expected_value(ObjectField field, const std::string& text) {
  switch (field) {
    case ObjectField::Exists:
    case ObjectField::Active:
    case ObjectField::ActiveInHierarchy:
    case ObjectField::Interactable:
      return truth(text, "VALUE");
    case ObjectField::Value:
      return finite_float(text, "VALUE");
    case ObjectField::Position: {
      std::vector<std::string> parts;
      std::size_t start = 0;
      // Cuts at each comma and keeps empty pieces: "1,2,3" gives three parts, while "1,2," also
      // gives three, the last one empty, which finite_float() then refuses as Z. Blanks around a
      // number are refused as well, because from_chars does not skip them.
      while (true) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      if (parts.size() != 3) refuse(fmt::format("a position is written X,Y,Z, not \"{}\"", text));
      return engine::math::Vec3(finite_float(parts[0], "X"), finite_float(parts[1], "Y"),
                                finite_float(parts[2], "Z"));
    }
    case ObjectField::Name:
    case ObjectField::Tag:
    case ObjectField::Text:
      break;
  }
  // Text is compared as written, so no check is made and an empty expected value is allowed.
  return text;
}

Command read_expect(const Args& a) {
  want_count(a, 3, "expect PATH FIELD VALUE");
  const auto* known = std::find_if(std::begin(kFields), std::end(kFields),
                                   [&](const FieldName& f) { return f.name == a[1]; });
  if (known == std::end(kFields)) {
    std::string names;
    for (const FieldName& f : kFields) names += (names.empty() ? "" : ", ") + std::string(f.name);
    refuse(fmt::format("unknown FIELD \"{}\"; one of {}", a[1], names));
  }
  // The braces evaluate from left to right, so a bad path is reported before a bad value. An
  // unknown field has been reported before either.
  return Expect{object_path(a[0]), known->field, a[1], expected_value(known->field, a[2])};
}

Command read_drive(const Args& a) {
  want_count(a, 3, "drive THROTTLE STEER BRAKE");
  return Drive{static_cast<float>(number(a[0], -1.0, 1.0, "THROTTLE")),
               static_cast<float>(number(a[1], -1.0, 1.0, "STEER")),
               static_cast<float>(number(a[2], -1.0, 1.0, "BRAKE"))};
}

Command read_teleport(const Args& a) {
  want_count(a, 1, "teleport PATH");
  return Teleport{object_path(a[0])};
}

Command read_pointer(const Args& a) {
  constexpr std::string_view usage = "pointer down|drag|up X Y";
  want_count(a, 3, usage);
  Pointer pointer;
  if (a[0] == "down")
    pointer.phase = PointerPhase::Down;
  else if (a[0] == "drag")
    pointer.phase = PointerPhase::Drag;
  else if (a[0] == "up")
    pointer.phase = PointerPhase::Up;
  else
    refuse(fmt::format("the pointer goes down, drag or up, not \"{}\"", a[0]));
  // Canvas pixels of the reference resolution, origin at the top-left corner.
  pointer.x = static_cast<float>(number(a[1], 0.0, engine::Canvas::kDefaultSize.x, "X"));
  // Both edges count as inside, so an X or Y equal to the canvas size is accepted.
  pointer.y = static_cast<float>(number(a[2], 0.0, engine::Canvas::kDefaultSize.y, "Y"));
  return pointer;
}

Command read_app(const Args& a) {
  want_count(a, 1, "app pause|resume|quit");
  if (a[0] == "pause") return AppControl{AppAction::Pause};
  if (a[0] == "resume") return AppControl{AppAction::Resume};
  if (a[0] == "quit") return AppControl{AppAction::Quit};
  refuse(fmt::format("the app can pause, resume or quit, not \"{}\"", a[0]));
}

constexpr std::string_view kPrefsUsage =
    "prefs get KEY | prefs set KEY int|float VALUE | prefs has KEY | prefs flush";

Command read_prefs(const Args& a) {
  if (a.empty()) refuse(fmt::format("wrong number of arguments; usage: {}", kPrefsUsage));
  const std::string& what = a[0];
  // Drops the subcommand word, so the counts below cover what follows it: `prefs set KEY int 5`
  // leaves three words in rest.
  const Args rest(a.begin() + 1, a.end());
  if (what == "get") {
    want_count(rest, 1, "prefs get KEY");
    return PrefsGet{pref_key(rest[0])};
  }
  if (what == "has") {
    want_count(rest, 1, "prefs has KEY");
    return PrefsHas{pref_key(rest[0])};
  }
  if (what == "flush") {
    want_count(rest, 0, "prefs flush");
    return PrefsFlush{};
  }
  if (what == "set") {
    want_count(rest, 3, "prefs set KEY int|float VALUE");
    const std::string key = pref_key(rest[0]);
    // The written type picks the variant's alternative, not the look of the number: `float 5`
    // stores a float, and `int 5.0` is refused. whole() has already held the value to the 32-bit
    // range, so the cast loses nothing.
    if (rest[1] == "int")
      return PrefsSet{key,
                      static_cast<std::int32_t>(whole(rest[2], std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max(), "VALUE"))};
    if (rest[1] == "float") return PrefsSet{key, finite_float(rest[2], "VALUE")};
    refuse(fmt::format("a preference is an int or a float, not \"{}\"", rest[1]));
  }
  refuse(fmt::format("unknown prefs command \"{}\"; usage: {}", what, kPrefsUsage));
}

constexpr std::string_view kSdkUsage =
    "sdk fill on|off | sdk latency SECONDS | sdk consent obtained|required|not-required|error | "
    "sdk deps available|unavailable | sdk close-after SECONDS";

Command read_sdk(const Args& a) {
  if (a.empty()) refuse(fmt::format("wrong number of arguments; usage: {}", kSdkUsage));
  const std::string& what = a[0];
  // As in read_prefs(), the counts below leave out the subcommand word.
  const Args rest(a.begin() + 1, a.end());
  if (what == "fill") {
    want_count(rest, 1, "sdk fill on|off");
    if (rest[0] == "on") return SdkFill{true};
    if (rest[0] == "off") return SdkFill{false};
    refuse(fmt::format("fill is on or off, not \"{}\"", rest[0]));
  }
  if (what == "latency") {
    want_count(rest, 1, "sdk latency SECONDS");
    return SdkLatency{number(rest[0], 0.0, kMaxSeconds, "SECONDS")};
  }
  if (what == "consent") {
    want_count(rest, 1, "sdk consent obtained|required|not-required|error");
    if (rest[0] == "obtained") return SdkConsent{ConsentChoice::Obtained};
    if (rest[0] == "required") return SdkConsent{ConsentChoice::Required};
    if (rest[0] == "not-required") return SdkConsent{ConsentChoice::NotRequired};
    if (rest[0] == "error") return SdkConsent{ConsentChoice::Error};
    refuse(fmt::format("consent is obtained, required, not-required or error, not \"{}\"", rest[0]));
  }
  if (what == "deps") {
    want_count(rest, 1, "sdk deps available|unavailable");
    if (rest[0] == "available") return SdkDeps{true};
    if (rest[0] == "unavailable") return SdkDeps{false};
    refuse(fmt::format("deps are available or unavailable, not \"{}\"", rest[0]));
  }
  if (what == "close-after") {
    want_count(rest, 1, "sdk close-after SECONDS");
    return SdkCloseAfter{number(rest[0], 0.0, kMaxSeconds, "SECONDS")};
  }
  refuse(fmt::format("unknown sdk command \"{}\"; usage: {}", what, kSdkUsage));
}

// A picture's file inside the data folder: a relative path that does not climb out of it, ending in .png.
// A file in the data folder: relative, never leaving it, ending in `extension`.
std::string data_file(const std::string& text, std::string_view extension) {
  // Judges the text alone and does not touch the disk, so the folder or file named need not exist.
  if (text.empty()) refuse("FILE must not be empty");
  if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
    refuse("FILE must not contain control characters");
  if (text.front() == '/') refuse(fmt::format("FILE must be relative to the data folder, not \"{}\"", text));
  std::size_t start = 0;
  // Compares each piece between slashes as a whole: "a/../b.png" is refused at its second piece,
  // while "a..b.png" passes. min() turns a missing slash into the end of the text, so the last
  // piece is checked too, and start then moves past the size and ends the loop.
  while (start <= text.size()) {
    const std::size_t slash = std::min(text.find('/', start), text.size());
    if (text.compare(start, slash - start, "..") == 0)
      refuse(fmt::format("FILE must stay inside the data folder (no \"..\"), not \"{}\"", text));
    start = slash + 1;
  }
  const std::size_t name = text.rfind('/') + 1;  // 0 when there is no slash
  // Lower-cases a copy of the last piece for the comparison, so "Shot.PNG" is accepted and
  // returned with its own spelling.
  std::string tail = text.substr(name);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  // The size test demands at least one character before the extension: "shots/.png" is refused.
  if (tail.size() <= extension.size() || !tail.ends_with(extension))
    refuse(fmt::format("FILE must name a {} file, not \"{}\"", extension, text));
  return text;
}

Command read_screenshot(const Args& a) {
  want_count(a, 1, "screenshot FILE");
  return Screenshot{data_file(a[0], ".png")};
}

constexpr std::string_view kRecordUsage = "record start FILE | record stop";

Command read_record(const Args& a) {
  // The two valid shapes are tried first. What is left is sorted by its first word: `record pause`
  // is told about start and stop, while a bare `record` or a `record start` without a file gets
  // the usage.
  if (a.size() == 2 && a[0] == "start") return Record{true, data_file(a[1], ".jsonl")};
  if (a.size() == 1 && a[0] == "stop") return Record{false, {}};
  if (!a.empty() && a[0] != "start" && a[0] != "stop")
    refuse(fmt::format("a recording can start or stop, not \"{}\"", a[0]));
  refuse(fmt::format("wrong number of arguments; usage: {}", kRecordUsage));
}

// One row per command. The usage here is what CommandParser::usage() returns; apart from prefs,
// sdk and record, which share a constant, the readers carry their own copy for refusals, so a
// changed syntax must be edited in both places.
struct Syntax {
  std::string_view name;
  std::string_view usage;
  Command (*read)(const Args&);
};

// A new command needs a struct in the Command variant, a reader and a row here. The lambdas
// capture nothing, which is what lets them convert to the plain function pointer in Syntax.
constexpr Syntax kCommands[] = {
    {"frames", "frames N", read_frames},
    {"wait", "wait SECONDS", read_wait},
    {"time", "time", [](const Args& a) { return read_bare<ShowTime>(a, "time"); }},
    {"scene", "scene", [](const Args& a) { return read_bare<ShowScene>(a, "scene"); }},
    {"get", "get PATH", read_get},
    {"list", "list PATH", read_list},
    {"find-tag", "find-tag TAG", read_find_tag},
    {"click", "click PATH", read_click},
    {"slider", "slider PATH VALUE", read_slider},
    {"call", "call PATH METHOD [ARG]", read_call},
    {"expect", "expect PATH FIELD VALUE", read_expect},
    {"drive", "drive THROTTLE STEER BRAKE", read_drive},
    {"teleport", "teleport PATH", read_teleport},
    {"pointer", "pointer down|drag|up X Y", read_pointer},
    {"app", "app pause|resume|quit", read_app},
    {"prefs", kPrefsUsage, read_prefs},
    {"log", "log", [](const Args& a) { return read_bare<ReadLog>(a, "log"); }},
    {"events", "events", [](const Args& a) { return read_bare<ReadEvents>(a, "events"); }},
    {"ads", "ads", [](const Args& a) { return read_bare<ReadAds>(a, "ads"); }},
    {"sdk", kSdkUsage, read_sdk},
    {"screenshot", "screenshot FILE", read_screenshot},
    {"layout", "layout", [](const Args& a) { return read_bare<ShowLayout>(a, "layout"); }},
    {"record", kRecordUsage, read_record},
};

// The first word of a line that could not be split, so that a refused `expect` is still known as one.
std::string leading_word(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && blank(line[start])) ++start;
  // Stops at a blank, a quote or 64 characters, so an overlong line without blanks does not put
  // thousands of characters into the name.
  std::size_t end = start;
  while (end < line.size() && end - start < 64 && !blank(line[end]) && line[end] != '"') ++end;
  if (start < line.size() && line[start] == '#') return {};
  return std::string(line.substr(start, end - start));
}

// The result points into the constant table and stays valid for the program's whole run; null
// means the name is unknown.
const Syntax* syntax_of(std::string_view name) {
  for (const Syntax& s : kCommands)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace

CommandParser::Words CommandParser::split(std::string_view line) {
  // Example: `call "/A B" Go#1 # note` gives the words call, /A B and Go#1. The # inside Go#1 is
  // part of the word, while the one that starts a word ends the line.
  Words out;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n) {
    while (i < n && blank(line[i])) ++i;
    if (i == n || line[i] == '#') break;
    if (line[i] == '"') {
      std::string text;
      bool closed = false;
      for (++i; i < n; ++i) {
        const char c = line[i];
        // A backslash escapes just a quote or another backslash; before anything else it is kept
        // as an ordinary character. A closing quote preceded by a single backslash therefore
        // counts as text and leaves the word open.
        if (c == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          text += line[++i];
        } else if (c == '"') {
          closed = true;
          ++i;
          break;
        } else {
          text += c;
        }
      }
      // An error returns no words at all, so a caller cannot mistake the part read so far for a
      // command.
      if (!closed) return {{}, "a quoted word is not closed"};
      if (i < n && !blank(line[i])) return {{}, "a quoted word must be followed by a blank"};
      // Pushed even when empty, which is how a script passes an empty argument.
      out.words.push_back(std::move(text));
    } else {
      const std::size_t start = i;
      for (; i < n && !blank(line[i]); ++i)
        if (line[i] == '"') return {{}, "a quote may only start a word"};
      out.words.emplace_back(line.substr(start, i - start));
    }
  }
  return out;
}

ParsedLine CommandParser::parse(std::string_view line) {
  ParsedLine parsed;
  // A line of exactly kMaxLineLength characters is still accepted. Longer ones are refused before
  // split() copies any words, except that a long blank or comment line still counts as blank.
  if (line.size() > kMaxLineLength) {
    const std::size_t first = line.find_first_not_of(" \t\r\v\f\n");
    if (first == std::string_view::npos || line[first] == '#') return parsed;
    parsed.kind = ParsedLine::Kind::Error;
    parsed.name = leading_word(line);
    parsed.error = fmt::format("the line is longer than {} characters", kMaxLineLength);
    return parsed;
  }
  Words words = split(line);
  if (!words.error.empty()) {
    parsed.kind = ParsedLine::Kind::Error;
    parsed.name = leading_word(line);
    parsed.error = std::move(words.error);
    return parsed;
  }
  if (words.words.empty()) return parsed;

  // Set before the lookup, so that refusals further down carry the command word too.
  parsed.name = words.words.front();
  const Syntax* syntax = syntax_of(parsed.name);
  if (!syntax) {
    parsed.kind = ParsedLine::Kind::Error;
    parsed.error = fmt::format("unknown command \"{}\"", parsed.name);
    return parsed;
  }
  try {
    // Kind is set only after the reader has returned. If it throws, command keeps its default, a
    // RunFrames of zero frames, so callers must look at kind before using it.
    parsed.command = syntax->read(Args(words.words.begin() + 1, words.words.end()));
    parsed.kind = ParsedLine::Kind::Command;
  } catch (const Refusal& refusal) {
    parsed.kind = ParsedLine::Kind::Error;
    parsed.error = fmt::format("{}: {}", parsed.name, refusal.reason);
  }
  return parsed;
}

// The view refers to a string literal in the table, so it can be kept without copying.
std::string_view CommandParser::usage(std::string_view name) {
  const Syntax* syntax = syntax_of(name);
  return syntax ? syntax->usage : std::string_view();
}

}  // namespace haulroute
