/*
 * Turns lines of text into game actions and checks, and answers a non-blank line with one line of
 * JSON. run reads a script and hands its lines to execute, which parses a line, reports
 * player-like commands to the input log, and dispatches the parsed command to the handle overload
 * for its type. Handlers look objects up by path, read or change them through the engine's
 * services and build the answer. Between lines the console keeps a captured log, read positions
 * into the SDK records and the file of a started recording. A failed expect raises a flag that
 * execute turns into the end of the script.
 */
#include "app/Console.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <istream>
#include <limits>
#include <ostream>
#include <system_error>

#include <fmt/format.h>

#include "app/CommandParser.h"
#include "app/ObjectPath.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MemoryLogSink.h"
#include "platform/core/PlayerInputLog.h"
#include "platform/input/InputState.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/MobileAdsSdk.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/TextFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiScreen.h"
#include "platform/ui/UiSnapshot.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FootController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace haulroute {

namespace {

using Json = JsonAnswer::Json;

// `expect` compares numbers with a little slack: slider values are set from text, positions come out of
// the physics step.
constexpr float kValueTolerance = 1e-4f;
constexpr float kPositionTolerance = 1e-3f;

// The slack is absolute for expected values up to 1 in size and relative beyond that. With a
// tolerance of 0.001, an expected 0.2 accepts a difference of 0.001, while an expected 500 accepts
// 0.5. A NaN on the actual side fails the comparison, so it matches nothing.
bool close_to(float actual, float expected, float tolerance) {
  return std::abs(actual - expected) <= tolerance * std::max(1.0f, std::abs(expected));
}

// The prefix is cut only at the start of the name, so a type from another namespace keeps its
// qualifier in the answer.
std::string component_name(const engine::Component& component) {
  std::string name = engine::readable_type_name(typeid(component));
  constexpr std::string_view kEngine = "engine::";
  if (name.starts_with(kEngine)) name.erase(0, kEngine.size());
  return name;
}

JsonAnswer no_object(std::string_view path) {
  return JsonAnswer::failure(fmt::format("no object at {}", path));
}

// Who the player's inputs move: the walking character while one walks, otherwise the player's vehicle.
struct Driven {
  engine::GameObject* object = nullptr;
  engine::FootController* walker = nullptr;
  engine::CarController* vehicle = nullptr;
};

// The first enabled walker wins even when a player vehicle exists. The vehicle is looked up only
// after the loop has found no enabled walker, and an empty result tells the caller there is nobody
// to move.
Driven driven(engine::Engine& engine) {
  for (auto& walker : engine.find_components<engine::FootController>())
    if (walker->enabled()) return {&walker->object(), walker.get(), nullptr};
  if (auto vehicle = engine.service<engine::VehicleRegistry>().player_vehicle())
    return {&vehicle->object(), nullptr, vehicle.get()};
  return {};
}

// The whole text must be one decimal int. "12" gives 12, while "", "12a", " 12" and "+12" give
// nothing, as does a number too large for int, because from_chars reports it as out of range.
std::optional<int> whole_number(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Uses the same number and vector conversions as describe, because Expect compares the two JSON
// values with == for fields that have no tolerance. A conversion changed on one side only would
// make equal values differ.
Json expected_json(const ExpectedValue& value) {
  return std::visit(
      [](const auto& v) -> Json {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, float>)
          return JsonAnswer::number(v);
        else if constexpr (std::is_same_v<V, engine::math::Vec3>)
          return JsonAnswer::vector(v);
        else
          return v;
      },
      value);
}

// Decides which lines execute reports to the input log. A new command that changes the game as a
// player or device would has to be added here, or its line is not reported and a replay does not
// repeat it. Commands that read, check or run frames are left out.
bool acts_as_player(const Command& command) {
  return std::visit(
      [](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        return std::is_same_v<C, ClickButton> || std::is_same_v<C, MoveSlider> ||
               std::is_same_v<C, CallMethod> || std::is_same_v<C, Drive> || std::is_same_v<C, Teleport> ||
               std::is_same_v<C, Pointer> || std::is_same_v<C, AppControl> || std::is_same_v<C, PrefsSet> ||
               std::is_same_v<C, PrefsFlush> || std::is_same_v<C, SdkFill> || std::is_same_v<C, SdkLatency> ||
               std::is_same_v<C, SdkConsent> || std::is_same_v<C, SdkDeps> ||
               std::is_same_v<C, SdkCloseAfter>;
      },
      command);
}

// The size of the canvas that takes the pointer (the topmost), in canvas pixels.
engine::math::Vec2 input_canvas_size(engine::Engine& engine) {
  const auto canvases = engine.service<engine::UiInput>().canvases();
  if (canvases.empty()) return engine::Canvas::kDefaultSize;
  const engine::math::Vec2 size = canvases.front()->size();
  return size.x > 0.0f && size.y > 0.0f ? size : engine::Canvas::kDefaultSize;
}

// The order is left, top, width, height: the last two numbers are a size, not the opposite corner.
Json rect_json(const engine::CanvasRect& r) {
  return Json::array({JsonAnswer::number(r.min.x), JsonAnswer::number(r.min.y), JsonAnswer::number(r.size.x),
                      JsonAnswer::number(r.size.y)});
}

// Channels are clamped to 0..1 before scaling, so each one fits in two hex digits. For example (1,
// 0.5, 0) becomes 255, 128 and 0, since 127.5 rounds up, and gives #ff8000.
std::string hex_colour(const engine::math::Vec3& c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return fmt::format("#{:02x}{:02x}{:02x}", byte(c.r), byte(c.g), byte(c.b));
}

}  // namespace

