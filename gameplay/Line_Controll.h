#pragma once
// The guide line: draws a line through the route points every frame, from their live positions, so points
// that the vehicle handler replaced with the player's own reference follow the vehicle.

#include <concepts>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"

namespace engine {
class LineRenderer;
}  // namespace engine

class Line_Controll : public engine::Behaviour {
 public:
  using Object = engine::Handle<engine::GameObject>;

  // A list of route points whose copies share one storage. The feeder hands its waypoint list to the line
  // every frame; because both hold the same list, a point the vehicle handler replaces through the line stays
  // replaced for the rest of the level. A default-made list is "not set". Indexing is bounds-checked.
  class PointList {
   public:
    PointList() = default;
    PointList(engine::Array<Object> items) : shared_(std::make_shared<Shared>(Shared{std::move(items), 0})) {}

    bool is_set() const { return shared_ != nullptr; }
    int Length() const { return shared_ ? shared_->items.Length() : 0; }
    std::size_t size() const { return shared_ ? shared_->items.size() : 0; }
    bool empty() const { return size() == 0; }
    // True when both refer to the same storage.
    bool same_list(const PointList& other) const { return shared_ == other.shared_; }

    // A point to read or to replace: every call through a list that is not const counts as a write.
    template <std::integral I>
    Object& operator[](I index) {
      Object& point = at(index);
      ++shared_->writes;
      return point;
    }
    template <std::integral I>
    const Object& operator[](I index) const {
      return at(index);
    }
    // How many times points of the storage may have been replaced, through any copy: while it and the
    // storage stay the same, so do the points.
    std::uint64_t writes() const { return shared_ ? shared_->writes : 0; }

    auto begin() const { return items().cbegin(); }
    auto end() const { return items().cend(); }

   private:
    struct Shared {
      engine::Array<Object> items;
      std::uint64_t writes;
    };
    template <std::integral I>
    Object& at(I index) const {
      if (!shared_) {
        throw std::out_of_range("index " + std::to_string(static_cast<long long>(index)) +
                                " into a point list that is not set");
      }
      return shared_->items[index];
    }
    const engine::Array<Object>& items() const { return shared_ ? shared_->items : empty_items(); }
    static const engine::Array<Object>& empty_items() {
      static const engine::Array<Object> none;
      return none;
    }
    std::shared_ptr<Shared> shared_;
  };

  static engine::Handle<Line_Controll> _Inst;

 private:
  engine::Handle<engine::LineRenderer> lr;

 public:
  PointList points;

 private:
  bool ok = false;
  // The list whose points were last all found alive, as it was then (its storage, its writes and the
  // registry's removals), so that a frame which draws nothing checks them again only once one may be gone.
  PointList checked_;
  std::uint64_t checked_writes_ = 0;
  std::uint64_t checked_removals_ = 0;

 public:
  std::int32_t i = 0;
  std::int32_t counter = 0;

  void on_create() override;
  void on_first_frame() override;
  void on_enable() override;
  void on_frame() override;

  // Makes `route` (the list itself, shared, not a copy) the line's point list.
  void SetUpLine(const PointList& route);
  // Hides the marker at `counter` and shows the next one.
  void nxt_chkpoint();

  engine::Sequence Delay_Call();

  // Whether the drawing delay has passed.
  bool drawing() const { return ok; }

  const engine::MethodTable& methods() const override;
};
