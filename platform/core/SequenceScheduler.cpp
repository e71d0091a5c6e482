/*
 * Drives coroutines through a list of heap-held entries. start() takes over a coroutine and runs
 * its first step, and step() resumes it and stamps the wait it ended in with the current frame and
 * clock. On later frames run_due() asks due() whether that wait is over and steps again. The stop
 * calls set a flag and free nothing, so they can be called from inside a sequence; the frame
 * itself goes later, in prune(), drop_finished() or clear().
 */
#include "platform/core/SequenceScheduler.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

SequenceScheduler::SequenceScheduler(Engine& engine, const FrameTime& time, const Clock& clock)
    : engine_(engine), time_(time), clock_(clock) {}

SequenceScheduler::~SequenceScheduler() { clear(); }

SequenceHandle SequenceScheduler::start(Behaviour& owner, Sequence sequence, std::string name) {
  if (!sequence.valid()) {
    Log::error(
        fmt::format("{} on '{}': cannot start an empty sequence", owner.class_name(), owner.object().path()));
    return {};
  }
  if (!owner.object().active_in_hierarchy() || owner.destroy_requested()) {
    Log::error(fmt::format("{} on '{}': sequence{}{} not started because the object is inactive",
                           owner.class_name(), owner.object().path(), name.empty() ? "" : " ", name));
    return {};  // `sequence` destroys the coroutine
  }
  auto entry = std::make_unique<Entry>();
  entry->id = next_id_++;
  // The entry owns the coroutine from here on, so whatever removes an entry from the list must
  // destroy the handle first.
  entry->handle = sequence.release();
  entry->owner = owner.id();
  entry->owner_ptr = &owner;
  entry->name = std::move(name);
  // The reference stays good while the step below starts further sequences: the vector may
  // reallocate, but the entries live on the heap.
  Entry& ref = *entry;
  sequences_.push_back(std::move(entry));
  const SequenceHandle handle{ref.id};
  // The first step runs now, inside the start call.
  step(ref);
  return handle;
}

void SequenceScheduler::step(Entry& s) {
  auto& promise = s.handle.promise();
  // A sequence tied to an origin object ends without being resumed once that object is gone. It is
  // not at its end, so finished_ does not count it and prune() frees it.
  if (promise.origin.valid() && !ObjectRegistry::alive(promise.origin)) {
    s.stopped = true;
    return;
  }
  // Clears the last wait, so that a step which sets none does not inherit its kind, ticks or
  // condition.
  promise.wait = {};
  // While this is set, prune() and drop_finished() leave the coroutine alone and run_due() does
  // not enter it again.
  s.running = true;
  s.handle.resume();
  s.running = false;
  if (promise.error) {
    std::string message = "unknown exception";
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& e) {
      message = e.what();
    } catch (...) {
    }
    promise.error = nullptr;
    const std::string what = s.name.empty() ? std::string("a sequence") : "sequence " + s.name;
    // The step may have destroyed its own owner, so the pointer is used only after the id is found
    // alive.
    if (ObjectRegistry::alive(s.owner)) engine_.report_failure(*s.owner_ptr, what.c_str(), message);
    s.stopped = true;
  }
  if (s.handle.done()) {
    s.stopped = true;
    ++finished_;
    return;
  }
  // The step ended in a wait: it began now.
  SequenceWait& w = promise.wait;
  w.frame = clock_.frame;
  // The start is read from the same clock that due() later measures against; the two clocks part
  // as soon as the time scale is not 1.
  w.start = w.kind == WaitKind::RealSeconds ? time_.real() : time_.scaled();
  if (w.kind == WaitKind::ScaledSeconds || w.kind == WaitKind::RealSeconds)
    w.ticks = time_.base().ticks(w.seconds);
}

bool SequenceScheduler::due(const Entry& s) const {
  const SequenceWait& w = s.handle.promise().wait;
  // A wait lasts at least until the next frame, even one of zero seconds or one whose condition
  // already holds.
  if (clock_.frame <= w.frame) return false;
  switch (w.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame:
      return true;
    case WaitKind::ScaledSeconds:
      return TimeBase::reached(time_.scaled().since(w.start), w.ticks);
    case WaitKind::RealSeconds:
      return TimeBase::reached(time_.real().since(w.start), w.ticks);
    case WaitKind::Until:
      // A wait without a condition counts as over.
      return !w.until || w.until();
  }
  return true;
}

void SequenceScheduler::run_due() {
  // Sequences started during the walk wait for the next frame.
  const std::size_t n = sequences_.size();
  // Walks by index because a step may add entries, which would invalidate iterators.
  for (std::size_t i = 0; i < n; ++i) {
    Entry* s = sequences_[i].get();
    if (s->stopped || s->running) continue;
    if (!ObjectRegistry::alive(s->owner)) {
      s->stopped = true;
      continue;
    }
    bool is_due = false;
    // The condition is game code, so it runs under the engine's guard; is_due starts out false,
    // and the sequence keeps waiting unless due() returns true.
    engine_.guarded(*s->owner_ptr, "a sequence's wait condition", [&] { is_due = due(*s); });
    if (is_due) step(*s);
  }
  // Waits for a batch, so the list is not compacted for each sequence that ends: with 8 finished
  // of 16 it drops them, with 8 of 20 it waits until 10 are finished.
  if (finished_ >= 8 && finished_ * 2 >= sequences_.size()) drop_finished();
}

void SequenceScheduler::drop_finished() {
  // Only those at their end: a sequence stopped inside a wait keeps its frame, and what lives in it, until
  // prune() as before.
  std::erase_if(sequences_, [](auto& s) {
    if (!s->stopped || s->running || !s->handle.done()) return false;
    s->handle.destroy();
    return true;
  });
  finished_ = 0;
}

void SequenceScheduler::stop(SequenceHandle handle) {
  // A sequence that stops itself still runs on to its next suspension, and is not resumed after
  // that.
  for (auto& s : sequences_)
    if (s->id == handle.id) s->stopped = true;
}

void SequenceScheduler::stop_named(const Behaviour& owner, std::string_view name) {
  const ObjectId id = owner.id();
  for (auto& s : sequences_)
    if (s->owner == id && s->name == name) s->stopped = true;
}

void SequenceScheduler::stop_all(const Behaviour& owner) {
  const ObjectId id = owner.id();
  for (auto& s : sequences_)
    if (s->owner == id) s->stopped = true;
}

void SequenceScheduler::stop_on(const GameObject& object) {
  stop_owned_if([&](const Behaviour& owner) { return &owner.object() == &object; });
}

bool SequenceScheduler::running(SequenceHandle handle) const {
  for (const auto& s : sequences_)
    if (s->id == handle.id) return !s->stopped;
  return false;
}

int SequenceScheduler::count() const {
  return static_cast<int>(
      std::count_if(sequences_.begin(), sequences_.end(), [](const auto& s) { return !s->stopped; }));
}

void SequenceScheduler::prune() {
  std::erase_if(sequences_, [](auto& s) {
    if (!s->stopped || s->running) return false;
    s->handle.destroy();
    return true;
  });
  finished_ = 0;  // every one at its end was stopped and not running
}

void SequenceScheduler::clear() {
  // Destroys each coroutine whether or not it is running, so this must not be called from inside a
  // sequence's step.
  for (auto& s : sequences_)
    if (s->handle) s->handle.destroy();
  sequences_.clear();
  finished_ = 0;
}

}  // namespace engine
