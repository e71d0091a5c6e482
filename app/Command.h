#pragma once
// The automation console's commands, one struct per command as read from a script line. The values are
// already checked: a Command only exists when its line was well formed and its numbers in range.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "platform/math/MathUtil.h"

namespace haulroute {

// Longest single run of frames (`frames`) and longest stretch of time (`wait`, `sdk latency`,
// `sdk close-after`) one command may ask for, so a typo cannot hang a script for days.
inline constexpr std::int64_t kMaxFrames = 1'000'000;
inline constexpr double kMaxSeconds = 3600.0;

struct RunFrames {
  std::int64_t count = 0;
};
struct Wait {
  double seconds = 0.0;
};
struct ShowTime {};
struct ShowScene {};
struct GetObject {
  std::string path;
};
struct ListChildren {
  std::string path;  // "/" lists the roots
};
struct FindTag {
  std::string tag;
};
struct ClickButton {
  std::string path;
};
struct MoveSlider {
  std::string path;
  float value = 0.0f;
};
struct CallMethod {
  std::string path;
  std::string method;
  std::optional<std::string> argument;
};

// What `expect` can check; the names are those of `get`'s answer.
enum class ObjectField { Exists, Name, Tag, Active, ActiveInHierarchy, Text, Interactable, Value, Position };
using ExpectedValue = std::variant<bool, float, std::string, engine::math::Vec3>;
struct Expect {
  std::string path;
  ObjectField field = ObjectField::Exists;
  std::string field_name;
  ExpectedValue value;
};

struct Drive {
  float throttle = 0.0f;
  float steer = 0.0f;
  float brake = 0.0f;
};
struct Teleport {
  std::string path;
};

enum class PointerPhase { Down, Drag, Up };
struct Pointer {
  PointerPhase phase = PointerPhase::Down;
  float x = 0.0f;  // canvas pixels from the left edge
  float y = 0.0f;  // canvas pixels from the top edge
};

enum class AppAction { Pause, Resume, Quit };
struct AppControl {
  AppAction action = AppAction::Pause;
};

struct PrefsGet {
  std::string key;
};
struct PrefsSet {
  std::string key;
  std::variant<std::int32_t, float> value;
};
struct PrefsHas {
  std::string key;
};
struct PrefsFlush {};

struct ReadLog {};
struct ShowLayout {};
struct ReadEvents {};
struct ReadAds {};

struct SdkFill {
  bool on = true;
};
struct SdkLatency {
  double seconds = 0.0;
};
enum class ConsentChoice { Obtained, Required, NotRequired, Error };
struct SdkConsent {
  ConsentChoice choice = ConsentChoice::NotRequired;
};
struct SdkDeps {
  bool available = true;
};
struct SdkCloseAfter {
  double seconds = 0.0;
};

// A picture of the last frame drawn. `file` is relative to the data folder, never leaves it (no "..", not
// absolute) and ends in ".png".
struct Screenshot {
  std::string file;
};

// `record start FILE` names the file the session's replay goes to (relative to the data folder, as for
// Screenshot, ending in ".jsonl"); `record stop` writes it.
struct Record {
  bool start = true;
  std::string file;
};

using Command =
    std::variant<RunFrames, Wait, ShowTime, ShowScene, GetObject, ListChildren, FindTag, ClickButton,
                 MoveSlider, CallMethod, Expect, Drive, Teleport, Pointer, AppControl, PrefsGet, PrefsSet,
                 PrefsHas, PrefsFlush, ReadLog, ReadEvents, ReadAds, SdkFill, SdkLatency, SdkConsent, SdkDeps,
                 SdkCloseAfter, Screenshot, ShowLayout, Record>;

}  // namespace haulroute
