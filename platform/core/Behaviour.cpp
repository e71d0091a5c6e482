#include "platform/core/Behaviour.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace engine {

ObjectId behaviour_id_of(const Behaviour& behaviour) { return behaviour.id(); }

std::string readable_type_name(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string Behaviour::class_name() const { return readable_type_name(typeid(*this)); }

const MethodTable& Behaviour::methods() const {
  static const MethodTable empty;
  return empty;
}

void Behaviour::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (attached()) engine().behaviour_enabled_changed(*this);
}

bool Behaviour::is_active_and_enabled() const {
  return enabled_ && attached() && object().active_in_hierarchy();
}

SequenceHandle Behaviour::start_sequence(Sequence sequence, std::string name) {
  return engine().sequences_.start(*this, std::move(sequence), std::move(name));
}

SequenceHandle Behaviour::start_sequence(std::string_view method) {
  const MethodTable::Start* start = methods().find_start(method);
  if (!start)
    throw std::invalid_argument(class_name() + " has no sequence \"" + std::string(method) +
                                "\" to start by name");
  return engine().sequences_.start(*this, (*start)(*this), std::string(method));
}

void Behaviour::stop_sequence(SequenceHandle handle) {
  if (handle.valid()) engine().sequences_.stop(handle);
}

void Behaviour::stop_sequence(std::string_view method) { engine().sequences_.stop_named(*this, method); }

void Behaviour::stop_all_sequences() { engine().sequences_.stop_all(*this); }

bool Behaviour::is_running(SequenceHandle handle) const { return engine().sequences_.running(handle); }

void Behaviour::invoke(std::string_view method, float delay) {
  engine().delayed_.add(*this, method, delay, -1.0f);
}

void Behaviour::invoke_repeating(std::string_view method, float delay, float period) {
  if (period <= 0.0f) period = 0.0f;  // rejected with a clear message
  engine().delayed_.add(*this, method, delay, period);
}

void Behaviour::cancel_invoke(std::string_view method) { engine().delayed_.cancel(*this, method); }

void Behaviour::cancel_invoke() { engine().delayed_.cancel_all(*this); }

bool Behaviour::is_invoking(std::string_view method) const {
  return engine().delayed_.pending(*this, method);
}

}  // namespace engine
