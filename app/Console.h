#pragma once
// The automation console: runs script commands against a running engine and answers each with one JSON
// line. It drives the game the way a player would (buttons, sliders, the pointer, the driving inputs), reads
// what a player would see, and reaches the preference store, the logs and the simulated SDKs for QA.
//
// A command that cannot run (a malformed line, a missing object, a button that cannot be pressed) is
// answered with ok:false and a reason and changes nothing. An `expect` that does not hold ends the script.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/Command.h"
#include "app/JsonAnswer.h"
#include "app/MethodBindings.h"

namespace engine {
class Engine;
class GameObject;
class MemoryLogSink;
}  // namespace engine

namespace haulroute {

class Console {
 public:
  // Starts collecting log lines for `log` at once, so build the console before loading the first scene.
  Console(engine::Engine& engine, const MethodBindings& bindings);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  struct Reply {
    std::string line;  // the JSON answer, without a line break
    bool ok = true;
    // The script goes no further: an expect failed (exit code 1) or the app quit (exit code 0).
    bool ends_script = false;
    int exit_code = 0;
  };
  // Writes a picture of the last frame drawn to a PNG file, or says why it cannot. Without one, `screenshot`
  // is refused: a headless run draws nothing.
  using ScreenshotWriter = std::function<bool(const std::filesystem::path& file, std::string* error)>;
  void set_screenshot_writer(ScreenshotWriter writer) { screenshot_writer_ = std::move(writer); }

  // Answers one script line; nothing for a blank or comment-only line.
  std::optional<Reply> execute(std::string_view line);

  // Runs every line of `script`, writing each answer as one line to `out`. Stops after a failed expect or
  // when the app quits. Returns the exit code: 1 after a failed expect, otherwise 0.
  int run(std::istream& script, std::ostream& out);

 private:
  JsonAnswer dispatch(const Command& command);
  JsonAnswer handle(const RunFrames& c);
  JsonAnswer handle(const Wait& c);
  JsonAnswer handle(const ShowTime& c);
  JsonAnswer handle(const ShowScene& c);
  JsonAnswer handle(const GetObject& c);
  JsonAnswer handle(const ListChildren& c);
  JsonAnswer handle(const FindTag& c);
  JsonAnswer handle(const ClickButton& c);
  JsonAnswer handle(const MoveSlider& c);
  JsonAnswer handle(const CallMethod& c);
  JsonAnswer handle(const Expect& c);
  JsonAnswer handle(const Drive& c);
  JsonAnswer handle(const Teleport& c);
  JsonAnswer handle(const Pointer& c);
  JsonAnswer handle(const AppControl& c);
  JsonAnswer handle(const PrefsGet& c);
  JsonAnswer handle(const PrefsSet& c);
  JsonAnswer handle(const PrefsHas& c);
  JsonAnswer handle(const PrefsFlush& c);
  JsonAnswer handle(const ReadLog& c);
  JsonAnswer handle(const ReadEvents& c);
  JsonAnswer handle(const ReadAds& c);
  JsonAnswer handle(const SdkFill& c);
  JsonAnswer handle(const SdkLatency& c);
  JsonAnswer handle(const SdkConsent& c);
  JsonAnswer handle(const SdkDeps& c);
  JsonAnswer handle(const SdkCloseAfter& c);
  JsonAnswer handle(const Screenshot& c);
  JsonAnswer handle(const Record& c);
  JsonAnswer handle(const ShowLayout& c);

  // Runs up to `count` frames, fewer when the app quits; returns how many ran.
  std::int64_t run_frames(std::int64_t count);
  JsonAnswer describe(const engine::GameObject& object) const;
  // The name of the full-screen ad on screen, if one is up.
  std::optional<std::string> full_screen_ad() const;

  engine::Engine& engine_;
  const MethodBindings& bindings_;
  std::shared_ptr<engine::MemoryLogSink> log_;
  std::size_t events_read_ = 0;
  std::size_t ad_calls_read_ = 0;
  std::size_t ad_events_read_ = 0;
  bool expectation_failed_ = false;
  ScreenshotWriter screenshot_writer_;
  std::optional<std::filesystem::path> record_file_;  // between `record start` and `record stop`
};

}  // namespace haulroute
