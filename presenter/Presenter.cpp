/*
 * Opens an SDL window or a hidden offscreen one with an OpenGL ES 3 context, and draws the
 * engine's frames into a framebuffer of its own. In a frame the 3D scene comes first, multisampled
 * and resolved at high quality, then the UI over it; window mode copies the result to the screen.
 * Input events go to WindowInput, which also supplies the pointer and ad times the UI is drawn
 * with. Screenshots and masks read the same framebuffer back, and the frame counter tells whether
 * it holds a picture.
 */
#include "presenter/Presenter.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputState.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/sdk/MobileAdsSdk.h"
#include "platform/ui/UiScreen.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "presenter/AdOverlay.h"
#include "presenter/Gl.h"
#include "presenter/Png.h"
#include "presenter/SceneRenderer.h"
#include "presenter/SdlAudioDevice.h"
#include "presenter/UiRenderer.h"
#include "presenter/WindowInput.h"

namespace presenter {

namespace {

// What window mode starts; offscreen leaves the game controllers out.
constexpr std::uint32_t kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;

void set_error(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

// Owns the SDL and GL objects. open() fills it step by step, and the zero and null defaults let
// the destructor clean up after a start that stopped halfway.
struct Presenter::Impl {
  bool offscreen = false;
  bool sound = false;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // Set only after SDL_InitSubSystem succeeds, so the destructor quits just what was started.
  std::uint32_t subsystems = 0;

  // Every frame is drawn into this framebuffer, then copied to the window; screenshots read it back.
  GLuint framebuffer = 0;
  GLuint colour = 0;
  GLuint depth = 0;
  int width = 0;
  int height = 0;

  // At high quality the 3D picture is drawn multisampled here, then resolved into `framebuffer` before the UI
  // goes on top. Made on the first frame that wants it; `multisampling_failed` keeps a driver that cannot
  // (no multisampled colour renderbuffers, or an incomplete target) on the plain path.
  GLuint msaa_framebuffer = 0;
  GLuint msaa_colour = 0;
  GLuint msaa_depth = 0;
  // The size the multisampled target was made for; a difference from `width` and `height` makes
  // prepare_multisampling() build it anew.
  int msaa_width = 0;
  int msaa_height = 0;
  int msaa_samples = 0;
  bool multisampling_failed = false;

  std::unique_ptr<SceneRenderer> scene;
  std::unique_ptr<UiRenderer> ui;
  WindowInput input;
  FrameStats stats;
  // Pictures drawn since the target last changed size; at 0 there is nothing to read back.
  std::uint64_t frames = 0;

  // The order matters: GL objects can be deleted only while their context is current, so the
  // renderers and targets go first, then the context, its window and last the subsystems.
  ~Impl() {
    if (context) {
      SDL_GL_MakeCurrent(window, context);
      ui.reset();
      scene.reset();
      if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
      if (colour) glDeleteRenderbuffers(1, &colour);
      if (depth) glDeleteRenderbuffers(1, &depth);
      drop_multisampling();
      SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
    if (subsystems) SDL_QuitSubSystem(subsystems);
  }

  // Gives the frame's target new storage under the same GL names. It throws if the target is
  // incomplete: open() turns that into an error text, while from render() or poll_events() it
  // reaches the caller.
  void resize_target(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    // An unchanged size returns here, which makes it cheap to call every frame and keeps the last
    // picture readable.
    if (framebuffer && w == width && h == height) return;
    if (!framebuffer) {
      glGenFramebuffers(1, &framebuffer);
      glGenRenderbuffers(1, &colour);
      glGenRenderbuffers(1, &depth);
    }
    width = w;
    height = h;
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      throw std::runtime_error("the frame's render target is incomplete");
    // Leaves the default framebuffer bound, so callers bind the one they draw into afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    frames = 0;  // the old picture is gone
  }

  // Needs the context current. Zeroing the names makes the next prepare_multisampling() start
  // afresh and a second call harmless.
  void drop_multisampling() {
    if (msaa_framebuffer) glDeleteFramebuffers(1, &msaa_framebuffer);
    if (msaa_colour) glDeleteRenderbuffers(1, &msaa_colour);
    if (msaa_depth) glDeleteRenderbuffers(1, &msaa_depth);
    msaa_framebuffer = msaa_colour = msaa_depth = 0;
    msaa_samples = 0;
  }

  // The samples the 3D picture gets at this quality: 4 (or what the driver allows) at high, else 1. Makes
  // or resizes the multisampled target; falls back to 1 for good when it cannot be made.
  int prepare_multisampling(engine::RenderQuality quality) {
    // A lower quality leaves an existing target in place, so going back to high at the same size
    // reuses it.
    if (quality != engine::RenderQuality::High || multisampling_failed) return 1;
    if (msaa_framebuffer && msaa_width == width && msaa_height == height) return msaa_samples;
    drop_multisampling();
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // A driver maximum of 8 gives 4 samples and a maximum of 2 gives 2; below 2 there is nothing
    // to gain from a second target.
    const int samples = std::min(4, static_cast<int>(most));
    if (samples < 2) {
      multisampling_failed = true;
      engine::Log::debug(fmt::format("no multisampling: the driver allows {} samples", most));
      return 1;
    }
    // Errors left by earlier calls are cleared, so that the check below speaks only of this
    // target.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenFramebuffers(1, &msaa_framebuffer);
    glGenRenderbuffers(1, &msaa_colour);
    glGenRenderbuffers(1, &msaa_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa_colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa_depth);
    // Depth alone: nothing drawn multisampled uses a stencil, and a depth buffer without one is cleared
    // whole instead of around the stencil bits.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa_depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Both are checked, as running out of memory for the storage shows up as a GL error.
    if (!complete || glGetError() != GL_NO_ERROR) {
      drop_multisampling();
      multisampling_failed = true;
      engine::Log::debug(fmt::format("no multisampling: a {}-sample target cannot be made", samples));
      return 1;
    }
    // Recorded only on success, for the size check at the top of the next call.
    msaa_width = width;
    msaa_height = height;
    msaa_samples = samples;
    return samples;
  }

  // Fits the target and the input mapping to the window's present size. Offscreen the size stays
  // as open() set it.
  void refresh_drawable() {
    if (offscreen) return;
    int w = 0, h = 0, points_w = 0, points_h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    SDL_GetWindowSize(window, &points_w, &points_h);
    resize_target(w, h);
    // The scales are pixels per window point: a 1280 point wide window with a 2560 pixel drawable
    // gives 2. A window reporting no size gets 1 instead of a division by zero.
    input.set_drawable(width, height,
                       points_w > 0 ? static_cast<float>(width) / static_cast<float>(points_w) : 1.0f,
                       points_h > 0 ? static_cast<float>(height) / static_cast<float>(points_h) : 1.0f);
  }
};

// Hints come before SDL starts, GL attributes before the window is made, and the renderers after
// the context is current. A failure at any step returns null, and destroying `impl` undoes the
// steps already taken.
std::unique_ptr<Presenter::Impl> Presenter::open(bool offscreen, const WindowOptions& options,
                                                 std::string* error) {
  // Touches arrive as touches only; the presenter does its own pointer emulation.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // GLES contexts through EGL on every platform, as on the phones.
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  // Override priority beats an SDL_VIDEODRIVER set in the environment.
  if (offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);

  auto impl = std::make_unique<Presenter::Impl>();
  impl->offscreen = offscreen;
  // Only remembered here; attach() opens the device.
  impl->sound = !offscreen && options.sound;
  const std::uint32_t subsystems = offscreen ? (SDL_INIT_VIDEO | SDL_INIT_EVENTS) : kSubsystems;
  if (SDL_InitSubSystem(subsystems) != 0) {
    set_error(error, std::string("SDL video: ") + SDL_GetError());
    return nullptr;
  }
  impl->subsystems = subsystems;

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // frames are drawn into a framebuffer of our own
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  std::uint32_t flags = SDL_WINDOW_OPENGL;
  if (offscreen) {
    flags |= SDL_WINDOW_HIDDEN;
  } else {
    flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  // Also the size of the offscreen target below; in window mode the target takes the drawable's
  // size instead.
  const int w = std::max(options.width, 1), h = std::max(options.height, 1);
  impl->window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!impl->window) {
    set_error(error, std::string("SDL window: ") + SDL_GetError());
    return nullptr;
  }
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) {
    set_error(error, std::string("OpenGL ES 3 context: ") + SDL_GetError());
    return nullptr;
  }
  SDL_GL_MakeCurrent(impl->window, impl->context);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // The search starts and ends at position 0, so only the beginning counts: "OpenGL ES 3.2 ..."
  // passes, a desktop "4.6 ..." does not.
  if (!version || std::string_view(version).rfind("OpenGL ES 3", 0) != 0) {
    set_error(error, std::string("no OpenGL ES 3 context (got ") + (version ? version : "nothing") + ")");
    return nullptr;
  }
  SDL_GL_SetSwapInterval(offscreen ? 0 : 1);

  // Exceptions from the renderers or the render target stop here and become the null result
  // callers test for.
  try {
    impl->scene = std::make_unique<SceneRenderer>();
    impl->ui = std::make_unique<UiRenderer>();
    if (offscreen) {
      impl->resize_target(w, h);
      impl->input.set_drawable(w, h, 1.0f, 1.0f);
    } else {
      impl->refresh_drawable();
      impl->input.open_accelerometer();
    }
  } catch (const std::exception& e) {
    set_error(error, std::string("renderer: ") + e.what());
    return nullptr;
  }
  return impl;
}

Presenter::Presenter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because deleting the unique_ptr's Impl needs the complete type, which the header
// lacks.
Presenter::~Presenter() = default;

std::unique_ptr<Presenter> Presenter::create_window(const WindowOptions& options, std::string* error) {
  auto impl = open(false, options, error);
  if (!impl) return nullptr;
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<Presenter>(new Presenter(std::move(impl)));
}

std::unique_ptr<Presenter> Presenter::create_offscreen(int width, int height, std::string* error) {
  WindowOptions options;
  options.width = width;
  options.height = height;
  options.sound = false;
  auto impl = open(true, options, error);
  if (!impl) return nullptr;
  return std::unique_ptr<Presenter>(new Presenter(std::move(impl)));
}

// The screen size is set in either mode. If no audio device opens, that is logged and the
// AudioSystem is left as it was.
void Presenter::attach(engine::Engine& engine) {
  engine.service<engine::InputState>().set_screen_size(impl_->width, impl_->height);
  engine.service<engine::UiScreen>().set_size(
      {static_cast<float>(impl_->width), static_cast<float>(impl_->height)});
  if (!impl_->sound) return;
  std::string error;
  auto device = SdlAudioDevice::open(&error);
  if (!device) {
    engine::Log::error("no sound: " + error);
    return;
  }
  engine::Engine* owner = &engine;
  // The registry and the player's vehicle are looked up at each call, so a change of vehicle is
  // followed and a missing one reads as speed 0. The pointer to the engine is kept, so the engine
  // must outlive the device's use of it.
  device->set_speed_source([owner] {
    auto* vehicles = owner->find_service<engine::VehicleRegistry>();
    if (!vehicles) return 0.0f;
    const auto vehicle = vehicles->player_vehicle();
    return vehicle ? vehicle->speed() : 0.0f;
  });
  engine.service<engine::AudioSystem>().set_device(std::move(device));
}

bool Presenter::poll_events(engine::Engine& engine) {
  impl_->input.track_ads(engine);
  bool open = true;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    // Events are still taken off the queue, so they do not pile up.
    if (impl_->offscreen) continue;
    // The new size is in place before handle() sees this event and those after it, so their
    // positions are mapped with it.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      impl_->refresh_drawable();
      engine.service<engine::InputState>().set_screen_size(impl_->width, impl_->height);
      engine.service<engine::UiScreen>().set_size(
          {static_cast<float>(impl_->width), static_cast<float>(impl_->height)});
    }
    // Closing does not end the loop: the events behind it are handled as well.
    if (!impl_->input.handle(engine, event)) open = false;
  }
  return open;
}

// The size is refreshed before anything is bound or sized from it, and the ads are tracked before
// the UI asks when they were shown.
void Presenter::render(engine::Engine& engine) {
  Impl& p = *impl_;
  SDL_GL_MakeCurrent(p.window, p.context);
  p.refresh_drawable();
  p.input.track_ads(engine);
  p.stats = FrameStats{};
  const auto* quality = engine.find_service<engine::GraphicsQuality>();
  // After refresh_drawable(), since the multisampled target must match the frame's size. Without a
  // GraphicsQuality service the quality counts as high.
  p.stats.samples = p.prepare_multisampling(quality ? quality->quality() : engine::RenderQuality::High);
  // The 3D picture is drawn only where the ads, drawn opaque over everything, leave it to be seen.
  glm::ivec2 rows(0, p.height);
  if (const auto* sdk = engine.find_service<engine::MobileAdsSdk>()) {
    const glm::ivec2 clear = rows_clear_of_ads(*sdk, p.width, p.height);
    // Turns rows counted from the top into GL's, counted from the bottom: with a height of 720,
    // clear rows 0 to 650 become 70 to 720.
    rows = {p.height - clear.y, p.height - clear.x};
  }
  glBindFramebuffer(GL_FRAMEBUFFER, p.stats.samples > 1 ? p.msaa_framebuffer : p.framebuffer);
  p.scene->render(engine, p.width, p.height, p.stats, rows);
  // Only the clear rows are resolved, and none when the ads leave no row. Source and target
  // rectangles are the same, as OpenGL ES 3 demands of a multisampled blit.
  if (p.stats.samples > 1 && rows.y > rows.x) {
    // Resolved into the frame's own target, where the UI is drawn without multisampling.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, p.msaa_framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, p.framebuffer);
    glBlitFramebuffer(0, rows.x, p.width, rows.y, 0, rows.x, p.width, rows.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    // The samples are not needed after the resolve: a tiled GPU need not write them back to memory.
    const GLenum samples_done[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, samples_done);
  }
  // Sets the read and draw bindings together, ending the split made for the resolve.
  glBindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
  UiRenderer::View view;
  view.width = p.width;
  view.height = p.height;
  view.pointer = p.input.pointer();
  view.ad_shown_at = p.input.ad_shown_at();
  p.ui->render(engine, view, p.stats);
  if (!p.offscreen) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, p.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, p.width, p.height, 0, 0, p.width, p.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(p.window);
  } else {
    // With no swap to end the frame, this waits until the GPU has finished it.
    glFinish();
  }
  ++p.frames;
}

void Presenter::set_panel_fades(bool on) { impl_->ui->set_fades(on); }

// Draws into the frame's own target without raising `frames`, so before the first render()
// read_pixels() still returns nothing.
double Presenter::measure_overdraw(engine::Engine& engine) {
  Impl& p = *impl_;
  SDL_GL_MakeCurrent(p.window, p.context);
  p.refresh_drawable();
  glBindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
  const double overdraw = p.scene->overdraw(engine, p.width, p.height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return overdraw;
}

Pixels Presenter::render_mask(engine::Engine& engine, const engine::GameObject& subject) {
  Impl& p = *impl_;
  SDL_GL_MakeCurrent(p.window, p.context);
  p.refresh_drawable();
  glBindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
  p.scene->render_mask(engine, subject, p.width, p.height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  ++p.frames;  // what read_pixels() reads now
  return read_pixels();
}

Pixels Presenter::read_pixels() const {
  const Impl& p = *impl_;
  Pixels out;
  // An empty picture, of size 0 by 0, stands for nothing drawn yet or a target resized since.
  if (p.frames == 0) return out;
  SDL_GL_MakeCurrent(p.window, p.context);
  out.width = p.width;
  out.height = p.height;
  const std::size_t row = static_cast<std::size_t>(p.width) * 4;
  std::vector<std::uint8_t> bottom_up(row * static_cast<std::size_t>(p.height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, p.framebuffer);
  // Rows are packed without padding, matching the row length of width times 4 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  out.rgba.resize(bottom_up.size());
  // GL hands over the bottom row first, so the rows are copied in reverse: with a height of 720,
  // row 0 comes from row 719.
  for (int y = 0; y < p.height; ++y)
    std::copy_n(
        bottom_up.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(p.height - 1 - y)),
        row, out.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
  return out;
}

bool Presenter::screenshot(const std::filesystem::path& path, std::string* error) const {
  // Checked here for a clearer reason than write_png() would give for an empty picture.
  if (impl_->frames == 0) {
    set_error(error, "nothing has been rendered yet");
    return false;
  }
  return write_png(path, read_pixels(), error);
}

bool Presenter::offscreen() const { return impl_->offscreen; }
int Presenter::width() const { return impl_->width; }
int Presenter::height() const { return impl_->height; }
// The reference stays good as long as the presenter, but the next render() overwrites what it
// shows.
const FrameStats& Presenter::stats() const { return impl_->stats; }
// Starts again from 0 when the target changes size, and counts masks as well as frames.
std::uint64_t Presenter::frames_rendered() const { return impl_->frames; }

void Presenter::set_title(const std::string& title) {
  if (impl_->window) SDL_SetWindowTitle(impl_->window, title.c_str());
}

// glGetString answers for the current context, hence the call first; a null answer is shown as
// "?".
std::string Presenter::renderer_description() const {
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  const auto text = [](GLenum name) {
    const char* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "?");
  };
  return text(GL_VERSION) + " (" + text(GL_RENDERER) + ")";
}

}  // namespace presenter