// Log lines are captured from here on; ReadLog hands them out. The sink is shared with the log,
// and the destructor has to unregister the same pointer, or the log would go on feeding a sink
// that nobody reads.
Console::Console(engine::Engine& engine, const MethodBindings& bindings)
    : engine_(engine), bindings_(bindings), log_(std::make_shared<engine::MemoryLogSink>()) {
  engine::Log::add_sink(log_);
}

Console::~Console() { engine::Log::remove_sink(log_); }

// A blank line gives no reply at all, which differs from a failed one. Ordinary failures are
// returned as an answer and let the script go on; a failed expect or a requested quit sets
// ends_script.
std::optional<Console::Reply> Console::execute(std::string_view line) {
  const ParsedLine parsed = CommandParser::parse(line);
  if (parsed.kind == ParsedLine::Kind::Blank) return std::nullopt;

  // Cleared for every line that is not blank, so the flag tells about this line alone when it is
  // read below.
  expectation_failed_ = false;
  JsonAnswer answer = JsonAnswer::success();
  if (parsed.kind == ParsedLine::Kind::Error) {
    answer = JsonAnswer::failure(parsed.error);
    // An expect that cannot be read holds no more than one that is false.
    if (parsed.name == "expect") expectation_failed_ = true;
  } else {
    // A command that acts as the player is the input itself: a replay runs the same line at the same
    // frame, so what it feeds on the way (pointer, pause) is not reported again.
    auto& log = engine_.service<engine::PlayerInputLog>();
    // The line is reported before it is dispatched, so it is in the log even if the handler then
    // refuses it or throws. The Quiet guard comes after this report, otherwise it would cover the
    // line itself.
    if (acts_as_player(parsed.command) && log.listening()) log.report({"cmd", {std::string(line)}});
    const engine::PlayerInputLog::Quiet quiet(log);
    // Handlers may throw, for instance from std::get on a value of the wrong type. The exception
    // becomes a failed answer so that one bad command does not end the script; whatever the
    // handler changed before the throw stays changed.
    try {
      answer = dispatch(parsed.command);
    } catch (const std::exception& e) {
      answer = JsonAnswer::failure(fmt::format("{} failed: {}", parsed.name, e.what()));
    }
  }

  Reply reply;
  reply.line = answer.line();
  reply.ok = answer.ok();
  // The failed expectation is tested first, so exit code 1 wins when a quit has been requested as
  // well.
  if (expectation_failed_) {
    reply.ends_script = true;
    reply.exit_code = 1;
  } else if (engine_.quit_requested()) {
    reply.ends_script = true;
  }
  return reply;
}

// Returns 0 when the input runs out, even if some commands answered with a failure: among the
// commands, only a failed expect sets a non-zero code.
int Console::run(std::istream& script, std::ostream& out) {
  std::string line;
  while (std::getline(script, line)) {
    const std::optional<Reply> reply = execute(line);
    if (!reply) continue;
    // Flushed line by line: a driver reading a pipe sees each answer as soon as it exists.
    out << reply->line << '\n' << std::flush;
    if (reply->ends_script) return reply->exit_code;
  }
  return 0;
}

// The overload of handle is picked at compile time from the type held in the variant, so a new
// kind of command does not build until it has an overload here.
JsonAnswer Console::dispatch(const Command& command) {
  return std::visit([this](const auto& c) { return handle(c); }, command);
}

// Quit is tested before each frame, so the frame that requests it still counts. If the third of 10
// frames asks to quit, the result is 3. A quit already requested, or a count of zero or less,
// gives 0.
std::int64_t Console::run_frames(std::int64_t count) {
  std::int64_t ran = 0;
  while (ran < count && !engine_.quit_requested()) {
    engine_.run_frame();
    ++ran;
  }
  return ran;
}

// ------------------------------------------------------------------ time and scenes

JsonAnswer Console::handle(const RunFrames& c) {
  // The answer carries the number of frames that really ran, which is lower than the number asked
  // for when the game quits on the way.
  const std::int64_t ran = run_frames(c.count);
  JsonAnswer a = JsonAnswer::success();
  a.with("frames", ran).with("frame", engine_.clock().frame);
  if (engine_.quit_requested()) a.with("quit", true);
  return a;
}

JsonAnswer Console::handle(const Wait& c) {
  // At least the time asked for; the slack keeps 5 s at 50 fps at 250 frames although 0.02f is not exact.
  const double frames = std::ceil(c.seconds / static_cast<double>(engine_.config().frame_delta) - 1e-3);
  // With a frame of 0.02 s, 0.03 s gives ceil(1.5 - 0.001) = 2 frames. Zero seconds gives
  // ceil(-0.001), which is no frame, and a negative time is raised to zero here.
  const std::int64_t ran = run_frames(static_cast<std::int64_t>(std::max(0.0, frames)));
  JsonAnswer a = JsonAnswer::success();
  a.with("frames", ran).with("realTime", engine_.clock().real_time);
  if (engine_.quit_requested()) a.with("quit", true);
  return a;
}

