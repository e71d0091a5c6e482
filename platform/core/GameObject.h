#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentCast.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/core/SceneGraph.h"
#include "platform/math/MathUtil.h"

namespace engine {

class Engine;

// A node of the scene graph: name, tag, active flag, parent and ordered children, a transform and an ordered
// list of components. Created through Engine::create_object or create_child; owned by the engine's scene
// graph.
class GameObject : public Object {
 public:
  // Made by the scene graph that owns it: a root, or the last child of `parent`.
  GameObject(SceneGraph& graph, std::string name, GameObject* parent);
  ~GameObject() override;

  Engine& engine() const { return graph_->engine(); }
  Handle<GameObject> handle() { return Handle<GameObject>(this); }

  const std::string& name() const { return name_; }
  void set_name(std::string name);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag);
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }
  // Which of the 32 drawing layers the object is on (0 by default); cameras choose the layers they draw. A
  // layer outside 0 to 31 throws std::out_of_range.
  static constexpr int kLayerCount = 32;
  int layer() const { return layer_; }
  void set_layer(int layer);
  // "Root/Child/This", for error lines.
  std::string path() const;

  // --- activation ---
  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);

  // Survives scene loads. Only root objects can; a child is moved to the root first (keeping its world pose).
  void keep_alive();
  bool kept_alive() const { return keep_alive_; }

  // --- hierarchy ---
  GameObject* parent() const { return parent_; }
  // Re-parents (nullptr = root). Keeps the world pose unless keep_world is false.
  void set_parent(GameObject* parent, bool keep_world = true);
  GameObject& create_child(std::string name);
  int child_count() const { return static_cast<int>(children_.size()); }
  // Child by index; a bad index throws std::out_of_range naming this object.
  GameObject& child(int index) const;
  // First direct child with the name, or an empty handle.
  Handle<GameObject> find_child(std::string_view name) const;
  // First descendant (depth first) with the name, or an empty handle.
  Handle<GameObject> find_descendant(std::string_view name) const;
  // Every descendant, depth first, inactive ones included (not this object).
  std::vector<GameObject*> descendants() const;
  const std::vector<GameObject*>& children() const { return children_; }
  bool is_descendant_of(const GameObject& other) const;
  GameObject& root();
  // Visits `top` and its descendants, each before its children, children in order; `visit(object)` returns
  // whether to go on into that object's children. Without recursion, for deep trees.
  template <class F>
  static void visit_subtree(GameObject& top, F&& visit) {
    std::vector<GameObject*> stack;
    visit_subtree(top, visit, stack);
  }
  // The same with a scratch list of the caller's, for callers that visit many subtrees.
  template <class F>
  static void visit_subtree(GameObject& top, F&& visit, std::vector<GameObject*>& stack) {
    stack.assign(1, &top);
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      if (visit(*o)) stack.insert(stack.end(), o->children_.rbegin(), o->children_.rend());
    }
  }

  // --- transform: local values are stored; world values are derived once and kept until this object or
  // one of its ancestors changes ---
  const math::Vec3& local_position() const { return local_position_; }
  const math::Quat& local_rotation() const { return local_rotation_; }
  const math::Vec3& local_scale() const { return local_scale_; }
  void set_local_position(const math::Vec3& p) {
    local_position_ = p;
    world_changed();
  }
  void set_local_rotation(const math::Quat& r) {
    local_rotation_ = glm::normalize(r);
    world_changed();
  }
  void set_local_scale(const math::Vec3& s) {
    local_scale_ = s;
    world_changed();
  }
  math::Vec3 local_euler_angles() const { return math::euler_angles(local_rotation_); }
  void set_local_euler_angles(const math::Vec3& e) {
    local_rotation_ = math::euler(e);
    world_changed();
  }

  math::Vec3 position() const { return world().position; }
  math::Quat rotation() const { return world().rotation; }
  math::Vec3 lossy_scale() const { return world().scale; }
  // Changes whenever the world transform may have changed: a local change here or in any ancestor, or a new
  // parent.
  std::uint64_t world_version() const { return world_version_; }
  // From now on the engine lists this object among its moved objects (Engine::take_moved_objects) once after
  // each change of its world transform. For services that mirror poses (physics); cannot be undone.
  void watch_transform();
  void set_position(const math::Vec3& world);
  void set_rotation(const math::Quat& world);
  // set_position then set_rotation, with the parent's transform looked up once.
  void set_position_and_rotation(const math::Vec3& position, const math::Quat& rotation);
  math::Vec3 euler_angles() const { return math::euler_angles(rotation()); }
  void set_euler_angles(const math::Vec3& e) { set_rotation(math::euler(e)); }
  math::Vec3 forward() const { return rotation() * math::kForward; }
  math::Vec3 right() const { return rotation() * math::kRight; }
  math::Vec3 up() const { return rotation() * math::kUp; }
  void translate(const math::Vec3& delta_world) { set_position(position() + delta_world); }
  // Turns about the object's own axes by Euler angles in degrees.
  void rotate_local(const math::Vec3& euler_degrees) { turn_local(math::euler(euler_degrees)); }
  // The same by the turn those angles make (math::euler), for callers that turn by the same angles often.
  void turn_local(const math::Quat& turn);
  // Turns about world axes by Euler angles in degrees.
  void rotate_world(const math::Vec3& euler_degrees);
  void look_at(const math::Vec3& world_point, const math::Vec3& up = math::kUp);
  math::Vec3 transform_point(const math::Vec3& local) const;
  math::Vec3 inverse_transform_point(const math::Vec3& world) const;

  // --- components ---
  template <class T, class... Args>
  T& add_component(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    unsigned hooks = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) hooks = Behaviour::hooks_of<T>();
    attach(std::move(component), hooks);
    return ref;
  }

  // First component of the type that is not being destroyed, or an empty handle.
  template <class T>
  Handle<T> get_component() const {
    for (const auto& c : components_)
      if (!c->destroy_requested())
        if (auto* t = ComponentCast<T>::cast(c.get())) return Handle<T>(t);
    return {};
  }
  template <class T>
  std::vector<Handle<T>> get_components() const {
    std::vector<Handle<T>> out;
    for (const auto& c : components_)
      if (!c->destroy_requested())
        if (auto* t = ComponentCast<T>::cast(c.get())) out.emplace_back(t);
    return out;
  }
  // This object first, then its descendants depth first.
  template <class T>
  Handle<T> get_component_in_children(bool include_inactive = false) const {
    if (auto h = get_component<T>(); h && (include_inactive || active_in_hierarchy_)) return h;
    for (GameObject* c : children_)
      if (auto h = c->get_component_in_children<T>(include_inactive)) return h;
    return {};
  }
  template <class T>
  std::vector<Handle<T>> get_components_in_children(bool include_inactive = false) const {
    std::vector<Handle<T>> out;
    collect_in_children<T>(out, include_inactive);
    return out;
  }
  // This object first, then its ancestors.
  template <class T>
  Handle<T> get_component_in_parent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto h = o->get_component<T>()) return h;
    return {};
  }
  int component_count() const { return static_cast<int>(components_.size()); }
  Component& component(int index) const;

 private:
  friend class DestroyQueue;  // marks, unlinks and frees whole batches of objects and their components
  // The destroy queue's mark on a component (this class may set it; the queue may not).
  static void flag_destroy_requested(Component& component) { component.destroy_requested_ = true; }
  void attach(std::unique_ptr<Component> component, unsigned hooks);
  template <class T>
  void collect_in_children(std::vector<Handle<T>>& out, bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (auto& h : get_components<T>()) out.push_back(h);
    for (GameObject* c : children_) c->collect_in_children<T>(out, include_inactive);
  }
  // Settles active_in_hierarchy here and below, then tells the engine which objects changed.
  void hierarchy_changed();
  void refresh_active_flags(std::vector<GameObject*>& changed);

  struct WorldTransform {
    math::Vec3 position{0.0f};
    math::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    math::Vec3 scale{1.0f};
  };
  const WorldTransform& world() const {
    if (world_stale_) refresh_world();
    return world_;
  }
  void refresh_world() const;
  // The inverse of the world rotation, worked out once for each world transform: children that are placed
  // in world terms (a vehicle's wheels, each frame) all need it.
  const math::Quat& inverse_rotation() const {
    const WorldTransform& w = world();
    if (inverse_version_ != world_version_) {
      inverse_rotation_ = glm::inverse(w.rotation);
      inverse_version_ = world_version_;
    }
    return inverse_rotation_;
  }
  // This object's world transform and every descendant's are stale. A stale object's descendants are stale
  // too, so the walk stops at the first one that already is.
  void world_changed() {
    if (!world_stale_) mark_world_stale();
  }
  void mark_world_stale();

  SceneGraph* graph_;
  std::string name_;
  std::string tag_{kUntagged};
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool keep_alive_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  math::Vec3 local_position_{0.0f};
  math::Quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  math::Vec3 local_scale_{1.0f};
  mutable WorldTransform world_;
  mutable bool world_stale_ = true;
  bool watched_ = false;
  std::uint64_t moved_round_ = 0;  // the graph's round of moved objects this one was last listed in
  bool doomed_ = false;            // being destroyed in the engine's current batch
  bool losing_children_ = false;
  std::uint64_t world_version_ = 1;
  // A version moves whenever a fresh world transform goes stale, so the inverse belongs to the world
  // transform while the versions match (0: none worked out yet).
  mutable math::Quat inverse_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable std::uint64_t inverse_version_ = 0;
};

}  // namespace engine
