#pragma once
// The behaviour methods a script may call by name (`call PATH METHOD [ARG]`): the ones the game's buttons,
// toggles and level pickers are bound to. C++ has no reflection, so each bindable method is listed once with
// its class; a method takes nothing, one text or one whole number.

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace haulroute {

class MethodBindings {
 public:
  enum class Parameter { None, Text, WholeNumber };
  using Argument = std::variant<std::monostate, std::string, int>;

  struct Binding {
    std::string method;
    Parameter parameter = Parameter::None;
    // For a whole number that picks one of the behaviour's own entries (a level button, an avatar): how many
    // it has. A number outside 0 to count - 1 is refused before the method runs. Empty: any number.
    std::function<int(engine::Behaviour&)> choices;
    // The component as the bound class, or nullptr when it is another kind.
    std::function<engine::Behaviour*(engine::Component&)> as_bound_class;
    // Runs the method; the argument matches the parameter.
    std::function<void(engine::Behaviour&, const Argument&)> call;
  };

  template <class T>
  void add(std::string method, void (T::*function)()) {
    add_binding<T>(std::move(method), Parameter::None,
                   [function](T& self, const Argument&) { (self.*function)(); });
  }
  template <class T>
  void add(std::string method, void (T::*function)(const std::string&)) {
    add_binding<T>(std::move(method), Parameter::Text,
                   [function](T& self, const Argument& a) { (self.*function)(std::get<std::string>(a)); });
  }
  template <class T>
  void add(std::string method, void (T::*function)(int)) {
    add_binding<T>(std::move(method), Parameter::WholeNumber,
                   [function](T& self, const Argument& a) { (self.*function)(std::get<int>(a)); });
  }

  // A method whose number is the index of one of `count(self)` entries, as each of the screen's buttons
  // passes its own. The method would store or mark a number past them before finding it missing.
  template <class T, class Count>
  void add(std::string method, void (T::*function)(int), Count count) {
    add(std::move(method), function);
    bindings_.back().choices = [count](engine::Behaviour& self) { return count(static_cast<T&>(self)); };
  }

  struct Match {
    engine::Behaviour* behaviour = nullptr;
    const Binding* binding = nullptr;
    explicit operator bool() const { return behaviour != nullptr; }
  };
  // The first behaviour of `object`, in component order, whose class has `method` bound.
  Match find(const engine::GameObject& object, std::string_view method) const;
  // Whether any class has `method` bound.
  bool knows(std::string_view method) const;
  std::size_t size() const { return bindings_.size(); }

 private:
  template <class T, class F>
  void add_binding(std::string method, Parameter parameter, F call) {
    Binding b;
    b.method = std::move(method);
    b.parameter = parameter;
    b.as_bound_class = [](engine::Component& c) -> engine::Behaviour* { return dynamic_cast<T*>(&c); };
    b.call = [call](engine::Behaviour& self, const Argument& a) { call(static_cast<T&>(self), a); };
    bindings_.push_back(std::move(b));
  }

  std::vector<Binding> bindings_;
};

}  // namespace haulroute