JsonAnswer Console::handle(const ShowTime&) {
  const engine::Clock& clock = engine_.clock();
  return JsonAnswer::success()
      .with("time", clock.time)
      .with("realTime", clock.real_time)
      .with("timeScale", JsonAnswer::number(clock.scale))
      .with("frame", clock.frame);
}

JsonAnswer Console::handle(const ShowScene&) {
  return JsonAnswer::success()
      .with("index", engine_.active_scene_index())
      .with("name", engine_.active_scene_name())
      .with("loading", engine_.scene_load_pending());
}

// ------------------------------------------------------------------ reading objects

JsonAnswer Console::describe(const engine::GameObject& object) const {
  // The keys written here are also the field names Expect looks up. "text", "interactable",
  // "value" and "rect" appear only when the object has the matching component, and Expect relies
  // on that to tell a missing field from a wrong value.
  JsonAnswer a = JsonAnswer::success();
  a.with("path", ObjectPath::of(object))
      .with("name", object.name())
      .with("tag", object.tag())
      .with("active", object.active_self())
      .with("activeInHierarchy", object.active_in_hierarchy())
      .with("position", JsonAnswer::vector(object.position()));
  Json components = Json::array();
  // Components already marked for destruction are skipped, so the list shows what will remain on
  // the object.
  for (int i = 0; i < object.component_count(); ++i)
    if (const engine::Component& c = object.component(i); !c.destroy_requested())
      components.push_back(component_name(c));
  a.with("components", std::move(components));
  if (auto text = object.get_component<engine::Text>()) a.with("text", text->text());
  // Taken from a Button only; a slider that cannot be moved does not show up under this key.
  if (auto button = object.get_component<engine::Button>()) a.with("interactable", button->interactable());
  if (auto slider = object.get_component<engine::Slider>())
    a.with("value", JsonAnswer::number(slider->value()));
  if (auto rect = object.get_component<engine::UiRect>()) {
    // Canvas pixels from the top-left corner: where `pointer` finds the element.
    const engine::CanvasRect r = rect->canvas_rect();
    a.with("rect", Json::array({JsonAnswer::number(r.min.x), JsonAnswer::number(r.min.y),
                                JsonAnswer::number(r.size.x), JsonAnswer::number(r.size.y)}));
  }
  return a;
}

JsonAnswer Console::handle(const GetObject& c) {
  const engine::GameObject* object = ObjectPath::find(engine_, c.path);
  if (!object) return no_object(c.path);
  return describe(*object);
}

JsonAnswer Console::handle(const ListChildren& c) {
  std::vector<engine::GameObject*> children;
  // "/" names no object but the top of the scene, so it is handled before the path lookup, which
  // would have to find an object.
  if (c.path == "/") {
    children = ObjectPath::live_roots(engine_);
  } else {
    const engine::GameObject* object = ObjectPath::find(engine_, c.path);
    if (!object) return no_object(c.path);
    children = ObjectPath::live_children(*object);
  }
  Json names = Json::array();
  for (const engine::GameObject* child : children) names.push_back(child->name());
  return JsonAnswer::success().with("path", c.path).with("children", std::move(names));
}

JsonAnswer Console::handle(const FindTag& c) {
  Json paths = Json::array();
  // Objects waiting for destruction are left out. A tag that nobody carries is a success with an
  // empty list, not a failure.
  for (const auto& object : engine_.find_all_with_tag(c.tag))
    if (!object->destroy_requested()) paths.push_back(ObjectPath::of(*object));
  return JsonAnswer::success().with("tag", c.tag).with("paths", std::move(paths));
}

// Works in two steps: it first fills actual, holds and problem, then builds the answer from them.
// The type held in c.value has to fit the field (bool for Exists, float for Value, Vec3 for
// Position), since std::get throws otherwise.
JsonAnswer Console::handle(const Expect& c) {
  const engine::GameObject* object = ObjectPath::find(engine_, c.path);
  Json actual;
  bool holds = false;
  std::string problem;
  // Exists is settled before the null check because a missing object can be the expected result:
  // expecting false on a path with no object holds.
  if (c.field == ObjectField::Exists) {
    actual = object != nullptr;
    holds = (object != nullptr) == std::get<bool>(c.value);
  } else if (!object) {
    problem = fmt::format("no object at {}", c.path);
  } else {
    // Reading through describe keeps expect and get in agreement: a field can be checked exactly
    // when get would show it.
    const Json described = describe(*object).json();
    if (!described.contains(c.field_name)) {
      // The replace handler puts a substitute character in place of bytes that are not valid
      // UTF-8. With the default handler dump would throw, and the message about the failed check
      // would be lost.
      problem = fmt::format("{} has no {} (its components: {})", c.path, c.field_name,
                            described["components"].dump(-1, ' ', false, Json::error_handler_t::replace));
    } else {
      actual = described[c.field_name];
      switch (c.field) {
        case ObjectField::Value:
          // The slider pointer is not tested because describe writes "value" only when it finds a
          // Slider, and that key has just been seen. Reading the component gives the float itself
          // rather than its JSON form.
          holds = close_to(object->get_component<engine::Slider>()->value(), std::get<float>(c.value),
                           kValueTolerance);
          break;
        case ObjectField::Position: {
          const engine::math::Vec3 p = object->position();
          const auto& e = std::get<engine::math::Vec3>(c.value);
          holds = close_to(p.x, e.x, kPositionTolerance) && close_to(p.y, e.y, kPositionTolerance) &&
                  close_to(p.z, e.z, kPositionTolerance);
          break;
        }
        default:
          // Exact comparison of JSON values, including their type: the text "true" does not equal
          // the boolean true.
          holds = actual == expected_json(c.value);
          break;
      }
    }
  }

  const Json expected = expected_json(c.value);
  if (holds)
    return JsonAnswer::success().with("path", c.path).with("field", c.field_name).with("value", actual);

  // execute reads this flag after the handler returns and ends the script with exit code 1; the
  // failed answer alone would not stop it.
  expectation_failed_ = true;
  if (problem.empty())
    problem = fmt::format("{} {} is {}, expected {}", c.path, c.field_name,
                          actual.dump(-1, ' ', false, Json::error_handler_t::replace),
                          expected.dump(-1, ' ', false, Json::error_handler_t::replace));
  JsonAnswer a = JsonAnswer::failure("expect failed: " + problem);
  a.with("path", c.path).with("field", c.field_name).with("expected", expected);
  // actual is still null when the object or the field was not found, and the key is then left out
  // of the answer.
  if (!actual.is_null()) a.with("actual", actual);
  return a;
}

