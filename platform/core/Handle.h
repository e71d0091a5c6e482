#pragma once

#include <concepts>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "platform/core/ObjectId.h"
#include "platform/core/ObjectRegistry.h"

namespace engine {

// Thrown when code uses a handle that is empty or whose object has been destroyed.
class EmptyHandleError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

std::string readable_type_name(const std::type_info& type);

// A reference to a scene object or component that reads as empty once its target is destroyed.
// "Empty or refers to a destroyed object" is one test: `if (!handle)`.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) : ptr_(object), id_(object ? object->id() : ObjectId{}) {}
  Handle(T& object) : Handle(&object) {}
  template <class U>
  requires std::convertible_to<U*, T*> Handle(const Handle<U>& other)
      : ptr_(other.get()), id_(other.get() ? other.id() : ObjectId{}) {}

  // The object, or nullptr when empty or destroyed.
  T* get() const { return ObjectRegistry::alive(id_) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  bool empty() const { return get() == nullptr; }

  // Throws EmptyHandleError rather than touching freed memory.
  T& operator*() const { return deref(); }
  T* operator->() const { return &deref(); }

  ObjectId id() const { return id_; }
  void reset() { *this = Handle(); }

  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

  // Downcast; empty when the object is not a U.
  template <class U>
  Handle<U> as() const {
    return Handle<U>(dynamic_cast<U*>(get()));
  }

 private:
  T& deref() const {
    T* p = get();
    if (!p) {
      throw EmptyHandleError(std::string(id_.valid() ? "use of a destroyed " : "use of an empty handle to ") +
                             readable_type_name(typeid(T)));
    }
    return *p;
  }

  T* ptr_ = nullptr;
  ObjectId id_{};
};

}  // namespace engine
