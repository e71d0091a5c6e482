#pragma once
// The phone's services that the game reaches directly: opening a link in the browser, quitting, and the
// device's memory size.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/core/EngineSystem.h"

namespace engine {

class Engine;

class PlatformServices : public EngineSystem {
 public:
  explicit PlatformServices(Engine& engine);
  ~PlatformServices() override;

  // Opens an http:// or https:// link (scheme in any case) in the browser. The browser is started directly
  // with the argument vector {browser, link}, never through a shell. Anything else (another scheme, an empty
  // link, whitespace or control characters anywhere in it) gets one error line and nothing is started.
  // Returns whether the browser was started (or, in dry-run mode, would have been).
  bool open_url(std::string_view link);
  // Why a link would be refused, or nothing when it would be opened.
  static std::optional<std::string> refusal(std::string_view link);

  // The program that opens links; found on PATH unless it contains a slash.
  void set_browser(std::string program) { browser_ = std::move(program); }
  const std::string& browser() const { return browser_; }
  // In dry-run mode launches are recorded but nothing is started (tests).
  void set_dry_run(bool dry_run) { dry_run_ = dry_run; }
  // The argument vector of every launch, in order.
  const std::vector<std::vector<std::string>>& launches() const { return launches_; }

  // Asks the engine to quit; the host loop stops at the end of the frame.
  void quit();

  // Total memory of the device in MiB, read from the system unless overridden.
  int device_memory_mb() const;
  // Overrides the value (tests, or a phone profile); nullopt goes back to the system's value.
  void set_device_memory_mb(std::optional<int> megabytes) { memory_override_ = megabytes; }
  // MemTotal of a /proc/meminfo text, in MiB.
  static std::optional<int> mem_total_mb(std::string_view meminfo);

  void frame_end() override;

 private:
  void reap_children();

  Engine& engine_;
  std::string browser_ = "xdg-open";
  bool dry_run_ = false;
  std::vector<std::vector<std::string>> launches_;
  std::vector<pid_t> children_;
  std::optional<int> memory_override_;
};

}  // namespace engine
