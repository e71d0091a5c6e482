/*
 * Passes a behaviour's requests on to the sequence scheduler and delayed calls of its
 * LifecycleDriver, naming the behaviour as their owner. These go through driver(), which throws
 * until one is set, whereas set_enabled() and is_active_and_enabled() also work before that.
 * Starting or calling by name relies on methods(), which a class overrides to offer its own table.
 */
#include "platform/core/Behaviour.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/core/DelayedCalls.h"
#include "platform/core/GameObject.h"
#include "platform/core/LifecycleDriver.h"
#include "platform/core/SequenceScheduler.h"

namespace engine {

ObjectId behaviour_id_of(const Behaviour& behaviour) { return behaviour.id(); }

std::string readable_type_name(const std::type_info& type) {
  int status = 0;
  // The demangled name is allocated with malloc, so it must be released with free; if demangling
  // fails, the raw type name is returned.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string Behaviour::class_name() const { return readable_type_name(typeid(*this)); }

const MethodTable& Behaviour::methods() const {
  static const MethodTable empty;
  return empty;
}

LifecycleDriver& Behaviour::driver() const {
  if (!driver_) throw std::logic_error("component is not attached to an object");
  return *driver_;
}

void Behaviour::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Without a driver only the flag changes.
  if (driver_) driver_->enabled_changed(*this);
}

bool Behaviour::is_active_and_enabled() const {
  // attached() is asked before object(), which throws on an unattached component.
  return enabled_ && attached() && object().active_in_hierarchy();
}

SequenceHandle Behaviour::start_sequence(Sequence sequence, std::string name) {
  return driver().sequences().start(*this, std::move(sequence), std::move(name));
}

SequenceHandle Behaviour::start_sequence(std::string_view method) {
  const MethodTable::Start* start = methods().find_start(method);
  if (!start)
    throw std::invalid_argument(class_name() + " has no sequence \"" + std::string(method) +
                                "\" to start by name");
  // Started under the method's name, the same text that stop_sequence(method) hands to
  // stop_named().
  return driver().sequences().start(*this, (*start)(*this), std::string(method));
}

void Behaviour::stop_sequence(SequenceHandle handle) {
  // An invalid handle is ignored before driver() is reached, so it does not throw even on an
  // unattached behaviour.
  if (handle.valid()) driver().sequences().stop(handle);
}

void Behaviour::stop_sequence(std::string_view method) { driver().sequences().stop_named(*this, method); }

void Behaviour::stop_all_sequences() { driver().sequences().stop_all(*this); }

bool Behaviour::is_running(SequenceHandle handle) const { return driver().sequences().running(handle); }

void Behaviour::invoke(std::string_view method, float delay) {
  driver().delayed_calls().add(*this, method, delay, -1.0f);
}

void Behaviour::invoke_repeating(std::string_view method, float delay, float period) {
  // DelayedCalls::add() takes a negative period as a single call, so -2 is turned into 0, which it
  // refuses, rather than firing once.
  if (period <= 0.0f) period = 0.0f;  // rejected with a clear message
  driver().delayed_calls().add(*this, method, delay, period);
}

void Behaviour::cancel_invoke(std::string_view method) { driver().delayed_calls().cancel(*this, method); }

void Behaviour::cancel_invoke() { driver().delayed_calls().cancel_all(*this); }

bool Behaviour::is_invoking(std::string_view method) const {
  return driver().delayed_calls().pending(*this, method);
}

}  // namespace engine
