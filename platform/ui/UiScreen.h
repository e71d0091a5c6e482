#pragma once
// The window the canvases are shown in, and the parts of it that something drawn over the UI covers (the
// visible ad banners). Reached through engine.service<UiScreen>().
//
// Window pixels have their origin at the top-left corner, y down. The safe area is what the covers leave
// of the window: a cover nearer the top edge takes a band off the top, one nearer the bottom a band off the
// bottom, and a tall cover at a side edge a band off that side. Canvases that keep clear of the covers lay
// their content out inside it (see UiRect).
//
// The covers are read from the cover source at the start of every frame and whenever refresh() is called,
// so a banner that shows, hides or changes size moves the UI from the next frame on.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/math/MathUtil.h"
#include "platform/ui/UiRect.h"

namespace engine {

class Engine;
class GameObject;

// Something drawn over the canvases, in window pixels.
struct ScreenCover {
  std::string name;  // how `layout` and refusals name it, e.g. "banner#2"
  CanvasRect rect;
};

class UiScreen : public EngineSystem {
 public:
  // A window of this height counts as a landscape phone screen of 360 density-independent units.
  static constexpr float kDpPerScreenHeight = 360.0f;
  static constexpr math::Vec2 kDefaultSize{1920.0f, 1080.0f};

  explicit UiScreen(Engine& engine) : engine_(&engine) {}

  // Window pixels. A size that is not positive in both axes is ignored.
  math::Vec2 size() const { return size_; }
  void set_size(const math::Vec2& pixels);
  // Pixels per density-independent unit.
  float dp() const { return size_.y / kDpPerScreenHeight; }

  // Gives the covers for a window size.
  using CoverSource = std::function<std::vector<ScreenCover>(const math::Vec2& window)>;
  void set_cover_source(CoverSource source);
  // The same from a source that keeps track of its covers: it writes them into `covers` and returns true when
  // they changed since its last call, or false leaving them as they are, so a frame whose covers stay put
  // copies nothing and works nothing out again. Its first call sees no covers.
  using CoverUpdate = std::function<bool(const math::Vec2& window, std::vector<ScreenCover>& covers)>;
  void set_cover_updates(CoverUpdate update);
  // Reads the cover source now; checks the screens again when the safe area moved.
  void refresh();
  const std::vector<ScreenCover>& covers() const { return covers_; }
  // Window pixels.
  CanvasRect safe_area() const { return safe_; }
  // The safe area of a window of `size` with these covers.
  static CanvasRect safe_area_of(const math::Vec2& size, const std::vector<ScreenCover>& covers);

  // Reports once (one error line) an element whose rectangle cannot fit the safe area it is laid out in.
  // Returns whether this was the first report for the object.
  bool report_misfit(const GameObject& element, const CanvasRect& rect, const CanvasRect& safe);

  void frame_begin() override { refresh(); }

 private:
  // Lays every active canvas out once, so that elements that do not fit are reported.
  void check_canvases();

  Engine* engine_;
  math::Vec2 size_ = kDefaultSize;
  CoverSource source_;
  CoverUpdate update_;
  std::vector<ScreenCover> covers_;
  // The window size the safe area was last worked out for; none yet when not positive.
  math::Vec2 covered_size_{0.0f};
  CanvasRect safe_{{0.0f, 0.0f}, kDefaultSize};
  bool checked_ = false;
  std::set<std::uint64_t> reported_;
};

}  // namespace engine