// ------------------------------------------------------------------ acting as the player

JsonAnswer Console::handle(const ClickButton& c) {
  // The checks run from the most basic to the most specific, so the message names the first thing
  // that keeps a player from clicking. Nothing has changed when one of them refuses.
  engine::GameObject* object = ObjectPath::find(engine_, c.path);
  if (!object) return no_object(c.path);
  auto button = object->get_component<engine::Button>();
  if (!button) return JsonAnswer::failure(fmt::format("{} has no button", c.path));
  if (!object->active_in_hierarchy())
    return JsonAnswer::failure(fmt::format("the button {} is not active", c.path));
  if (!button->enabled()) return JsonAnswer::failure(fmt::format("the button {} is disabled", c.path));
  if (!button->interactable())
    return JsonAnswer::failure(fmt::format("the button {} is not interactable", c.path));
  // The label of a full-screen ad is passed in because it is not one of the game's own objects,
  // yet it hides them.
  if (const auto cover = engine::UiSnapshot::cover_of(engine_, *object, full_screen_ad()))
    return JsonAnswer::failure(fmt::format("the button {} is covered by {}", c.path, *cover));
  button->click();
  return JsonAnswer::success().with("path", c.path);
}

JsonAnswer Console::handle(const MoveSlider& c) {
  engine::GameObject* object = ObjectPath::find(engine_, c.path);
  if (!object) return no_object(c.path);
  auto slider = object->get_component<engine::Slider>();
  if (!slider) return JsonAnswer::failure(fmt::format("{} has no slider", c.path));
  if (!slider->is_active_and_enabled() || !slider->interactable())
    return JsonAnswer::failure(
        fmt::format("the slider {} cannot be moved (inactive, disabled or not interactable)", c.path));
  if (const auto cover = engine::UiSnapshot::cover_of(engine_, *object, full_screen_ad()))
    return JsonAnswer::failure(fmt::format("the slider {} is covered by {}", c.path, *cover));
  // A value outside the range is refused rather than clamped, so a script with a wrong number
  // fails visibly. Both ends are allowed.
  if (c.value < slider->min_value() || c.value > slider->max_value())
    return JsonAnswer::failure(fmt::format("slider: VALUE must be from {} to {} for {}, not {}",
                                           slider->min_value(), slider->max_value(), c.path, c.value));
  slider->set_value(c.value);
  // The value is read back from the slider, so the answer shows what the slider holds now, not
  // just what was asked.
  return JsonAnswer::success().with("path", c.path).with("value", JsonAnswer::number(slider->value()));
}

