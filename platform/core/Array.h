#pragma once

#include <concepts>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// A scene array (an editor-filled list of objects, clips, points...). Indexing is bounds-checked: a bad index
// from scene data or the store throws a clear error that the engine logs, instead of undefined behaviour.
template <class T>
class Array : public std::vector<T> {
 public:
  using std::vector<T>::vector;
  Array() = default;
  Array(std::vector<T> v) : std::vector<T>(std::move(v)) {}

  template <std::integral I>
  T& operator[](I index) {
    return this->std::vector<T>::operator[](checked(index));
  }
  template <std::integral I>
  const T& operator[](I index) const {
    return this->std::vector<T>::operator[](checked(index));
  }

  // Length as the game's 32-bit counters use it.
  int Length() const { return static_cast<int>(this->size()); }

 private:
  template <std::integral I>
  std::size_t checked(I index) const {
    if constexpr (std::is_signed_v<I>) {
      if (index < 0) throw std::out_of_range(message(static_cast<long long>(index)));
    }
    if (static_cast<unsigned long long>(index) >= this->size())
      throw std::out_of_range(message(static_cast<long long>(index)));
    return static_cast<std::size_t>(index);
  }
  std::string message(long long index) const {
    return "index " + std::to_string(index) + " is outside an array of " + std::to_string(this->size());
  }
};

}  // namespace engine
