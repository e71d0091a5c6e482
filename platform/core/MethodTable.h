#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/Sequence.h"

namespace engine {

class Behaviour;

// The methods of a behaviour class that can be called or started by name (named delayed calls, sequences
// started by method name). A class lists its own; a misspelt name is an error where it is used, never a
// silent no-op.
//
//   const engine::MethodTable& Rotation::methods() const {
//     static const auto table = engine::MethodTable::of<Rotation>({{"StartCounting",
//     &Rotation::StartCounting}}); return table;
//   }
class MethodTable {
 public:
  using Call = std::function<void(Behaviour&)>;
  using Start = std::function<Sequence(Behaviour&)>;

  template <class T>
  struct Entry {
    std::string name;
    Call call;
    Start start;
    Entry(std::string n, void (T::*method)())
        : name(std::move(n)), call([method](Behaviour& b) { (static_cast<T&>(b).*method)(); }) {}
    Entry(std::string n, Sequence (T::*method)())
        : name(std::move(n)), start([method](Behaviour& b) { return (static_cast<T&>(b).*method)(); }) {}
  };

  MethodTable() = default;

  template <class T>
  static MethodTable of(std::initializer_list<Entry<T>> entries) {
    MethodTable table;
    for (const auto& e : entries) {
      if (e.call) table.calls_[e.name] = e.call;
      if (e.start) table.starts_[e.name] = e.start;
    }
    return table;
  }

  // Extends a base class's table.
  MethodTable with(const MethodTable& more) const {
    MethodTable t = *this;
    for (const auto& [k, v] : more.calls_) t.calls_[k] = v;
    for (const auto& [k, v] : more.starts_) t.starts_[k] = v;
    return t;
  }

  const Call* find_call(std::string_view name) const {
    auto it = calls_.find(name);
    return it == calls_.end() ? nullptr : &it->second;
  }
  const Start* find_start(std::string_view name) const {
    auto it = starts_.find(name);
    return it == starts_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Call, std::less<>> calls_;
  std::map<std::string, Start, std::less<>> starts_;
};

}  // namespace engine