JsonAnswer Console::handle(const CallMethod& c) {
  engine::GameObject* object = ObjectPath::find(engine_, c.path);
  if (!object) return no_object(c.path);
  const MethodBindings::Match match = bindings_.find(*object, c.method);
  // Two different mistakes get two different messages: a method name that no binding knows, and a
  // known method whose behaviour is not on this object. The second lists the components to help
  // find the right path.
  if (!match) {
    if (!bindings_.knows(c.method))
      return JsonAnswer::failure(fmt::format("{} is not a method the game binds to its UI", c.method));
    std::string classes;
    for (int i = 0; i < object->component_count(); ++i)
      classes += (classes.empty() ? "" : ", ") + component_name(object->component(i));
    return JsonAnswer::failure(
        fmt::format("no behaviour on {} has {} (its components: {})", c.path, c.method, classes));
  }

  // Taken before the call. After it, neither the object nor the behaviour is touched, so the
  // answer can still be built if the method changes or removes them.
  const std::string owner = match.behaviour->class_name();
  MethodBindings::Argument argument;
  switch (match.binding->parameter) {
    case MethodBindings::Parameter::None:
      if (c.argument) return JsonAnswer::failure(fmt::format("{}.{} takes no argument", owner, c.method));
      break;
    case MethodBindings::Parameter::Text:
      if (!c.argument)
        return JsonAnswer::failure(fmt::format("{}.{} takes a text argument", owner, c.method));
      argument = *c.argument;
      break;
    case MethodBindings::Parameter::WholeNumber: {
      const std::optional<int> n = c.argument ? whole_number(*c.argument) : std::nullopt;
      if (!n) return JsonAnswer::failure(fmt::format("{}.{} takes a whole number argument", owner, c.method));
      // When the binding can count its choices, the number is an index into them. With 5 choices 0
      // to 4 pass and 5 is refused before the method sees it; with none, every index is refused.
      // Without a counter any int is passed on.
      if (match.binding->choices) {
        const int count = match.binding->choices(*match.behaviour);
        if (count <= 0)
          return JsonAnswer::failure(fmt::format("{}.{} has nothing to choose from", owner, c.method));
        if (*n < 0 || *n >= count)
          return JsonAnswer::failure(
              fmt::format("{}.{} takes a whole number from 0 to {}, not {}", owner, c.method, count - 1, *n));
      }
      argument = *n;
      break;
    }
  }

  // Caught here rather than in execute so that the error also goes to the log and names the
  // behaviour and path.
  try {
    match.binding->call(*match.behaviour, argument);
  } catch (const std::exception& e) {
    const std::string error = fmt::format("{}.{} on {} failed: {}", owner, c.method, c.path, e.what());
    engine::Log::error(error);
    return JsonAnswer::failure(error);
  }
  JsonAnswer a = JsonAnswer::success();
  a.with("path", c.path).with("behaviour", owner).with("method", c.method);
  if (c.argument) a.with("argument", *c.argument);
  return a;
}

JsonAnswer Console::handle(const Drive& c) {
  // A walker has no brake of its own: throttle 1 with brake 0.2 becomes a move of 0, while the
  // turn still applies. A vehicle receives all three values unchanged.
  const Driven target = driven(engine_);
  if (!target.object)
    return JsonAnswer::failure("nobody to drive: no walking character and no player vehicle");
  if (target.walker) {
    // On foot a brake means standing still.
    target.walker->set_move(c.brake > 0.0f ? 0.0f : c.throttle);
    target.walker->set_turn(c.steer);
  } else {
    target.vehicle->set_throttle(c.throttle);
    target.vehicle->set_steering(c.steer);
    target.vehicle->set_brake(c.brake);
  }
  return JsonAnswer::success()
      .with("target", ObjectPath::of(*target.object))
      .with("kind", target.walker ? "walker" : "vehicle");
}

JsonAnswer Console::handle(const Teleport& c) {
  const engine::GameObject* destination = ObjectPath::find(engine_, c.path);
  if (!destination) return no_object(c.path);
  const Driven target = driven(engine_);
  if (!target.object)
    return JsonAnswer::failure("nobody to teleport: no walking character and no player vehicle");

  // Position and rotation are copied before anything moves, so a destination that hangs under the
  // moved object still gives the place it had when the command began.
  const engine::math::Vec3 position = destination->position();
  const engine::math::Quat rotation = destination->rotation();
  engine::GameObject& moved = *target.object;
  // With a rigid body the move goes through the body, and both velocities are zeroed; otherwise it
  // would arrive still carrying the speed and spin it had before. Without one, the object is
  // placed directly.
  if (auto body = moved.get_component<engine::RigidBody>()) {
    body->set_position(position);
    body->set_rotation(rotation);
    body->set_velocity(engine::math::Vec3(0.0f));
    body->set_angular_velocity(engine::math::Vec3(0.0f));
  } else {
    moved.set_position(position);
    moved.set_rotation(rotation);
  }
  return JsonAnswer::success()
      .with("target", ObjectPath::of(moved))
      .with("kind", target.walker ? "walker" : "vehicle")
      .with("position", JsonAnswer::vector(moved.position()));
}

