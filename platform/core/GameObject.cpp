#include "platform/core/GameObject.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "platform/core/Engine.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

GameObject::~GameObject() = default;

std::string GameObject::path() const {
  std::string p = name_;
  for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

void GameObject::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  engine_->hierarchy_changed(*this);
}

void GameObject::refresh_active_flags(std::vector<GameObject*>& changed) {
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
  if (parent == this || (parent && parent->is_descendant_of(*this)))
    throw std::invalid_argument(fmt::format("cannot put '{}' under its own descendant", path()));
  const math::Vec3 world_pos = position();
  const math::Quat world_rot = rotation();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  } else {
    engine_->root_removed(*this);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    keep_alive_ = false;
  } else {
    engine_->root_added(*this);
  }
  if (keep_world) {
    set_position(world_pos);
    set_rotation(world_rot);
  }
  engine_->hierarchy_changed(*this);
}

GameObject& GameObject::create_child(std::string name) {
  auto child = std::make_unique<GameObject>(*engine_, std::move(name));
  GameObject& ref = *child;
  engine_->register_object(std::move(child));
  ref.parent_ = this;
  children_.push_back(&ref);
  ref.active_in_hierarchy_ = active_in_hierarchy_;
  return ref;
}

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
  for (GameObject* c : children_) {
    if (c->name_ == name) return Handle<GameObject>(c);
    if (auto h = c->find_descendant(name)) return h;
  }
  return {};
}

namespace {

// Depth first into one list: no list per level of the tree.
void append_descendants(const GameObject& object, std::vector<GameObject*>& out) {
  for (GameObject* c : object.children()) {
    out.push_back(c);
    append_descendants(*c, out);
  }
}

}  // namespace

std::vector<GameObject*> GameObject::descendants() const {
  std::vector<GameObject*> out;
  append_descendants(*this, out);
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
  ref.object_ = this;
  components_.push_back(std::move(component));
  engine_->component_attached(*this, ref);
  if (auto* b = dynamic_cast<Behaviour*>(&ref)) engine_->behaviour_attached(*b, hooks);
}

void GameObject::set_layer(int layer) {
  if (layer < 0 || layer >= kLayerCount)
    throw std::out_of_range("layer " + std::to_string(layer) + " of '" + path() + "' is not 0 to 31");
  layer_ = layer;
}

// ---------------------------------------------------------------- transform

namespace {

struct WorldTransform {
  math::Vec3 position;
  math::Quat rotation;
  math::Vec3 scale;
};

// Position, rotation and scale in the world in one walk up the parents, composed exactly as position(),
// rotation() and lossy_scale() compose them (so the figures are the same to the bit).
WorldTransform world_transform(const GameObject& o) {
  if (!o.parent()) return {o.local_position(), o.local_rotation(), o.local_scale()};
  const WorldTransform p = world_transform(*o.parent());
  return {p.position + p.rotation * (p.scale * o.local_position()), p.rotation * o.local_rotation(),
          p.scale * o.local_scale()};
}

}  // namespace

math::Vec3 GameObject::position() const {
  if (!parent_) return local_position_;
  const WorldTransform p = world_transform(*parent_);
  return p.position + p.rotation * (p.scale * local_position_);
}

math::Quat GameObject::rotation() const {
  if (!parent_) return local_rotation_;
  return parent_->rotation() * local_rotation_;
}

math::Vec3 GameObject::lossy_scale() const {
  if (!parent_) return local_scale_;
  return parent_->lossy_scale() * local_scale_;
}

void GameObject::set_position(const math::Vec3& world) {
  local_position_ = parent_ ? parent_->inverse_transform_point(world) : world;
}

void GameObject::set_rotation(const math::Quat& world) {
  local_rotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void GameObject::rotate_local(const math::Vec3& euler_degrees) {
  local_rotation_ = glm::normalize(local_rotation_ * math::euler(euler_degrees));
}

void GameObject::rotate_world(const math::Vec3& euler_degrees) {
  set_rotation(math::euler(euler_degrees) * rotation());
}

void GameObject::look_at(const math::Vec3& world_point, const math::Vec3& up) {
  set_rotation(math::look_rotation(world_point - position(), up));
}

math::Vec3 GameObject::transform_point(const math::Vec3& local) const {
  const WorldTransform w = world_transform(*this);
  return w.position + w.rotation * (w.scale * local);
}

math::Vec3 GameObject::inverse_transform_point(const math::Vec3& world) const {
  const math::Vec3 s = lossy_scale();
  const math::Vec3 unrotated = glm::inverse(rotation()) * (world - position());
  auto safe_div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {safe_div(unrotated.x, s.x), safe_div(unrotated.y, s.y), safe_div(unrotated.z, s.z)};
}

}  // namespace engine
