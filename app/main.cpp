// haulroute: the game's program. The window mode comes with the presenter; this build runs headless, with
// the automation console reading a script.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/AppOptions.h"
#include "app/HeadlessApp.h"
#include "platform/core/Engine.h"

// content/ may build before it offers its scene registration.
#if HR_WITH_CONTENT && __has_include("content/Scenes.h")
#define HR_REGISTERS_SCENES 1
#include "content/Scenes.h"
#endif

namespace {

void register_game_scenes([[maybe_unused]] engine::Engine& engine,
                          [[maybe_unused]] const haulroute::AppOptions& options) {
#if HR_REGISTERS_SCENES
  content::SceneOptions scenes;
  scenes.ad_test_mode = !options.real_ad_ids;
  scenes.ad_debug_mode = options.debug;
  content::register_scenes(engine, scenes);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const haulroute::ParsedOptions parsed = haulroute::AppOptions::parse(argc, argv, std::cout, std::cerr);
  if (!parsed.options) return parsed.exit_code;
  const haulroute::AppOptions& options = *parsed.options;

  if (!options.headless) {
    std::cerr
        << "haulroute: the window mode is not available in this build; run with --headless --script FILE\n";
    return 2;
  }

  std::ifstream file;
  std::istream* script = &std::cin;
  if (options.script != "-") {
    std::error_code error;
    if (std::filesystem::is_directory(options.script, error)) {
      std::cerr << "haulroute: the script " << options.script << " is a folder, not a file\n";
      return 2;
    }
    file.open(options.script);
    if (!file) {
      std::cerr << "haulroute: cannot read the script " << options.script << ": " << std::strerror(errno)
                << '\n';
      return 2;
    }
    script = &file;
  }

  haulroute::HeadlessApp app(options, register_game_scenes);
  return app.run(*script, std::cout, std::cerr);
}
