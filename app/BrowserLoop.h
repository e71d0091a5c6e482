#pragma once
// The game in a browser page (the WebAssembly build): the window's loop, driven by the browser's animation
// frames instead of a loop of our own, plus what the page reaches from JavaScript.
//
// The page calls, through the functions exported below:
//   hr_console(line)   one automation-console command; returns its JSON answer ("" for a blank or comment
//                      line), so a test drives the page as it drives the desktop program's --script
//   hr_tilt(degrees)   the phone's left-right tilt, screen-relative (positive: the right edge down); in the
//                      tilt control mode it holds "left" or "right" past a small dead zone, as the right
//                      mouse button does on a desktop
//   hr_page_hidden()   the page is going away or out of sight: the app goes to the background and the
//                      store is written now (no animation frame runs while the page is hidden)
// and the program calls the page's Module.hrGameStarted() after the first frame is drawn,
// Module.hrSceneDrawn(index, name) after the first frame of each scene is drawn, and Module.hrGameEnded()
// when the game quits.

#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "app/Console.h"
#include "app/GameApp.h"
#include "app/MethodBindings.h"

namespace presenter {
class Presenter;
}  // namespace presenter

namespace haulroute {

class BrowserLoop : public AppLoop {
 public:
  // Tilts smaller than this (degrees either way) steer straight.
  static constexpr float kTiltDeadZone = 8.0f;

  // Starts `app` in the page and hands its frames to the browser, then returns (main returns with it; the
  // browser calls each frame from then on). The loop, the app and the presenter live on in the page until
  // the game quits, when the app finishes its run. Returns 0, or the app's exit code when it cannot start.
  static int start_in_page(std::unique_ptr<GameApp> app, std::unique_ptr<presenter::Presenter> presenter,
                           std::ostream& errors);

  BrowserLoop(std::unique_ptr<GameApp> app, std::unique_ptr<presenter::Presenter> presenter,
              std::ostream& errors);
  ~BrowserLoop() override;

  void attach(engine::Engine& engine) override;
  // Hands the frames to the browser and returns at once: the browser calls frame() at each animation frame.
  int run(engine::Engine& engine) override;

  std::string command(std::string_view line);
  void set_tilt(float degrees);
  void page_hidden();

  // The loop the page's functions reach; null before attach().
  static BrowserLoop* current();

 private:
  static void frame_callback(void* loop);
  void frame();
  void tilt_keys();
  void stop();

  // The presenter outlives the app's engine, as it does in the desktop's window.
  std::unique_ptr<presenter::Presenter> presenter_;
  std::unique_ptr<GameApp> app_;
  std::ostream& errors_;
  engine::Engine* engine_ = nullptr;
  MethodBindings bindings_;
  std::unique_ptr<Console> console_;
  double last_ms_ = 0.0;
  bool started_ = false;
  int drawn_scene_ = -1;
  bool stopped_ = false;
  float tilt_ = 0.0f;
  std::set<std::string> tilt_keys_;
};

}  // namespace haulroute