JsonAnswer Console::handle(const Pointer& c) {
  auto& input = engine_.service<engine::InputState>();
  auto& ui = engine_.service<engine::UiInput>();
  // The UI takes canvas points as given; the input state wants screen pixels from the bottom-left corner.
  const engine::math::Vec2 point{c.x, c.y};
  const engine::math::Vec2 canvas_size = input_canvas_size(engine_);
  // Scales to the screen and flips y, since canvas y grows downwards. On a 1000 x 500 canvas and a
  // 2000 x 1000 screen, point (250, 100) becomes x = 250 * 2000 / 1000 = 500 and y = 1000 * (1 -
  // 0.2) = 800.
  const engine::math::Vec2 screen{c.x * static_cast<float>(input.screen_width()) / canvas_size.x,
                                  static_cast<float>(input.screen_height()) * (1.0f - c.y / canvas_size.y)};
  const bool touch = input.mobile_platform();
  JsonAnswer a = JsonAnswer::success();
  // A refused press returns before the input state or the UI is told anything, so no finger or
  // button is left down. Drag and Up skip these checks, which lets a press that has begun be
  // finished even if an ad has appeared meanwhile.
  if (c.phase == PointerPhase::Down) {
    // A press on an ad never reaches the game's UI.
    auto& screen = engine_.service<engine::UiScreen>();
    // Refreshed first because both the size and the covers read below come from it.
    screen.refresh();
    if (const auto ad = full_screen_ad())
      return JsonAnswer::failure(fmt::format("the point {} {} is covered by {}", c.x, c.y, *ad));
    // Banner rectangles are in window units, a third scale beside canvas and screen. With a canvas
    // 1000 wide and a window 400 wide, x = 250 becomes 100; y is not flipped here.
    const engine::math::Vec2 in_window = point * (screen.size() / canvas_size);
    for (const engine::ScreenCover& banner : screen.covers())
      if (banner.rect.contains(in_window))
        return JsonAnswer::failure(fmt::format("the point {} {} is covered by {}", c.x, c.y, banner.name));
  }
  // In each phase the input state is updated before the UI, so a UI handler that reads the input
  // finds the pointer at the new point. Touch platforms use finger 0, the others mouse button 0.
  switch (c.phase) {
    case PointerPhase::Down: {
      if (touch) {
        input.begin_touch(0, screen);
      } else {
        input.set_mouse_position(screen);
        input.set_mouse_button(0, true);
      }
      const engine::UiHit hit = ui.press(point);
      // The object that handles the press is preferred to the one merely under the point; if there
      // is neither, "hit" is null.
      const auto& over = hit.handler ? hit.handler : hit.target;
      a.with("hit", over ? Json(ObjectPath::of(*over)) : Json(nullptr));
      break;
    }
    case PointerPhase::Drag:
      if (touch)
        input.move_touch(0, screen);
      else
        input.set_mouse_position(screen);
      ui.drag(point);
      break;
    case PointerPhase::Up: {
      if (touch) {
        input.end_touch(0, screen);
      } else {
        input.set_mouse_position(screen);
        input.set_mouse_button(0, false);
      }
      a.with("clicked", ui.release(point));
      break;
    }
  }
  return a;
}

JsonAnswer Console::handle(const AppControl& c) {
  // Pausing twice or resuming a running app is refused, so the engine sees only real changes of
  // state. Quit just puts in the request: this answer is still written, and execute then ends the
  // script.
  switch (c.action) {
    case AppAction::Pause:
      if (engine_.app_paused()) return JsonAnswer::failure("the app is already in the background");
      engine_.set_app_paused(true);
      return JsonAnswer::success().with("paused", true);
    case AppAction::Resume:
      if (!engine_.app_paused()) return JsonAnswer::failure("the app is not in the background");
      engine_.set_app_paused(false);
      return JsonAnswer::success().with("paused", false);
    case AppAction::Quit:
      engine_.quit();
      return JsonAnswer::success().with("quit", true);
  }
  return JsonAnswer::failure("unknown app action");
}

// ------------------------------------------------------------------ the preference store

namespace {

// Null stands for "no store is open", which the prefs handlers check before use. The pointer is
// borrowed, so it should not be kept beyond the command.
engine::PreferenceStore* store() {
  return engine::PreferenceStore::has_current() ? &engine::PreferenceStore::current() : nullptr;
}

JsonAnswer no_store() { return JsonAnswer::failure("no preference store is open"); }

}  // namespace

JsonAnswer Console::handle(const PrefsGet& c) {
  engine::PreferenceStore* prefs = store();
  if (!prefs) return no_store();
  // This check has to come before the type test below: a missing key would also return the two
  // different defaults and be taken for a float.
  if (!prefs->has_key(c.key)) return JsonAnswer::failure(fmt::format("no key \"{}\" in the store", c.key));
  JsonAnswer a = JsonAnswer::success();
  a.with("key", c.key);
  // A key read as the other type gives the default, so two different defaults tell the types apart.
  if (prefs->get_int(c.key, 0) == prefs->get_int(c.key, 1))
    a.with("type", "int").with("value", prefs->get_int(c.key));
  else
    a.with("type", "float").with("value", JsonAnswer::number(prefs->get_float(c.key)));
  return a;
}

JsonAnswer Console::handle(const PrefsSet& c) {
  engine::PreferenceStore* prefs = store();
  if (!prefs) return no_store();
  JsonAnswer a = JsonAnswer::success();
  a.with("key", c.key);
  try {
    // The type held in the variant decides the type stored, so the int 1 and the float 1 are
    // stored through different setters.
    if (const auto* i = std::get_if<std::int32_t>(&c.value)) {
      prefs->set_int(c.key, *i);
      a.with("type", "int").with("value", *i);
    } else {
      const float f = std::get<float>(c.value);
      prefs->set_float(c.key, f);
      a.with("type", "float").with("value", JsonAnswer::number(f));
    }
  } catch (const std::invalid_argument& e) {
    return JsonAnswer::failure(fmt::format("prefs set: {}", e.what()));
  }
  return a;
}

JsonAnswer Console::handle(const PrefsHas& c) {
  engine::PreferenceStore* prefs = store();
  if (!prefs) return no_store();
  return JsonAnswer::success().with("key", c.key).with("has", prefs->has_key(c.key));
}

JsonAnswer Console::handle(const PrefsFlush&) {
  engine::PreferenceStore* prefs = store();
  if (!prefs) return no_store();
  prefs->flush();
  // Whether the write worked is judged by what is left: a store still dirty after flush has
  // changes that did not reach the disk.
  if (prefs->dirty()) return JsonAnswer::failure("the store could not be written; the log says why");
  return JsonAnswer::success();
}

// ------------------------------------------------------------------ records

