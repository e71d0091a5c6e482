// haulroute: the game's program. A window to play in by default; --headless and --offscreen run the game at
// a fixed step for the automation console or the autopilot, without a display.

#include <SDL2/SDL.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/PresenterLoops.h"
#include "content/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/replay/BuildId.h"
#include "platform/replay/ReplayFile.h"
#include "presenter/Presenter.h"

#ifdef __EMSCRIPTEN__
#include "app/BrowserLoop.h"
#endif

namespace {

using haulroute::AppOptions;

void register_game_scenes(engine::Engine& engine, const AppOptions& options) {
  content::SceneOptions scenes;
  scenes.ad_test_mode = !options.real_ad_ids;
  scenes.ad_debug_mode = options.debug;
  content::register_scenes(engine, scenes);
}

bool has_display() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

int run_window(haulroute::GameApp& app, const AppOptions& options) {
  presenter::WindowOptions window;
  window.width = options.width;
  window.height = options.height;
  window.fullscreen = options.fullscreen;
  window.sound = !options.mute;
#ifndef __EMSCRIPTEN__
  // A player's window needs a window system. SDL would otherwise fall back to its invisible drivers and
  // run a game nobody can see; SDL_VIDEODRIVER in the environment still decides when it is set.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland,KMSDRM");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!has_display() && !(driver && *driver)) {
    // Said before SDL is tried: its window systems' own complaints would come first and say less.
    std::cerr << "haulroute: no display here (DISPLAY and WAYLAND_DISPLAY are not set), so the game's window "
                 "cannot open\n"
              << "haulroute: --headless or --offscreen run the game without a display (with --script or "
                 "--autoplay)\n";
    return 2;
  }
#endif
  std::string error;
  const auto presenter = presenter::Presenter::create_window(window, &error);
  if (!presenter) {
    std::cerr << "haulroute: cannot open the game's window: " << error << '\n'
              << (has_display() ? ""
                                : "haulroute: no display here (DISPLAY and WAYLAND_DISPLAY are not set)\n")
              << "haulroute: --headless or --offscreen run the game without a display (with --script or "
                 "--autoplay)\n";
    return 2;
  }
  haulroute::WindowLoop loop(*presenter, std::cout);
  return app.run(loop, std::cerr);
}

#ifdef __EMSCRIPTEN__
// In a browser page the window is the page's canvas and the frames are the browser's: main starts the game
// and returns, and what the frames use lives on in the page.
int run_in_page(const AppOptions& options) {
  presenter::WindowOptions window;
  window.width = options.width;
  window.height = options.height;
  window.fullscreen = options.fullscreen;
  window.sound = !options.mute;
  std::string error;
  auto presenter = presenter::Presenter::create_window(window, &error);
  if (!presenter) {
    std::cerr << "haulroute: cannot draw in this page: " << error << '\n';
    return 2;
  }
  return haulroute::BrowserLoop::start_in_page(
      std::make_unique<haulroute::GameApp>(options, register_game_scenes), std::move(presenter), std::cerr);
}
#endif

// The console's script: a file, or standard input for "-". Empty, with the reason on standard error, when
// it cannot be read.
std::unique_ptr<std::istream> open_script(const std::string& script) {
  if (script == "-") return std::make_unique<std::istream>(std::cin.rdbuf());
  std::error_code error;
  if (std::filesystem::is_directory(script, error)) {
    std::cerr << "haulroute: the script " << script << " is a folder, not a file\n";
    return nullptr;
  }
  auto file = std::make_unique<std::ifstream>(script);
  if (!*file) {
    std::cerr << "haulroute: cannot read the script " << script << ": " << std::strerror(errno) << '\n';
    return nullptr;
  }
  return file;
}

int run_fixed_step(haulroute::GameApp& app, const AppOptions& options) {
  std::unique_ptr<std::istream> script;
  std::unique_ptr<haulroute::ScriptLoop> script_loop;
  std::unique_ptr<haulroute::AutoplayLoop> autoplay_loop;
  haulroute::AppLoop* loop = nullptr;
  if (options.autoplay) {
    autoplay_loop = std::make_unique<haulroute::AutoplayLoop>(options, std::cout);
    loop = autoplay_loop.get();
  } else {
    script = open_script(options.script);
    if (!script) return 2;
    script_loop = std::make_unique<haulroute::ScriptLoop>(*script, std::cout, std::cerr);
    loop = script_loop.get();
  }
  if (options.mode() == AppOptions::Mode::Headless) return app.run(*loop, std::cerr);

  std::string error;
  const auto presenter = presenter::Presenter::create_offscreen(options.width, options.height, &error);
  if (!presenter) {
    std::cerr << "haulroute: no offscreen renderer: " << error
              << "\nhaulroute: --headless runs the game without one\n";
    return 2;
  }
  haulroute::OffscreenLoop offscreen(*presenter, *loop, options, std::cout, std::cerr);
  if (script_loop) script_loop->set_screenshot_writer(offscreen.screenshot_writer());
  // The autopilot's pictures show each moment's screen settled, not a panel a frame into its fade.
  if (autoplay_loop) presenter->set_panel_fades(false);
  if (autoplay_loop) autoplay_loop->set_hooks(offscreen.autoplay_hooks());
  return app.run(offscreen, std::cerr);
}

