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
    PointList(engine::Array<Object> items)
        : items_(std::make_shared<engine::Array<Object>>(std::move(items))) {}

    bool is_set() const { return items_ != nullptr; }
    int Length() const { return items_ ? items_->Length() : 0; }
    std::size_t size() const { return items_ ? items_->size() : 0; }
    bool empty() const { return size() == 0; }
    // True when both refer to the same storage.
    bool same_list(const PointList& other) const { return items_ == other.items_; }

    template <std::integral I>
    Object& operator[](I index) const {
      if (!items_) {
        throw std::out_of_range("index " + std::to_string(static_cast<long long>(index)) +
                                " into a point list that is not set");
      }
      return (*items_)[index];
    }

    auto begin() const { return items_ ? items_->begin() : empty_items().begin(); }
    auto end() const { return items_ ? items_->end() : empty_items().end(); }

   private:
    static engine::Array<Object>& empty_items() {
      static engine::Array<Object> none;
      return none;
    }
    std::shared_ptr<engine::Array<Object>> items_;
  };

  static engine::Handle<Line_Controll> _Inst;

 private:
  engine::Handle<engine::LineRenderer> lr;

 public:
  PointList points;

 private:
  bool ok = false;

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