JsonAnswer Console::handle(const ReadLog&) {
  // Reading drains the captured log, so a line is handed out once and the next call starts with
  // whatever was logged since. Any level other than Error is shown as "debug".
  Json lines = Json::array();
  for (const engine::LogLine& line : log_->lines())
    lines.push_back(
        {{"level", line.level == engine::LogLevel::Error ? "error" : "debug"}, {"text", line.text}});
  log_->clear();
  return JsonAnswer::success().with("lines", std::move(lines));
}

JsonAnswer Console::handle(const ReadEvents&) {
  Json events = Json::array();
  if (const auto* analytics = engine_.find_service<engine::AnalyticsSdk>()) {
    const auto& all = analytics->events();
    // The SDK's record is left as it is and only a read position moves. If 5 events were read and
    // the record was then cleared and holds 2, 5 > 2 resets the position and both are returned.
    if (events_read_ > all.size()) events_read_ = 0;
    for (std::size_t i = events_read_; i < all.size(); ++i) {
      Json parameters = Json::array();
      for (const auto& [name, value] : all[i].parameters)
        parameters.push_back({{"name", name}, {"value", value}});
      events.push_back({{"event", all[i].name}, {"parameters", std::move(parameters)}});
    }
    events_read_ = all.size();
  }
  return JsonAnswer::success().with("events", std::move(events));
}

JsonAnswer Console::handle(const ReadAds&) {
  Json calls = Json::array();
  Json events = Json::array();
  if (const auto* ads = engine_.find_service<engine::MobileAdsSdk>()) {
    // Calls and events are separate lists with their own read positions, passed by reference so
    // that they carry over to the next command.
    auto read_new = [](const std::vector<std::string>& all, std::size_t& read, Json& out) {
      // The record may have been cleared since; then everything in it is new.
      if (read > all.size()) read = 0;
      for (std::size_t i = read; i < all.size(); ++i) out.push_back(all[i]);
      read = all.size();
    };
    read_new(ads->calls(), ad_calls_read_, calls);
    read_new(ads->events(), ad_events_read_, events);
  }
  return JsonAnswer::success().with("calls", std::move(calls)).with("events", std::move(events));
}

// ------------------------------------------------------------------ the simulated SDKs

JsonAnswer Console::handle(const SdkFill& c) {
  auto& ads = engine_.service<engine::MobileAdsSdk>();
  // The loop casts 0 to kAdFormatCount - 1 to AdFormat, so the enumerators have to be consecutive
  // from 0. The settings are read, changed in one field and written back, so a latency set by
  // SdkLatency survives.
  for (int f = 0; f < engine::kAdFormatCount; ++f) {
    const auto format = static_cast<engine::AdFormat>(f);
    engine::MobileAdsSdk::LoadSettings settings = ads.load_settings(format);
    settings.fill_rate = c.on ? 1.0 : 0.0;
    ads.set_load_settings(format, settings);
  }
  return JsonAnswer::success().with("fill", c.on ? "on" : "off");
}

JsonAnswer Console::handle(const SdkLatency& c) {
  auto& ads = engine_.service<engine::MobileAdsSdk>();
  for (int f = 0; f < engine::kAdFormatCount; ++f) {
    const auto format = static_cast<engine::AdFormat>(f);
    engine::MobileAdsSdk::LoadSettings settings = ads.load_settings(format);
    // Only the latency changes; the fill rate chosen with SdkFill is written back as it was read.
    settings.latency_seconds = c.seconds;
    ads.set_load_settings(format, settings);
  }
  return JsonAnswer::success().with("latency", c.seconds);
}

JsonAnswer Console::handle(const SdkConsent& c) {
  auto& ads = engine_.service<engine::MobileAdsSdk>();
  engine::MobileAdsSdk::ConsentOutcome outcome;
  // The choice sets what the consent flow will report, not the result of a flow run here. Error is
  // the one case that fills outcome.error, which is why "flowError" appears in the answer only
  // then.
  switch (c.choice) {
    case ConsentChoice::Obtained:
      outcome.status = engine::ConsentStatus::Obtained;
      break;
    case ConsentChoice::Required:
      outcome.status = engine::ConsentStatus::Required;
      break;
    case ConsentChoice::NotRequired:
      outcome.status = engine::ConsentStatus::NotRequired;
      break;
    case ConsentChoice::Error:
      // A flow that fails leaves the decision on the device as it was.
      outcome.status = ads.consent_status();
      outcome.error = "the consent form could not be loaded";
      break;
  }
  ads.set_consent_outcome(outcome);
  JsonAnswer a = JsonAnswer::success();
  a.with("status", std::string(engine::name(outcome.status)));
  if (outcome.error) a.with("flowError", *outcome.error);
  return a;
}

JsonAnswer Console::handle(const SdkDeps& c) {
  auto& analytics = engine_.service<engine::AnalyticsSdk>();
  // Any unavailable state is set as UnavailableOther; this command cannot choose among other
  // reasons.
  const engine::DependencyStatus status =
      c.available ? engine::DependencyStatus::Available : engine::DependencyStatus::UnavailableOther;
  analytics.set_dependency_status(status);
  return JsonAnswer::success().with("status", engine::name(status));
}

