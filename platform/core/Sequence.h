#pragma once
// Timed sequences: C++20 coroutines owned by a behaviour and resumed by the engine once per frame.
//
//   engine::Sequence Game_Manager::delay_fade_image() {
//     Fade_Image->set_active(true);
//     co_await engine::WaitSeconds{0.01};
//   }
//
// Starting one (Behaviour::start_sequence) runs its first step at once, up to its first wait.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/core/ObjectId.h"
#include "platform/core/TimeBase.h"

namespace engine {

class Behaviour;

// Id of the behaviour whose member function a coroutine is; defined with Behaviour.
ObjectId behaviour_id_of(const Behaviour& behaviour);

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, Until };

// What a suspended sequence waits for. The awaiter says what; the scheduler that resumed the sequence notes
// when, as the step returns.
struct SequenceWait {
  WaitKind kind = WaitKind::None;
  double seconds = 0.0;  // length of a timed wait
  std::function<bool()> until;
  TickCount start;         // scaled or real clock when the wait began
  double ticks = 0.0;      // length of the wait in the clock's ticks
  std::int64_t frame = 0;  // frame in which the wait began; a wait never ends in that frame
};

class Sequence {
 public:
  struct promise_type {
    ObjectId origin;  // the behaviour whose method this is: if it is destroyed, the sequence ends
    SequenceWait wait;
    std::exception_ptr error;

    promise_type() = default;
    // Member-function coroutines pass their object first; remember it when it is a behaviour.
    template <class Self, class... Args>
    explicit promise_type(Self& self, Args&&...) {
      if constexpr (std::is_class_v<std::remove_cvref_t<Self>>) {
        if constexpr (std::is_base_of_v<Behaviour, std::remove_cvref_t<Self>>) origin = behaviour_id_of(self);
      }
    }

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using CoroutineHandle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(CoroutineHandle h) : handle_(h) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

  bool valid() const { return static_cast<bool>(handle_); }
  // Hands the coroutine over to the scheduler.
  CoroutineHandle release() { return std::exchange(handle_, {}); }

 private:
  CoroutineHandle handle_;
};

// Identifies a started sequence; stays valid (and reads as not running) after the sequence ends.
struct SequenceHandle {
  std::uint64_t id = 0;
  bool valid() const { return id != 0; }
  explicit operator bool() const { return valid(); }
  friend bool operator==(const SequenceHandle&, const SequenceHandle&) = default;
};

// Waits until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::CoroutineHandle h) const { h.promise().wait.kind = WaitKind::NextFrame; }
  void await_resume() const noexcept {}
};

// Waits `seconds` of scaled game time: never ends while the time scale is 0.
struct WaitSeconds {
  double seconds = 0.0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::CoroutineHandle h) const {
    auto& w = h.promise().wait;
    w.kind = WaitKind::ScaledSeconds;
    w.seconds = seconds;
  }
  void await_resume() const noexcept {}
};

// Waits `seconds` of real time, whatever the time scale.
struct WaitRealSeconds {
  double seconds = 0.0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::CoroutineHandle h) const {
    auto& w = h.promise().wait;
    w.kind = WaitKind::RealSeconds;
    w.seconds = seconds;
  }
  void await_resume() const noexcept {}
};

// Checks the condition once per frame, from the next frame on, and ends the wait when it holds.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::CoroutineHandle h) const {
    auto& w = h.promise().wait;
    w.kind = WaitKind::Until;
    w.until = condition;
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