// A scratch data folder for a replay, never the player's own: removed again when the replay is over.
class ScratchFolder {
 public:
  ScratchFolder() {
    const auto base = std::filesystem::temp_directory_path();
    for (int n = 0;; ++n) {
      path_ = base / ("haulroute-replay-" + std::to_string(::getpid()) + "-" + std::to_string(n));
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~ScratchFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

int run_replay(const AppOptions& given) {
  engine::ReplayFile replay;
  AppOptions options;
  std::unique_ptr<ScratchFolder> scratch;
  try {
    replay = engine::ReplayFile::load(given.replay, engine::build_id());
    options = haulroute::replay_options(given, replay.header);
    scratch = std::make_unique<ScratchFolder>();
    haulroute::lay_starting_files(replay.header, scratch->path());
  } catch (const engine::ReplayError& e) {
    std::cerr << "haulroute: cannot replay: " << e.what() << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "haulroute: cannot set up the replay's data folder: " << e.what() << '\n';
    return 2;
  }
  options.data_dir = scratch->path().string();
  const std::string pictures = options.screenshots;
  options.screenshots.clear();  // those are the autopilot's level pictures

  haulroute::GameApp app(options, register_game_scenes);
  app.set_replay(replay.header);
  haulroute::ReplayLoop loop(std::move(replay), std::cout);
  std::string error;
  if (options.mode() == AppOptions::Mode::Headless) return app.run(loop, std::cerr);
  if (options.mode() == AppOptions::Mode::Window) {
    presenter::WindowOptions window;
    window.title = "Haul Route replay";
    window.width = options.width;
    window.height = options.height;
    window.sound = false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland,KMSDRM");
    const auto presenter = presenter::Presenter::create_window(window, &error);
    if (!presenter) {
      std::cerr << "haulroute: cannot open the game's window: " << error << '\n'
                << "haulroute: --headless or --offscreen replay without a display\n";
      return 2;
    }
    haulroute::WindowReplayLoop shown(*presenter, loop);
    return app.run(shown, std::cerr);
  }
  const auto presenter = presenter::Presenter::create_offscreen(options.width, options.height, &error);
  if (!presenter) {
    std::cerr << "haulroute: no offscreen renderer: " << error
              << "\nhaulroute: --headless runs the game without one\n";
    return 2;
  }
  haulroute::OffscreenLoop offscreen(*presenter, loop, options, std::cout, std::cerr);
  int failed_pictures = 0;
  if (!pictures.empty()) {
    // A picture after every digest's frame: two replays that agree draw the same pictures there.
    const auto folder = std::filesystem::absolute(pictures);
    loop.set_after_frame([&, writer = offscreen.screenshot_writer(), folder](std::int64_t frame) {
      if (frame % engine::ReplayFile::kDigestEvery != 0) return;
      std::string why;
      const auto file = folder / fmt::format("frame-{:06}.png", frame);
      if (!writer(file, &why)) {
        std::cerr << "haulroute: cannot save " << file.string() << ": " << why << '\n';
        ++failed_pictures;
      }
    });
  }
  const int exit_code = app.run(offscreen, std::cerr);
  return exit_code == 0 && failed_pictures > 0 ? 1 : exit_code;
}

}  // namespace

int main(int argc, char** argv) {
  const haulroute::ParsedOptions parsed = AppOptions::parse(argc, argv, std::cout, std::cerr);
  if (!parsed.options) return parsed.exit_code;
  const AppOptions& options = *parsed.options;

#ifdef __EMSCRIPTEN__
  if (options.mode() == AppOptions::Mode::Window) return run_in_page(options);
#endif
  if (!options.replay.empty()) return run_replay(options);
  haulroute::GameApp app(options, register_game_scenes);
  if (options.mode() == AppOptions::Mode::Window) return run_window(app, options);
  return run_fixed_step(app, options);
}