JsonAnswer Console::handle(const SdkCloseAfter& c) {
  auto& ads = engine_.service<engine::MobileAdsSdk>();
  for (int f = 0; f < engine::kAdFormatCount; ++f) {
    const auto format = static_cast<engine::AdFormat>(f);
    engine::MobileAdsSdk::ShowSettings settings = ads.show_settings(format);
    settings.display_seconds = c.seconds;
    ads.set_show_settings(format, settings);
  }
  return JsonAnswer::success().with("closeAfter", c.seconds);
}

// ------------------------------------------------------------------ pictures

JsonAnswer Console::handle(const Screenshot& c) {
  // The writer is a callback that may be unset; without it there is nothing to draw with, so the
  // path is not even prepared.
  if (!screenshot_writer_) return JsonAnswer::failure("no renderer (run with --offscreen)");
  std::filesystem::path file;
  std::string error;
  try {
    // Made ready without following links, so the picture cannot land outside the data folder.
    file = engine::DataFolder::file_inside(c.file);
  } catch (const std::exception& e) {
    error = e.what();
  }
  // The writer runs only if the path was made ready. If it returns false without a message, the
  // general one is filled in, so an empty error means success from here on.
  if (error.empty() && !screenshot_writer_(file, &error) && error.empty())
    error = "the picture was not saved";
  if (!error.empty()) {
    const std::string line = fmt::format("screenshot {} failed: {}", c.file, error);
    engine::Log::error(line);
    return JsonAnswer::failure(line);
  }
  return JsonAnswer::success().with("file", file.string()).with("frame", engine_.clock().frame);
}

// ------------------------------------------------------------------ recording

JsonAnswer Console::handle(const Record& c) {
  // The recorder has to be running already: start merely remembers the target file and tells the
  // recorder nothing. The replay is fetched and written at stop.
  auto* recorder = engine_.find_service<engine::ReplayRecorder>();
  if (!recorder || !recorder->recording()) return JsonAnswer::failure("this run is not being recorded");
  const std::filesystem::path file = engine::DataFolder::current() / (c.start ? c.file : std::string());
  if (c.start) {
    // A second start is refused, so the file chosen first is not silently replaced.
    if (record_file_)
      return JsonAnswer::failure(fmt::format("already recording to {}", record_file_->string()));
    record_file_ = file;
    return JsonAnswer::success().with("file", file.string()).with("frame", engine_.clock().frame);
  }
  if (!record_file_) return JsonAnswer::failure("no recording was started");
  const engine::ReplayFile replay = recorder->replay();
  // If writing fails, record_file_ stays set, so stop can be tried again with the same target. It
  // is cleared only after the bytes are written, which allows a new start.
  try {
    std::filesystem::create_directories(record_file_->parent_path());
    engine::TextFile::write(*record_file_, replay.file_bytes());
  } catch (const std::exception& e) {
    return JsonAnswer::failure(fmt::format("cannot write {}: {}", record_file_->string(), e.what()));
  }
  JsonAnswer a = JsonAnswer::success();
  a.with("file", record_file_->string()).with("frames", replay.end_frame);
  record_file_.reset();
  return a;
}

}  // namespace haulroute

namespace haulroute {

// Gives the label of the ad on show, or nothing when no ad is showing or the ads service is
// absent. Clicks, sliders and presses use it to refuse input, and ShowLayout passes it to the
// snapshot.
std::optional<std::string> Console::full_screen_ad() const {
  if (const auto* ads = engine_.find_service<engine::MobileAdsSdk>())
    if (const auto ad = ads->showing()) return ad->label();
  return std::nullopt;
}

JsonAnswer Console::handle(const ShowLayout&) {
  // Everything in the answer comes from this one snapshot, so the window, banners and elements
  // describe the same moment.
  const engine::UiSnapshot shot = engine::UiSnapshot::take(engine_, full_screen_ad());
  Json banners = Json::array();
  for (const engine::ScreenCover& banner : shot.banners) banners.push_back(rect_json(banner.rect));
  Json elements = Json::array();
  for (const engine::UiSnapshot::Element& e : shot.elements) {
    Json element = Json::object();
    element["path"] = e.path;
    element["kind"] = e.kind;
    element["rect"] = rect_json(e.rect);
    element["text"] = e.text;
    // An element without a foreground colour gets a null "fg" and no "fontSize".
    element["fg"] = e.fg ? Json(hex_colour(*e.fg)) : Json(nullptr);
    element["bg"] = hex_colour(e.bg);
    if (!e.icon.empty()) element["icon"] = e.icon;
    if (e.fg) element["fontSize"] = JsonAnswer::number(e.font_px);
    element["interactive"] = e.interactive;
    element["covered"] = e.covered;
    if (e.covered) element["coveredBy"] = e.covered_by;
    // The share or amount is written even when it is zero, whereas "overBy" is added only above
    // zero, just as "coveredBy" is tied to "covered".
    element["over"] = JsonAnswer::number(e.over);
    if (e.over > 0.0f) element["overBy"] = e.over_by;
    element["hidden"] = e.hidden;
    elements.push_back(std::move(element));
  }
  return JsonAnswer::success()
      .with("window", Json::array({JsonAnswer::number(shot.window.x), JsonAnswer::number(shot.window.y)}))
      .with("safe", rect_json(shot.safe))
      .with("banners", std::move(banners))
      .with("elements", std::move(elements));
}

}  // namespace haulroute
