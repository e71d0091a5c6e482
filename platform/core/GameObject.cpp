/*
 * Keeps a tree of objects whose activity and world pose both depend on their ancestors, and
 * reports changes to the scene graph. Activity is settled at once: a change walks the whole
 * subtree and hands over the objects whose flag flipped. Poses are settled late: a setter stores
 * local values and marks the subtree stale, and the next read works the world transform out,
 * refreshing the parent first. Setters that take world values convert them through the parent's
 * inverse, so the parent must be in place before they are called.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

namespace engine {

GameObject::GameObject(SceneGraph& graph, std::string name, GameObject* parent)
    : graph_(&graph), name_(std::move(name)), parent_(parent) {
  // Under an inactive parent the new object starts inactive in the hierarchy, though its own flag
  // is on.
  if (parent_) {
    parent_->children_.push_back(this);
    active_in_hierarchy_ = parent_->active_in_hierarchy_;
  }
}

GameObject::~GameObject() = default;

void GameObject::set_name(std::string name) {
  name_ = std::move(name);
  graph_->changed();
}

void GameObject::set_tag(std::string tag) {
  tag_ = std::move(tag);
  graph_->tag_changed();
}

std::string GameObject::path() const {
  std::string p = name_;
  for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

void GameObject::set_active(bool active) {
  // Only the object's own flag is compared. Under an inactive parent that flag still changes, but
  // no object flips and the list handed to the graph is empty.
  if (active_self_ == active) return;
  active_self_ = active;
  hierarchy_changed();
}

void GameObject::hierarchy_changed() {
  // The flips are gathered first and reported together, so the graph hears of them when every flag
  // in the subtree is settled and the walk over the children is over.
  std::vector<GameObject*> changed;
  refresh_active_flags(changed);
  graph_->activity_changed(changed);
}

void GameObject::refresh_active_flags(std::vector<GameObject*>& changed) {
  // Needs the parent's flag already settled, which is why an object is done before its children. A
  // child switched off by itself stays inactive when its parent comes on, and is not listed.
  const bool now = active_self_ && (!parent_ || parent_->active_in_hierarchy_);
  if (now != active_in_hierarchy_) {
    active_in_hierarchy_ = now;
    changed.push_back(this);
  }
  for (GameObject* c : children_) c->refresh_active_flags(changed);
}

void GameObject::keep_alive() {
  if (parent_) set_parent(nullptr, true);
  keep_alive_ = true;
}

bool GameObject::is_descendant_of(const GameObject& other) const {
  for (const GameObject* o = parent_; o; o = o->parent_)
    if (o == &other) return true;
  return false;
}

GameObject& GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
  if (parent == parent_) return;
  // A cycle would keep the loops that climb through parent_, such as path() and root(), from ever
  // ending. The check comes before any change, so a refused call leaves the tree as it was.
  if (parent == this || (parent && parent->is_descendant_of(*this)))
    throw std::invalid_argument(fmt::format("cannot put '{}' under its own descendant", path()));
  // Read while the old parent still applies. Scale is not carried over: the local scale stays, so
  // the world scale may change with the new parent.
  const math::Vec3 world_pos = position();
  const math::Quat world_rot = rotation();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  } else {
    graph_->root_removed(*this);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    // Only a root can be kept alive; from here on the flag of the new root decides whether this
    // object outlasts a scene load.
    keep_alive_ = false;
  } else {
    graph_->root_added(*this);
  }
  // Stale whatever it was: the parent's transform now applies, even when the old one was stale.
  mark_world_stale();
  graph_->reparented();
  if (keep_world) {
    set_position(world_pos);
    set_rotation(world_rot);
  }
  // Left until last, so whoever is told of the activity change finds the new parent and the final
  // pose.
  hierarchy_changed();
}

GameObject& GameObject::create_child(std::string name) { return graph_->create(std::move(name), this); }

GameObject& GameObject::child(int index) const {
  if (index < 0 || index >= child_count())
    throw std::out_of_range(
        fmt::format("child index {} is outside '{}', which has {} children", index, path(), child_count()));
  return *children_[static_cast<std::size_t>(index)];
}

Handle<GameObject> GameObject::find_child(std::string_view name) const {
  for (GameObject* c : children_)
    if (c->name_ == name) return Handle<GameObject>(c);
  return {};
}

Handle<GameObject> GameObject::find_descendant(std::string_view name) const {
  // A child's whole subtree is searched before its next sibling: with children A, holding an X,
  // and then another X, the one under A is returned.
  for (GameObject* c : children_) {
    if (c->name_ == name) return Handle<GameObject>(c);
    if (auto h = c->find_descendant(name)) return h;
  }
  return {};
}

std::vector<GameObject*> GameObject::descendants() const {
  std::vector<GameObject*> out;
  for (GameObject* c : children_)
    visit_subtree(*c, [&](GameObject& o) {
      out.push_back(&o);
      return true;
    });
  return out;
}

Component& GameObject::component(int index) const {
  if (index < 0 || index >= component_count())
    throw std::out_of_range(fmt::format("component index {} is outside '{}', which has {} components", index,
                                        path(), component_count()));
  return *components_[static_cast<std::size_t>(index)];
}

void GameObject::attach(std::unique_ptr<Component> component, unsigned hooks) {
  Component& ref = *component;
  // The back pointer is set and ownership handed over before the graph hears of the behaviour,
  // which can then reach its object at once. The reference outlives the move because the component
  // itself stays where it is on the heap.
  ref.object_ = this;
  components_.push_back(std::move(component));
  if (auto* b = ComponentCast<Behaviour>::cast(&ref)) graph_->behaviour_attached(*b, hooks);
}

void GameObject::set_layer(int layer) {
  if (layer < 0 || layer >= kLayerCount)
    throw std::out_of_range("layer " + std::to_string(layer) + " of '" + path() + "' is not 0 to 31");
  layer_ = layer;
}

// ---------------------------------------------------------------- transform

void GameObject::refresh_world() const {
  // Composed as position, rotation and scale always were, so cached figures equal fresh ones to the bit.
  if (!parent_) {
    world_ = {local_position_, local_rotation_, local_scale_};
  } else {
    // With a parent at x = 10, scaled by 2 and not turned, a child at local x = 1 comes out at 10
    // + 2 * 1 = 12.
    const WorldTransform& p = parent_->world();
    world_ = {p.position + p.rotation * (p.scale * local_position_), p.rotation * local_rotation_,
              p.scale * local_scale_};
  }
  world_stale_ = false;
}

void GameObject::mark_world_stale() {
  world_stale_ = true;
  ++world_version_;
  // However often a watched object goes stale within one round, it is listed once; a new round
  // lets it be listed again.
  if (watched_ && moved_round_ != graph_->moved_round()) {
    moved_round_ = graph_->moved_round();
    graph_->moved(*this);
  }
  for (GameObject* c : children_)
    if (!c->world_stale_) c->mark_world_stale();
}

void GameObject::watch_transform() {
  // The world transform is worked out now because changes to a stale object return early: left
  // stale, its first move would go unlisted.
  watched_ = true;
  (void)world();
}

void GameObject::set_position(const math::Vec3& world) {
  local_position_ = parent_ ? parent_->inverse_transform_point(world) : world;
  world_changed();
}

void GameObject::set_rotation(const math::Quat& world) {
  local_rotation_ = glm::normalize(parent_ ? parent_->inverse_rotation() * world : world);
  world_changed();
}

void GameObject::turn_local(const math::Quat& turn) {
  // The turn goes on the right to act about the object's own axes; rotate_world puts it on the
  // left to act about the world's.
  local_rotation_ = glm::normalize(local_rotation_ * turn);
  world_changed();
}

void GameObject::rotate_world(const math::Vec3& euler_degrees) {
  set_rotation(math::euler(euler_degrees) * rotation());
}

void GameObject::look_at(const math::Vec3& world_point, const math::Vec3& up) {
  set_rotation(math::look_rotation(world_point - position(), up));
}

math::Vec3 GameObject::transform_point(const math::Vec3& local) const {
  const WorldTransform& w = world();
  return w.position + w.rotation * (w.scale * local);
}

namespace {
math::Vec3 divide_or_zero(const math::Vec3& a, const math::Vec3& b) {
  if (b == math::Vec3(1.0f)) return a;  // the usual scale: dividing by one changes no bit
  // An axis scaled to zero cannot be undone, so it gives 0 instead of infinity or NaN: (4, 3, 5)
  // over (2, 0, 1) is (2, 0, 5).
  auto safe_div = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
  return {safe_div(a.x, b.x), safe_div(a.y, b.y), safe_div(a.z, b.z)};
}
}  // namespace

math::Vec3 GameObject::inverse_transform_point(const math::Vec3& world) const {
  const math::Quat& inverse = inverse_rotation();
  const WorldTransform& w = world_;  // fresh: inverse_rotation() refreshed it
  // Undoes transform_point in reverse order: move, turn, then scale. For an unturned object at x =
  // 10 with scale 2, world x = 12 gives (12 - 10) / 2 = 1.
  return divide_or_zero(inverse * (world - w.position), w.scale);
}

void GameObject::set_position_and_rotation(const math::Vec3& position, const math::Quat& rotation) {
  // The same figures as the two calls give, to the bit: this object's change leaves the parent's world
  // transform as it was, so the parent's inverse turn serves both.
  if (parent_) {
    const math::Quat& inverse = parent_->inverse_rotation();
    const WorldTransform& p = parent_->world_;  // fresh: inverse_rotation() refreshed it
    local_position_ = divide_or_zero(inverse * (position - p.position), p.scale);
    local_rotation_ = glm::normalize(inverse * rotation);
  } else {
    local_position_ = position;
    local_rotation_ = glm::normalize(rotation);
  }
  world_changed();
}

}  // namespace engine
