// haulroute: the game's program. A window to play in by default; --headless and --offscreen run the game at
// a fixed step for the automation console or the autopilot, without a display.

#include <SDL2/SDL.h>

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
#include "platform/core/Engine.h"
#include "presenter/Presenter.h"

#ifdef __EMSCRIPTEN__
#include "app/BrowserLoop.h"
#endif

// content/ may build before it offers its scene registration.
#if HR_WITH_CONTENT && __has_include("content/Scenes.h")
#define HR_REGISTERS_SCENES 1
#include "content/Scenes.h"
#endif

namespace {

using haulroute::AppOptions;

void register_game_scenes([[maybe_unused]] engine::Engine& engine,
                          [[maybe_unused]] const AppOptions& options) {
#if HR_REGISTERS_SCENES
  content::SceneOptions scenes;
  scenes.ad_test_mode = !options.real_ad_ids;
  scenes.ad_debug_mode = options.debug;
  content::register_scenes(engine, scenes);
#endif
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
#ifdef __EMSCRIPTEN__
  // In a browser page the window is the page's canvas and the frames are the browser's.
  haulroute::BrowserLoop loop(*presenter);
#else
  haulroute::WindowLoop loop(*presenter, std::cout);
#endif
  return app.run(loop, std::cerr);
}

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
  if (autoplay_loop) autoplay_loop->set_hooks(offscreen.autoplay_hooks());
  return app.run(offscreen, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  const haulroute::ParsedOptions parsed = AppOptions::parse(argc, argv, std::cout, std::cerr);
  if (!parsed.options) return parsed.exit_code;
  const AppOptions& options = *parsed.options;

  haulroute::GameApp app(options, register_game_scenes);
  if (options.mode() == AppOptions::Mode::Window) return run_window(app, options);
  return run_fixed_step(app, options);
}
