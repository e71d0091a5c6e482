#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <tuple>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <fmt/format.h>

#include "platform/core/ComponentCast.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletBridge.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/NearbyColliders.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/StaticColliderGrid.h"

namespace engine {

namespace {

// Collision groups: which kinds of Bullet objects are paired up at all.
constexpr int kDynamicGroup = 1;
constexpr int kStaticGroup = 2;
constexpr int kKinematicGroup = 4;
constexpr int kStaticTriggerGroup = 8;
constexpr int kBodyTriggerGroup = 16;
constexpr int kAllGroups = 31;

int mask_for(int group) {
  switch (group) {
    case kStaticGroup:
      return kDynamicGroup | kBodyTriggerGroup;
    case kKinematicGroup:
      return kDynamicGroup | kStaticTriggerGroup | kBodyTriggerGroup;
    case kStaticTriggerGroup:
      return kDynamicGroup | kKinematicGroup | kBodyTriggerGroup;
    default:
      return kAllGroups;
  }
}

// What a Bullet object's user pointer refers to.
constexpr int kBodyKind = 1;      // a BodyRecord: a RigidBody's compound
constexpr int kColliderKind = 2;  // a ColliderRecord: a static collider's or a trigger's own object

// Resting contact hovers around zero distance; solid contacts count from slightly apart so they do not
// flicker.
constexpr float kTouchDistance = 0.01f;

struct Pose {
  math::Vec3 position{0.0f};
  math::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  friend bool operator==(const Pose& a, const Pose& b) {
    return a.position == b.position && a.rotation == b.rotation;
  }
};

btTransform to_bullet(const Pose& pose) { return engine::to_bullet(pose.position, pose.rotation); }

enum class Phase { Enter, Stay, Exit };

}  // namespace

enum class Placement { None, Static, Trigger, Child };

struct ColliderRecord {
  Collider* collider = nullptr;
  Handle<Collider> handle;
  std::uint64_t order = 0;
  std::uint64_t generation = 0;  // changes whenever the collider's contacts are ended
  Placement placement = Placement::None;
  RigidBody* owner = nullptr;  // the nearest RigidBody at or above its object, in the world or not
  BodyRecord* body = nullptr;  // the owner's record while the owner is registered
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btRigidBody> own;  // the Bullet object of a static collider or a trigger
  math::Vec3 shape_scale{0.0f};
  bool needs_rebuild = true;
  bool shape_error_reported = false;
  int ray_slot = -1;  // a static one's place in the rays' grid
  // For the rays, while `own` is a box: its half extents with margin (its shape never changes once made)
  // and the inverse of its pose, set wherever the pose is.
  bool ray_box = false;
  btVector3 ray_half{0, 0, 0};
  btTransform ray_inverse = btTransform::getIdentity();
  std::vector<const GameObject*> ancestry;  // its object and every ancestor when it was placed
  Pose pose;  // last pose given to Bullet: world pose of its own object, or the pose in its body's frame
};

struct BodyRecord {
  RigidBody* body = nullptr;
  Handle<RigidBody> handle;
  bool in_bullet = false;
  bool needs_rebuild = true;
  bool kinematic = false;  // as placed
  int depth = 0;
  std::vector<ColliderRecord*> children;  // the compound's children by index, in creation order
  // The object's transform as last written, to notice game code moving a dynamic body's object.
  math::Vec3 local_position{0.0f};
  math::Quat local_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  const GameObject* parent = nullptr;
  Pose parent_pose;
  math::Vec3 velocity_before_step{0.0f};
};

struct PhysicsWorld::Action {
  btActionInterface* action = nullptr;
  Handle<RigidBody> body;
  RigidBody* body_ptr = nullptr;
  bool in_bullet = false;
};

struct PhysicsWorld::Pair {
  std::uint64_t low = 0;  // creation order of the first collider
  std::uint64_t high = 0;
  ColliderRecord* a = nullptr;  // the collider with the lower order
  ColliderRecord* b = nullptr;
  bool trigger = false;
};

struct PhysicsWorld::Touch {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  ColliderRecord* a = nullptr;
  ColliderRecord* b = nullptr;
  bool trigger = false;
  float distance = 0.0f;
  math::Vec3 point{0.0f};
  math::Vec3 normal{0.0f};  // towards a
};

struct PhysicsWorld::Event {
  Phase phase = Phase::Enter;
  bool trigger = false;
  Handle<Collider> a;
  Handle<Collider> b;
  std::uint64_t generation_a = 0;
  std::uint64_t generation_b = 0;
  math::Vec3 point{0.0f};
  math::Vec3 normal{0.0f};             // towards a
  math::Vec3 relative_velocity{0.0f};  // b's velocity relative to a
};

namespace {

const BodyRecord* owner_of(const btCollisionObject* object) {
  if (object->getUserIndex() == kBodyKind) return static_cast<const BodyRecord*>(object->getUserPointer());
  if (object->getUserIndex() == kColliderKind)
    return static_cast<const ColliderRecord*>(object->getUserPointer())->body;
  return nullptr;
}

// Pairs by group, and never two parts of the same body (a truck's trigger against the truck).
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const BodyRecord* a = owner_of(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const BodyRecord* b = owner_of(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return !(a && a == b);
  }
};

class MoverWorld;

// Bullet's islands, with its two passes over every object narrowed to the movers (see MoverWorld). Bullet
// gives a static object the same island state on every step (no island, no solver body, no time of impact);
// nothing else in the step changes it. So a full pass of Bullet's own runs on the first step after any object
// joined or left the world (a new one starts out otherwise, and places in the world shift), and the steps
// after it visit only the movers, in the world's order, doing for each exactly what Bullet's pass does.
class MoverIslands : public btSimulationIslandManager {
 public:
  explicit MoverIslands(MoverWorld& world) : world_(world) {}

  void objects_changed() { full_pass_ = true; }

  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
  void storeIslandActivationState(btCollisionWorld* world) override;

 private:
  MoverWorld& world_;
  bool full_pass_ = true;
};

// Bullet's world, with its passes over every object narrowed to the objects that can take part in them:
// static colliders never move and sleep from the moment they are added (nothing wakes a static object), so
// only bodies and their triggers, the `movers`, get their bounds updated, their kinematic state saved or
// their islands worked out. The bounds are updated in the world's own order, which decides the broadphase
// tree.
class MoverWorld : public btDiscreteDynamicsWorld {
 public:
  MoverWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
             btCollisionConfiguration* configuration, const std::vector<const btCollisionObject*>& movers,
             const std::uint64_t& movers_version)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration),
        movers_(movers),
        movers_version_(movers_version),
        islands_(*this) {
    // The world's own island manager gives way to ours, which the world then does not own.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = &islands_;
    m_ownsIslandManager = false;
  }

  void addCollisionObject(btCollisionObject* object, int group, int mask) override {
    islands_.objects_changed();
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  }
  void removeCollisionObject(btCollisionObject* object) override {
    islands_.objects_changed();
    btDiscreteDynamicsWorld::removeCollisionObject(object);
  }
  void removeRigidBody(btRigidBody* body) override {
    islands_.objects_changed();
    btDiscreteDynamicsWorld::removeRigidBody(body);
  }

  void updateAabbs() override {
    if (m_forceUpdateAllAabbs) {
      btDiscreteDynamicsWorld::updateAabbs();
      return;
    }
    assert(active_objects() == movers_.size() && "only movers are ever active");
    for (const btCollisionObject* object : in_world_order())
      if (object->isActive()) updateSingleAabb(const_cast<btCollisionObject*>(object));
  }

  // The movers by their places in the world.
  const std::vector<const btCollisionObject*>& in_world_order() {
    // Removing an object moves the last one into its place, so the order is checked every time; it is
    // sorted again only when the movers are listed anew or their places in the world changed.
    if (order_version_ != movers_version_ || !in_order()) {
      order_.assign(movers_.begin(), movers_.end());
      std::sort(order_.begin(), order_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
        return a->getWorldArrayIndex() < b->getWorldArrayIndex();
      });
      order_version_ = movers_version_;
    }
    return order_;
  }

 protected:
  // Bullet sweeps ahead only the bodies given a threshold for fast motion (continuous collision); without
  // one its pass over the moving bodies only resets each one's time of impact, which is all that is done
  // here then.
  void createPredictiveContacts(btScalar step) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0.0f) {
        btDiscreteDynamicsWorld::createPredictiveContacts(step);
        return;
      }
    }
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
  }

  void saveKinematicState(btScalar step) override {
    for (const btCollisionObject* object : movers_) {
      btRigidBody* body = btRigidBody::upcast(const_cast<btCollisionObject*>(object));
      if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
        body->saveKinematicState(step);
    }
  }

 private:
  bool in_order() const {
    for (std::size_t i = 1; i < order_.size(); ++i)
      if (order_[i - 1]->getWorldArrayIndex() >= order_[i]->getWorldArrayIndex()) return false;
    return true;
  }

  std::size_t active_objects() const {
    std::size_t active = 0;
    for (int i = 0; i < m_collisionObjects.size(); ++i) active += m_collisionObjects[i]->isActive() ? 1 : 0;
    return active;
  }

  const std::vector<const btCollisionObject*>& movers_;
  const std::uint64_t& movers_version_;  // changes whenever the movers are listed anew
  std::vector<const btCollisionObject*> order_;
  std::uint64_t order_version_ = 0;  // of the movers order_ holds
  MoverIslands islands_;
};

void MoverIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
  if (full_pass_) {
    btSimulationIslandManager::updateActivationState(world, dispatcher);
    return;
  }
  int index = 0;
  for (const btCollisionObject* object : world_.in_world_order()) {
    auto* o = const_cast<btCollisionObject*>(object);
    if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
    o->setCompanionId(-1);
    o->setHitFraction(1.0f);
  }
  initUnionFind(index);
  findUnions(dispatcher, world);
}

void MoverIslands::storeIslandActivationState(btCollisionWorld* world) {
  if (full_pass_) {
    btSimulationIslandManager::storeIslandActivationState(world);
    full_pass_ = false;
    return;
  }
  int index = 0;
  for (const btCollisionObject* object : world_.in_world_order()) {
    auto* o = const_cast<btCollisionObject*>(object);
    if (!o->isStaticOrKinematicObject()) {
      o->setIslandTag(getUnionFind().find(index));
      getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
      o->setCompanionId(-1);
      ++index;
    } else {
      o->setIslandTag(-1);
      o->setCompanionId(-2);
    }
  }
}

// The nearest hit along a ray among the objects the broadphase finds, after the caller's filter. Boxes and
// spheres are intersected exactly: Bullet's iterative ray-versus-convex test loses hits on large boxes (a
// road kilometres long); other shapes use Bullet's test.
class RayQuery : public btBroadphaseRayCallback {
 public:
  RayQuery(const btVector3& from, const btVector3& to, bool include_triggers, const RigidBody* ignore)
      : from_(from), to_(to), include_triggers_(include_triggers), ignore_(ignore) {
    m_rayDirectionInverse.setValue(0.0f, 0.0f, 0.0f);
    m_signs[0] = m_signs[1] = m_signs[2] = 0;
    m_lambda_max = 0.0f;
  }

  // The broadphase's view of the ray, for its tree walk and for culled(): worked out only when one of them
  // needs it, as most rays meet no mover they do not skip anyway.
  void prepare_walk() {
    if (walk_ready_) return;
    walk_ready_ = true;
    const btVector3 direction = (to_ - from_).normalized();
    for (int k = 0; k < 3; ++k) {
      m_rayDirectionInverse[k] = direction[k] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / direction[k];
      m_signs[k] = m_rayDirectionInverse[k] < 0.0f;
    }
    m_lambda_max = direction.dot(to_ - from_);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    consider(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }

  void consider(const btCollisionObject* object) {
    if (!accepts(object)) return;
    if (object->getUserIndex() == kColliderKind) {
      // A static box or trigger box keeps its size and the inverse of its pose (see ColliderRecord).
      const auto* c = static_cast<const ColliderRecord*>(object->getUserPointer());
      if (c->ray_box) {
        test_box(object, c->ray_half, object->getWorldTransform(), c->ray_inverse, -1);
        return;
      }
    }
    test(object, object->getCollisionShape(), object->getWorldTransform(), -1);
  }

  // An object that moves: only where the broadphase would have offered it.
  void consider_moving(const btCollisionObject* object) {
    if (accepts(object) && !culled(object))
      test(object, object->getCollisionShape(), object->getWorldTransform(), -1);
  }

  // Whether the broadphase culls this object's bounds away from the ray, exactly as its tree walk does.
  bool culled(const btCollisionObject* object) {
    prepare_walk();
    const auto* proxy = static_cast<const btDbvtProxy*>(object->getBroadphaseHandle());
    if (!proxy || !proxy->leaf) return true;
    btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
    btScalar tmin = 1.0f;
    return !btRayAabb2(from_, m_rayDirectionInverse, m_signs, bounds, tmin, 0.0f, m_lambda_max);
  }

  // Whether the nearest hit could depend on the order the objects were offered in: two colliders met at
  // exactly the same distance, or a shape whose test keeps only strictly nearer hits.
  bool order_matters() const { return tied_ || opaque_; }

  bool hit() const { return object_ != nullptr; }
  const btCollisionObject* object() const { return object_; }
  int child() const { return child_; }
  float fraction() const { return fraction_; }
  btVector3 point() const { return from_.lerp(to_, fraction_); }
  const btVector3& normal() const { return normal_; }

 private:
  bool accepts(const btCollisionObject* object) const {
    if (object->getUserIndex() == kBodyKind)
      return static_cast<const BodyRecord*>(object->getUserPointer())->body != ignore_;
    if (object->getUserIndex() == kColliderKind) {
      const auto* c = static_cast<const ColliderRecord*>(object->getUserPointer());
      if (c->placement == Placement::Trigger && !include_triggers_) return false;
      return !(ignore_ && c->body && c->body->body == ignore_);
    }
    return false;
  }

  void test(const btCollisionObject* object, const btCollisionShape* shape, const btTransform& t, int child) {
    switch (shape->getShapeType()) {
      case COMPOUND_SHAPE_PROXYTYPE: {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
          test(object, compound->getChildShape(i), t * compound->getChildTransform(i), i);
        return;
      }
      case BOX_SHAPE_PROXYTYPE:
        test_box(object, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), t, t.inverse(),
                 child);
        return;
      case SPHERE_SHAPE_PROXYTYPE:
        test_sphere(object, static_cast<const btSphereShape*>(shape)->getRadius(), t, child);
        return;
      default:
        break;
    }
    opaque_ = true;
    btCollisionWorld::ClosestRayResultCallback result(from_, to_);
    result.m_closestHitFraction = fraction_;
    btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from_),
                                    btTransform(btMatrix3x3::getIdentity(), to_),
                                    const_cast<btCollisionObject*>(object), shape, t, result);
    if (result.hasHit() && result.m_closestHitFraction < fraction_)
      take(object, child, result.m_closestHitFraction, result.m_hitNormalWorld.normalized());
  }

  // Slabs in the box's own frame. A ray that starts inside finds nothing, as with Bullet's shapes; one that
  // starts on the surface hits it there.
  void test_box(const btCollisionObject* object, const btVector3& half, const btTransform& t,
                const btTransform& inverse, int child) {
    const btVector3 a = inverse * from_;
    const btVector3 d = inverse * to_ - a;
    float enter = 0.0f;
    float leave = 1.0f;
    int axis = -1;
    float side = 0.0f;
    for (int k = 0; k < 3; ++k) {
      if (std::abs(d[k]) < 1e-12f) {
        if (a[k] < -half[k] || a[k] > half[k]) return;
        continue;
      }
      float near_t = (-half[k] - a[k]) / d[k];
      float far_t = (half[k] - a[k]) / d[k];
      float s = -1.0f;
      if (near_t > far_t) {
        std::swap(near_t, far_t);
        s = 1.0f;
      }
      if (near_t >= enter) {
        enter = near_t;
        axis = k;
        side = s;
      }
      leave = std::min(leave, far_t);
      if (enter > leave) return;
    }
    if (axis < 0 || !nearer(enter)) return;
    btVector3 n(0, 0, 0);
    n[axis] = side;
    take(object, child, enter, t.getBasis() * n);
  }

  void test_sphere(const btCollisionObject* object, float radius, const btTransform& t, int child) {
    const btVector3 d = to_ - from_;
    const btVector3 m = from_ - t.getOrigin();
    const float a = d.length2();
    const float b = m.dot(d);
    const float c = m.length2() - radius * radius;
    if (c <= 0.0f || b > 0.0f) return;  // starts inside, or points away
    const float discriminant = b * b - a * c;
    if (discriminant < 0.0f) return;
    const float hit = (-b - std::sqrt(discriminant)) / a;
    if (hit < 0.0f || !nearer(hit)) return;
    take(object, child, hit, (m + d * hit).normalized());
  }

  // Only a strictly nearer hit replaces the one found; one at the same distance is noted as a tie.
  bool nearer(float fraction) {
    if (fraction == fraction_ && object_) tied_ = true;
    return fraction < fraction_;
  }

  void take(const btCollisionObject* object, int child, float fraction, const btVector3& normal) {
    tied_ = false;
    object_ = object;
    child_ = child;
    fraction_ = fraction;
    normal_ = normal;
  }

  btVector3 from_;
  btVector3 to_;
  bool include_triggers_;
  const RigidBody* ignore_;
  const btCollisionObject* object_ = nullptr;
  int child_ = -1;
  float fraction_ = 1.0f;
  btVector3 normal_{0, 0, 0};
  bool tied_ = false;
  bool opaque_ = false;
  bool walk_ready_ = false;
};

// The collider's world pose: its object's rotation, at its shape centre.
Pose world_pose(const Collider& collider, const math::Vec3& center) {
  const GameObject& o = collider.object();
  return {o.transform_point(center), o.rotation()};
}

// The collider's pose in its body's Bullet frame (unscaled, origin at the centre of mass), from local
// transforms only, so it does not drift while the body moves.
Pose pose_in_body(const Collider& collider, const math::Vec3& center, const RigidBody& body) {
  const GameObject* body_object = &body.object();
  math::Vec3 p = center;
  math::Quat r(1.0f, 0.0f, 0.0f, 0.0f);
  for (const GameObject* o = &collider.object(); o && o != body_object; o = o->parent()) {
    p = o->local_rotation() * (o->local_scale() * p) + o->local_position();
    r = o->local_rotation() * r;
  }
  return {body_object->lossy_scale() * p - body.center_of_mass(), r};
}

Pose body_pose(const RigidBody& body) {
  const GameObject& o = body.object();
  return {o.position() + o.rotation() * body.center_of_mass(), o.rotation()};
}

int depth_of(const GameObject& object) {
  int depth = 0;
  for (const GameObject* o = object.parent(); o; o = o->parent()) ++depth;
  return depth;
}

const char* hook_name(Phase phase, bool trigger) {
  switch (phase) {
    case Phase::Enter:
      return trigger ? "on_trigger_enter" : "on_collision_enter";
    case Phase::Stay:
      return trigger ? "on_trigger_stay" : "on_collision_stay";
    case Phase::Exit:
      break;
  }
  return trigger ? "on_trigger_exit" : "on_collision_exit";
}

void call_hook(Behaviour& b, Phase phase, bool trigger, const Contact& contact) {
  switch (phase) {
    case Phase::Enter:
      trigger ? b.on_trigger_enter(contact) : b.on_collision_enter(contact);
      return;
    case Phase::Stay:
      trigger ? b.on_trigger_stay(contact) : b.on_collision_stay(contact);
      return;
    case Phase::Exit:
      trigger ? b.on_trigger_exit(contact) : b.on_collision_exit(contact);
      return;
  }
}

}  // namespace

// ---------------------------------------------------------------- world

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<MoverWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                          configuration_.get(), movers_, movers_version_)),
      pair_filter_(std::make_unique<PairFilter>()),
      ray_grid_(std::make_unique<StaticColliderGrid>()) {
  world_->setGravity(engine::to_bullet(gravity_));
  // Static objects only change when we move them (and then we update their bounds ourselves).
  world_->setForceUpdateAllAabbs(false);
  world_->getPairCache()->setOverlapFilterCallback(pair_filter_.get());
}

PhysicsWorld::~PhysicsWorld() {
  // Components leave the world when they are disabled or destroyed, which happens before services go; this
  // only guards against a component that outlived its engine's objects.
  for (Action& a : actions_)
    if (a.in_bullet) world_->removeAction(a.action);
  for (auto& c : colliders_) {
    if (c->own) world_->removeRigidBody(c->own.get());
    if (c->collider) c->collider->record_ = nullptr;
  }
  for (auto& b : bodies_) {
    if (b->in_bullet) world_->removeRigidBody(b->body->bullet_body());
    b->body->record_ = nullptr;
    b->body->world_ = nullptr;
  }
  world_.reset();
}

void PhysicsWorld::set_gravity(const math::Vec3& gravity) {
  gravity_ = gravity;
  world_->setGravity(engine::to_bullet(gravity));
}

void PhysicsWorld::fixed_step(float dt) {
  sync();
  apply_forces(dt);
  if (movers_stale_) refresh_movers();
  stepping_ = true;
  // One internal step of exactly dt: Bullet's own accumulator never splits or skips an engine step.
  world_->stepSimulation(dt, 1, dt);
  stepping_ = false;
  ++steps_;
  write_back();
  update_contacts();
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::register_collider(Collider& collider) {
  if (collider.record_) return;
  if (collider.order_ == 0) collider.order_ = next_order_++;
  auto record = std::make_unique<ColliderRecord>();
  record->collider = &collider;
  record->handle = Handle<Collider>(&collider);
  record->order = collider.order_;
  record->generation = next_generation_++;
  collider.record_ = record.get();
  collider.world_ = this;
  colliders_.push_back(std::move(record));
  forget_records();
  collider.object().watch_transform();
  dirty_ = true;
}

void PhysicsWorld::unregister_collider(Collider& collider) {
  ColliderRecord* record = collider.record_;
  if (!record) return;
  unplace(*record);
  end_contacts(*record);
  collider.record_ = nullptr;
  forget_records();
  colliders_.erase(
      std::find_if(colliders_.begin(), colliders_.end(), [&](const auto& r) { return r.get() == record; }));
  dirty_ = true;
}

void PhysicsWorld::collider_changed(Collider& collider, bool end) {
  ColliderRecord* record = collider.record_;
  if (!record) return;
  record->needs_rebuild = true;
  dirty_ = true;
  if (end) end_contacts(*record);
}

Handle<RigidBody> PhysicsWorld::body_of(const Collider& collider) const {
  const ColliderRecord* record = collider.record_;
  if (record && (record->placement != Placement::None || record->owner))
    return Handle<RigidBody>(record->owner);
  return collider.object().get_component_in_parent<RigidBody>();
}

bool PhysicsWorld::collider_in_world(const Collider& collider) const {
  const ColliderRecord* record = collider.record_;
  return record && record->placement != Placement::None && !record->needs_rebuild;
}

void PhysicsWorld::register_body(RigidBody& body) {
  if (body.record_) return;
  auto record = std::make_unique<BodyRecord>();
  record->body = &body;
  record->handle = Handle<RigidBody>(&body);
  body.record_ = record.get();
  body.world_ = this;
  bodies_.push_back(std::move(record));
  dirty_ = true;
}

void PhysicsWorld::unregister_body(RigidBody& body) {
  BodyRecord* record = body.record_;
  if (!record) return;
  remove_from_bullet(*record);
  // Its colliders leave with it; they come back when the body does.
  for (auto& c : colliders_) {
    if (c->body == record || c->owner == &body) {
      if (c->placement != Placement::None) end_contacts(*c);
      unplace(*c);
      c->owner = nullptr;
      c->body = nullptr;
      c->needs_rebuild = true;
    }
  }
  body.record_ = nullptr;
  write_order_.erase(std::remove(write_order_.begin(), write_order_.end(), record), write_order_.end());
  bodies_.erase(
      std::find_if(bodies_.begin(), bodies_.end(), [&](const auto& r) { return r.get() == record; }));
  dirty_ = true;
}

void PhysicsWorld::forget_body(RigidBody& body) {
  for (auto& c : colliders_) {
    if (c->owner == &body) {
      c->owner = nullptr;
      c->needs_rebuild = true;
      dirty_ = true;
    }
  }
  for (Action& a : actions_) {
    if (a.body_ptr != &body) continue;
    if (a.in_bullet) world_->removeAction(a.action);
    a.in_bullet = false;
    a.body_ptr = nullptr;
  }
}

void PhysicsWorld::body_changed(RigidBody& body) {
  if (!body.record_) return;
  body.record_->needs_rebuild = true;
  dirty_ = true;
}

bool PhysicsWorld::body_in_world(const RigidBody& body) const {
  return body.record_ && body.record_->in_bullet;
}

void PhysicsWorld::teleport(RigidBody& body) {
  BodyRecord* record = body.record_;
  if (!record || !record->in_bullet) return;  // it takes its object's pose when it enters the world
  const btTransform t = to_bullet(body_pose(body));
  btRigidBody& bt = *body.bullet_body();
  bt.setWorldTransform(t);
  bt.setInterpolationWorldTransform(t);
  world_->updateSingleAabb(&bt);
  const GameObject& o = body.object();
  record->local_position = o.local_position();
  record->local_rotation = o.local_rotation();
  record->parent = o.parent();
  if (record->parent) record->parent_pose = {record->parent->position(), record->parent->rotation()};
}

void PhysicsWorld::add_constant_force(ConstantForce& force) {
  if (std::find(forces_.begin(), forces_.end(), &force) == forces_.end()) forces_.push_back(&force);
}

void PhysicsWorld::remove_constant_force(ConstantForce& force) {
  forces_.erase(std::remove(forces_.begin(), forces_.end(), &force), forces_.end());
}

void PhysicsWorld::add_action(btActionInterface& action, RigidBody& body) {
  remove_action(action);
  actions_.push_back({&action, Handle<RigidBody>(&body), &body, false});
}

void PhysicsWorld::remove_action(btActionInterface& action) {
  for (auto it = actions_.begin(); it != actions_.end(); ++it) {
    if (it->action != &action) continue;
    if (it->in_bullet) world_->removeAction(it->action);
    actions_.erase(it);
    return;
  }
}

// ---------------------------------------------------------------- placement

void PhysicsWorld::end_contacts(ColliderRecord& record) {
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                              [&](const Pair& p) { return p.a == &record || p.b == &record; }),
               pairs_.end());
  record.generation = next_generation_++;
}

void PhysicsWorld::remove_from_bullet(BodyRecord& record) {
  record.needs_rebuild = true;
  dirty_ = true;
  if (!record.in_bullet) return;
  for (Action& a : actions_) {
    if (a.in_bullet && a.body_ptr == record.body) {
      world_->removeAction(a.action);
      a.in_bullet = false;
    }
  }
  world_->removeRigidBody(record.body->bullet_body());
  record.in_bullet = false;
  movers_stale_ = true;
}

void PhysicsWorld::unplace(ColliderRecord& record) {
  switch (record.placement) {
    case Placement::Static:
    case Placement::Trigger:
      ray_grid_remove(record);
      world_->removeRigidBody(record.own.get());
      record.own.reset();
      record.ray_box = false;
      break;
    case Placement::Child: {
      BodyRecord& body = *record.body;
      remove_from_bullet(body);
      body.body->bullet_shape()->removeChildShape(record.shape.get());
      body.children.erase(std::remove(body.children.begin(), body.children.end(), &record),
                          body.children.end());
      break;
    }
    case Placement::None:
      break;
  }
  record.placement = Placement::None;
  record.shape.reset();
}

void PhysicsWorld::place(ColliderRecord& record) {
  Collider& collider = *record.collider;
  const math::Vec3 scale = collider.object().lossy_scale();
  record.shape = collider.make_shape(scale);
  record.shape_scale = scale;
  if (!record.shape) {
    if (!record.shape_error_reported)
      Log::error(fmt::format("{} on '{}' has no usable shape and takes no part in physics",
                             collider.class_name(), collider.object().path()));
    record.shape_error_reported = true;
    return;
  }
  record.shape_error_reported = false;

  if (!collider.is_trigger() && record.body) {
    record.body->children.push_back(&record);
    remove_from_bullet(*record.body);
    record.placement = Placement::Child;
    return;
  }

  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, record.shape.get());
  record.own = std::make_unique<btRigidBody>(info);
  btRigidBody& own = *record.own;
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  int group = kStaticGroup;
  if (collider.is_trigger()) {
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    group = kStaticTriggerGroup;
    if (record.body) {
      // Follows its body: moved every step, never asleep.
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      group = kBodyTriggerGroup;
      own.forceActivationState(DISABLE_DEACTIVATION);
    }
  }
  own.setCollisionFlags(flags);
  own.setUserIndex(kColliderKind);
  own.setUserPointer(&record);
  record.pose = world_pose(collider, collider.shape_center());
  own.setWorldTransform(to_bullet(record.pose));
  own.setInterpolationWorldTransform(own.getWorldTransform());
  record.ray_box = record.shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
  if (record.ray_box) {
    record.ray_half = static_cast<const btBoxShape*>(record.shape.get())->getHalfExtentsWithMargin();
    record.ray_inverse = own.getWorldTransform().inverse();
  }
  world_->addRigidBody(&own, group, mask_for(group));
  ray_grid_add(record);
  record.placement = collider.is_trigger() ? Placement::Trigger : Placement::Static;
}

void PhysicsWorld::rebuild_body(BodyRecord& record) {
  RigidBody& body = *record.body;
  remove_from_bullet(record);
  btCompoundShape& compound = *body.bullet_shape();
  while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
  std::sort(record.children.begin(), record.children.end(),
            [](const ColliderRecord* a, const ColliderRecord* b) { return a->order < b->order; });
  for (ColliderRecord* child : record.children) {
    child->pose = pose_in_body(*child->collider, child->collider->shape_center(), body);
    compound.addChildShape(to_bullet(child->pose), child->shape.get());
  }

  btRigidBody& bt = *body.bullet_body();
  const btTransform t = to_bullet(body_pose(body));
  bt.setWorldTransform(t);
  bt.setInterpolationWorldTransform(t);
  record.kinematic = body.is_kinematic();
  int flags = bt.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (record.kinematic) {
    bt.setMassProps(0.0f, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT;
  } else {
    btVector3 inertia(0, 0, 0);
    if (record.children.empty()) {
      const float solid_ball = 0.1f * body.mass();  // a 0.5 m ball
      inertia.setValue(solid_ball, solid_ball, solid_ball);
    } else {
      compound.calculateLocalInertia(body.mass(), inertia);
    }
    bt.setMassProps(body.mass(), inertia);
  }
  bt.setCollisionFlags(flags);
  bt.updateInertiaTensor();
  bt.setDamping(0.0f, 0.0f);
  bt.setAngularFactor(body.freeze_rotation() ? 0.0f : 1.0f);
  if (!record.kinematic && body.use_gravity()) {
    bt.setFlags(bt.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    bt.setGravity(engine::to_bullet(gravity_));
  } else {
    bt.setFlags(bt.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    bt.setGravity(btVector3(0, 0, 0));
  }
  if (record.kinematic) {
    bt.setLinearVelocity(btVector3(0, 0, 0));
    bt.setAngularVelocity(btVector3(0, 0, 0));
  }
  // No sleeping: a body at rest stays in the simulation, so results never depend on wake-up timing.
  bt.forceActivationState(DISABLE_DEACTIVATION);
  bt.setUserIndex(kBodyKind);
  bt.setUserPointer(&record);
  const int group = record.kinematic ? kKinematicGroup : kDynamicGroup;
  world_->addRigidBody(&bt, group, mask_for(group));
  movers_stale_ = true;
  record.in_bullet = true;
  record.needs_rebuild = false;
  record.depth = depth_of(body.object());
  teleport(body);  // remembers the pose it was placed at
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::sync() {
  engine_.take_moved_objects(moved_);
  check_structure();
  if (dirty_) rebuild();
  push_poses();
  sync_actions();
}

void PhysicsWorld::forget_records() {
  // Clearing walks every bucket even when nothing is kept; a scene load registers thousands of colliders.
  if (!records_of_.empty()) records_of_ = {};
}

template <class F>
void PhysicsWorld::for_each_record(const GameObject& object, F&& visit) {
  auto [found, added] = records_of_.try_emplace(&object);
  if (added)
    for (int k = 0; k < object.component_count(); ++k)
      if (auto* collider = ComponentCast<Collider>::cast(&object.component(k)); collider && collider->record_)
        found->second.push_back(collider->record_);
  for (ColliderRecord* record : found->second) visit(*record);
}

void PhysicsWorld::check_structure() {
  // Re-parented (a trailer hitched to a truck) since it was placed: only after some object got a new parent.
  if (engine_.hierarchy_version() != seen_hierarchy_version_) {
    seen_hierarchy_version_ = engine_.hierarchy_version();
    for (auto& c : colliders_) {
      ColliderRecord& record = *c;
      if (record.needs_rebuild) continue;
      std::size_t i = 0;
      bool same = true;
      for (const GameObject* o = &record.collider->object(); o; o = o->parent(), ++i) {
        if (i >= record.ancestry.size() || record.ancestry[i] != o) {
          same = false;
          break;
        }
      }
      if (!same || i != record.ancestry.size()) {
        record.needs_rebuild = true;
        dirty_ = true;
      }
    }
  }
  // Rescaled since it was placed: only objects that moved can have.
  for (const Handle<GameObject>& h : moved_) {
    const GameObject* o = h.get();
    if (!o) continue;
    const math::Vec3 scale = o->lossy_scale();
    for_each_record(*o, [&](ColliderRecord& record) {
      if (!record.needs_rebuild && record.placement != Placement::None && scale != record.shape_scale) {
        record.needs_rebuild = true;
        dirty_ = true;
      }
    });
  }
}

void PhysicsWorld::rebuild() {
  dirty_ = false;
  for (auto& c : colliders_) {
    ColliderRecord& record = *c;
    Collider& collider = *record.collider;
    RigidBody* owner = collider.object().get_component_in_parent<RigidBody>().get();
    BodyRecord* body = owner ? owner->record_ : nullptr;
    Placement want = Placement::Static;
    if (owner && !body)
      want = Placement::None;  // its body is out of the world
    else if (collider.is_trigger())
      want = Placement::Trigger;
    else if (body)
      want = Placement::Child;
    if (!record.needs_rebuild && want == record.placement && owner == record.owner && body == record.body)
      continue;
    unplace(record);
    record.owner = owner;
    record.body = body;
    record.needs_rebuild = false;
    record.ancestry.clear();
    for (const GameObject* o = &collider.object(); o; o = o->parent()) record.ancestry.push_back(o);
    if (want != Placement::None) place(record);
  }
  write_order_.clear();
  for (auto& b : bodies_) {
    if (b->needs_rebuild) rebuild_body(*b);
    write_order_.push_back(b.get());
  }
  std::stable_sort(write_order_.begin(), write_order_.end(),
                   [](const BodyRecord* a, const BodyRecord* b) { return a->depth < b->depth; });
  // Placing bodies may have flagged them again; everything is in place now.
  dirty_ = false;
}

void PhysicsWorld::push_poses() {
  for (auto& b : bodies_) {
    BodyRecord& record = *b;
    if (!record.in_bullet) continue;
    RigidBody& body = *record.body;
    // Children follow their objects' local transforms (a trailer moved on its hitch).
    btCompoundShape& compound = *body.bullet_shape();
    bool moved = false;
    for (std::size_t i = 0; i < record.children.size(); ++i) {
      ColliderRecord& child = *record.children[i];
      const Pose p = pose_in_body(*child.collider, child.collider->shape_center(), body);
      if (p == child.pose) continue;
      child.pose = p;
      compound.updateChildTransform(static_cast<int>(i), to_bullet(p), false);
      moved = true;
    }
    if (moved) compound.recalculateLocalAabb();

    if (record.kinematic) {
      body.bullet_body()->setWorldTransform(to_bullet(body_pose(body)));
      continue;
    }
    // Game code moved a dynamic body's object (or its parent): the body jumps there.
    const GameObject& o = body.object();
    bool jumped = o.local_position() != record.local_position ||
                  o.local_rotation() != record.local_rotation || o.parent() != record.parent;
    if (!jumped && o.parent())
      jumped = !(Pose{o.parent()->position(), o.parent()->rotation()} == record.parent_pose);
    if (jumped) teleport(body);
  }
  // Static colliders and triggers: only those whose objects moved (scenery that stands still costs nothing).
  for (const Handle<GameObject>& h : moved_) {
    const GameObject* o = h.get();
    if (!o) continue;
    for_each_record(*o, [&](ColliderRecord& record) {
      if (!record.own) return;
      const Pose p = world_pose(*record.collider, record.collider->shape_center());
      if (p == record.pose) return;
      record.pose = p;
      record.own->setWorldTransform(to_bullet(p));
      if (record.ray_box) record.ray_inverse = record.own->getWorldTransform().inverse();
      if (!record.body) record.own->setInterpolationWorldTransform(record.own->getWorldTransform());
      world_->updateSingleAabb(record.own.get());
      if (!record.body) {
        // It stands somewhere else now.
        ray_grid_remove(record);
        ray_grid_add(record);
      }
    });
  }
}

void PhysicsWorld::sync_actions() {
  for (Action& a : actions_) {
    RigidBody* body = a.body.get();
    const bool want =
        body && body == a.body_ptr && body->record_ && body->record_->in_bullet && !body->record_->kinematic;
    if (want && !a.in_bullet) {
      world_->addAction(a.action);
      a.in_bullet = true;
    } else if (!want && a.in_bullet) {
      world_->removeAction(a.action);
      a.in_bullet = false;
    }
  }
}

void PhysicsWorld::apply_forces(float dt) {
  for (ConstantForce* f : std::vector<ConstantForce*>(forces_)) {
    if (!f->is_active_and_enabled()) continue;
    Handle<RigidBody> body = f->object().get_component<RigidBody>();
    if (!body) continue;
    body->add_force(f->force);
    body->add_relative_force(f->relative_force);
    body->add_torque(f->torque);
    body->add_relative_torque(f->relative_torque);
  }
  for (auto& b : bodies_) {
    BodyRecord& record = *b;
    if (!record.in_bullet) continue;
    btRigidBody& bt = *record.body->bullet_body();
    if (!record.kinematic) {
      bt.setLinearVelocity(bt.getLinearVelocity() / (1.0f + record.body->drag() * dt));
      bt.setAngularVelocity(bt.getAngularVelocity() / (1.0f + record.body->angular_drag() * dt));
    }
    record.velocity_before_step = from_bullet(bt.getLinearVelocity());
  }
}

void PhysicsWorld::write_back() {
  for (BodyRecord* record : write_order_) {
    if (!record->in_bullet || record->kinematic) continue;
    RigidBody& body = *record->body;
    const btTransform& t = body.bullet_body()->getWorldTransform();
    const math::Quat r = from_bullet(t.getRotation());
    body.object().set_position_and_rotation(from_bullet(t.getOrigin()) - r * body.center_of_mass(), r);
  }
  // Only after every body has moved: a body's parent may be a body too.
  for (BodyRecord* record : write_order_) {
    if (!record->in_bullet || record->kinematic) continue;
    const GameObject& o = record->body->object();
    record->local_position = o.local_position();
    record->local_rotation = o.local_rotation();
    record->parent = o.parent();
    if (record->parent) record->parent_pose = {record->parent->position(), record->parent->rotation()};
  }
}

// ---------------------------------------------------------------- contacts

ColliderRecord* PhysicsWorld::collider_at(const btCollisionObject* object, int child_index) const {
  if (object->getUserIndex() == kColliderKind) return static_cast<ColliderRecord*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyKind) return nullptr;
  const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
  if (body->children.empty()) return nullptr;
  if (child_index >= 0 && static_cast<std::size_t>(child_index) < body->children.size())
    return body->children[static_cast<std::size_t>(child_index)];
  return body->children.front();
}

void PhysicsWorld::collect_touches(std::vector<Touch>& touches) const {
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderRecord* c0 = collider_at(m->getBody0(), pt.m_index0);
      ColliderRecord* c1 = collider_at(m->getBody1(), pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool trigger = c0->placement == Placement::Trigger || c1->placement == Placement::Trigger;
      const float d = pt.getDistance();
      if (trigger ? d >= 0.0f : d > kTouchDistance) continue;
      Touch t;
      const bool first = c0->order < c1->order;
      t.a = first ? c0 : c1;
      t.b = first ? c1 : c0;
      t.low = t.a->order;
      t.high = t.b->order;
      t.trigger = trigger;
      t.distance = d;
      t.point = from_bullet((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      // Bullet's normal points from body 1 towards body 0.
      t.normal = from_bullet(first ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB);
      touches.push_back(t);
    }
  }
  // One touch per collider pair: the deepest point.
  std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
    return std::tie(x.low, x.high, x.distance) < std::tie(y.low, y.high, y.distance);
  });
  touches.erase(
      std::unique(touches.begin(), touches.end(),
                  [](const Touch& x, const Touch& y) { return x.low == y.low && x.high == y.high; }),
      touches.end());
}

void PhysicsWorld::update_contacts() {
  std::vector<Touch> touches;
  collect_touches(touches);
  auto velocity = [](const ColliderRecord* c) {
    return c->body ? c->body->velocity_before_step : math::Vec3(0.0f);
  };
  auto event = [&](Phase phase, const Touch& t) {
    Event e;
    e.phase = phase;
    e.trigger = t.trigger;
    e.a = t.a->handle;
    e.b = t.b->handle;
    e.generation_a = t.a->generation;
    e.generation_b = t.b->generation;
    if (phase != Phase::Exit && !t.trigger) {
      e.point = t.point;
      e.normal = t.normal;
    }
    e.relative_velocity = velocity(t.b) - velocity(t.a);
    return e;
  };

  std::vector<Event> events;
  std::vector<Pair> next;
  next.reserve(touches.size());
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < pairs_.size() || j < touches.size()) {
    const bool have_old = i < pairs_.size();
    const bool have_new = j < touches.size();
    int order = 0;  // < 0: only the old pair, > 0: only the new touch
    if (have_old && have_new)
      order = std::tie(pairs_[i].low, pairs_[i].high) < std::tie(touches[j].low, touches[j].high)   ? -1
              : std::tie(touches[j].low, touches[j].high) < std::tie(pairs_[i].low, pairs_[i].high) ? 1
                                                                                                    : 0;
    else
      order = have_old ? -1 : 1;
    if (order < 0) {
      const Pair& p = pairs_[i++];
      Touch gone;
      gone.a = p.a;
      gone.b = p.b;
      gone.trigger = p.trigger;
      events.push_back(event(Phase::Exit, gone));
      continue;
    }
    const Touch& t = touches[j++];
    if (order == 0) ++i;
    events.push_back(event(order == 0 ? Phase::Stay : Phase::Enter, t));
    next.push_back({t.low, t.high, t.a, t.b, t.trigger});
  }
  pairs_ = std::move(next);
  for (const Event& e : events) deliver(e);
}

void PhysicsWorld::deliver(const Event& e) {
  // A callback may disable or destroy either party: each side is told only while both still take part.
  auto valid = [&] {
    const Collider* a = e.a.get();
    const Collider* b = e.b.get();
    return a && b && a->record_ && b->record_ && a->record_->generation == e.generation_a &&
           b->record_->generation == e.generation_b;
  };
  auto notify = [&](Collider& receiver, Collider& other, const math::Vec3& normal,
                    const math::Vec3& relative_velocity) {
    const Contact contact{Handle<Collider>(&other), other.game_object(), e.point, normal, relative_velocity};
    std::array<Handle<GameObject>, 2> targets{receiver.game_object(), {}};
    if (const RigidBody* owner = receiver.record_->owner; owner && &owner->object() != &receiver.object())
      targets[1] = owner->game_object();
    // The list is borrowed from the world for the call and handed back after, so a contact delivered from
    // inside a hook gets a list of its own.
    std::vector<Handle<Behaviour>> listeners;
    listeners.swap(listeners_);
    listeners.clear();
    for (const Handle<GameObject>& target : targets) {
      const GameObject* o = target.get();
      if (!o) continue;
      for (int k = 0; k < o->component_count(); ++k)
        if (auto* b = ComponentCast<Behaviour>::cast(&o->component(k))) listeners.emplace_back(b);
    }
    const char* what = hook_name(e.phase, e.trigger);
    for (const Handle<Behaviour>& h : listeners) {
      Behaviour* b = h.get();
      if (!b || !b->created() || !b->is_active_and_enabled() || b->destroy_requested()) continue;
      engine_.guarded(*b, what, [&] { call_hook(*b, e.phase, e.trigger, contact); });
    }
    listeners.clear();
    if (listeners.capacity() > listeners_.capacity()) listeners.swap(listeners_);
  };
  if (!valid()) return;
  notify(*e.a, *e.b, e.normal, e.relative_velocity);
  if (!valid()) return;
  notify(*e.b, *e.a, -e.normal, -e.relative_velocity);
}

// ---------------------------------------------------------------- queries

std::optional<RaycastHit> PhysicsWorld::raycast(const math::Vec3& origin, const math::Vec3& direction,
                                                float max_distance, bool include_triggers,
                                                const RigidBody* ignore) {
  return cast_ray(origin, direction, max_distance, include_triggers, ignore, nullptr);
}

std::optional<RaycastHit> PhysicsWorld::raycast_near(const NearbyColliders& near, const math::Vec3& origin,
                                                     const math::Vec3& direction, float max_distance) {
  return cast_ray(origin, direction, max_distance, false, near.ignore_, &near);
}

void PhysicsWorld::gather_near(NearbyColliders& near, const math::Vec3& low, const math::Vec3& high,
                               const RigidBody* ignore) {
  near.boxes_.clear();
  near.others_.clear();
  near.movers_.clear();
  near.step_ = -1;
  if (dirty_ && !stepping_) rebuild();
  if (ray_grid_stale_ || movers_stale_ || ray_grid_->worn()) refresh_ray_sets();
  near.low_ = engine::to_bullet(low);
  near.high_ = engine::to_bullet(high);
  near.ignore_ = ignore;
  // Everything a ray in the box could be offered: the static colliders the grid has around it (less the
  // triggers, which these rays skip), and the movers whose bounds in the broadphase meet it.
  ray_grid_->collect_box(near.low_, near.high_, near.others_);
  std::erase_if(near.others_, [&](const StaticColliderGrid::Entry& e) {
    const auto* c = static_cast<const ColliderRecord*>(e.object->getUserPointer());
    if (c->ray_box && c->placement != Placement::Trigger) near.boxes_.push_back(e.object);
    return c->ray_box || c->placement == Placement::Trigger;
  });
  const btDbvtVolume box = btDbvtVolume::FromMM(near.low_, near.high_);
  for (const btCollisionObject* object : movers_) {
    const auto* proxy = static_cast<const btDbvtProxy*>(object->getBroadphaseHandle());
    if (proxy && proxy->leaf && Intersect(proxy->leaf->volume, box)) near.movers_.push_back(object);
  }
  if (stepping_) {
    near.step_ = steps_;
    near.version_ = ray_sets_version_;
  }
}

bool PhysicsWorld::near_current(const NearbyColliders& near) const {
  return stepping_ && near.step_ == steps_ && near.version_ == ray_sets_version_;
}

std::optional<RaycastHit> PhysicsWorld::cast_ray(const math::Vec3& origin, const math::Vec3& direction,
                                                 float max_distance, bool include_triggers,
                                                 const RigidBody* ignore, const NearbyColliders* near) {
  const float length = glm::length(direction);
  if (!(length > 0.0f) || !(max_distance > 0.0f)) return std::nullopt;
  if (dirty_ && !stepping_) rebuild();
  const btVector3 from = engine::to_bullet(origin);
  const btVector3 to = engine::to_bullet(origin + direction / length * max_distance);
  if (ray_grid_stale_ || movers_stale_ || ray_grid_->worn()) refresh_ray_sets();
  RayQuery query(from, to, include_triggers, ignore);
  const auto consider = [&](const btCollisionObject* object) { query.consider(object); };
  const auto in_box = [&](const btVector3& p) {
    return p.x() >= near->low_.x() && p.y() >= near->low_.y() && p.z() >= near->low_.z() &&
           p.x() <= near->high_.x() && p.y() <= near->high_.y() && p.z() <= near->high_.z();
  };
  if (near && near_current(*near) && in_box(from) && in_box(to)) {
    // A box a ray misses is no nearer hit, wherever it stands: only the ray's own test of each box counts.
    for (const btCollisionObject* object : near->boxes_) query.consider(object);
    StaticColliderGrid::visit_among(near->others_, from, to, consider);
    for (const btCollisionObject* object : near->movers_) query.consider_moving(object);
  } else {
    ray_grid_->visit_ray(from, to, 0.0f, consider);
    for (const btCollisionObject* object : movers_) query.consider_moving(object);
  }
  if (query.order_matters()) {
    // The broadphase's own walk decides between equal hits, as it always has.
    query = RayQuery(from, to, include_triggers, ignore);
    query.prepare_walk();
    broadphase_->rayTest(from, to, query);
  }
  if (!query.hit()) return std::nullopt;
  RaycastHit hit;
  hit.point = from_bullet(query.point());
  hit.normal = from_bullet(query.normal());
  hit.distance = query.fraction() * max_distance;
  if (ColliderRecord* c = collider_at(query.object(), query.child())) {
    hit.collider = c->handle;
    hit.object = c->collider->game_object();
  }
  return hit;
}

void PhysicsWorld::ray_grid_add(ColliderRecord& record) {
  ++ray_sets_version_;
  if (record.body) {
    movers_stale_ = true;
    return;
  }
  if (!ray_grid_stale_) record.ray_slot = ray_grid_->add(record.own.get());
}

void PhysicsWorld::ray_grid_remove(ColliderRecord& record) {
  ++ray_sets_version_;
  if (record.body) {
    movers_stale_ = true;
    return;
  }
  if (!ray_grid_stale_) ray_grid_->remove(record.ray_slot);
  record.ray_slot = -1;
}

void PhysicsWorld::refresh_ray_sets() {
  ++ray_sets_version_;
  if (ray_grid_stale_ || ray_grid_->worn()) {
    std::vector<const btCollisionObject*> statics;
    for (const auto& c : colliders_) {
      if (!c->own || c->body) continue;
      c->ray_slot = static_cast<int>(statics.size());
      statics.push_back(c->own.get());
    }
    ray_grid_->build(statics);
    ray_grid_stale_ = false;
  }
  if (movers_stale_) refresh_movers();
}

void PhysicsWorld::refresh_movers() {
  ++movers_version_;
  ++ray_sets_version_;
  movers_.clear();
  for (const auto& c : colliders_)
    if (c->own && c->body) movers_.push_back(c->own.get());
  for (const auto& b : bodies_)
    if (b->in_bullet) movers_.push_back(b->body->bullet_body());
  movers_stale_ = false;
}

namespace {

const GameObject* object_of(const btCollisionObject* object) {
  if (object->getUserIndex() == kBodyKind) {
    const auto* record = static_cast<const BodyRecord*>(object->getUserPointer());
    return record->body ? &record->body->object() : nullptr;
  }
  if (object->getUserIndex() == kColliderKind) {
    const auto* record = static_cast<const ColliderRecord*>(object->getUserPointer());
    if (record->placement == Placement::Trigger) return nullptr;
    return record->collider ? &record->collider->object() : nullptr;
  }
  return nullptr;
}

// Solid colliders outside `ignore`'s hierarchy.
bool solid_outside(const btCollisionObject* object, const GameObject* ignore) {
  const GameObject* o = object_of(object);
  if (!o) return false;
  for (const GameObject* at = o; ignore && at; at = at->parent())
    if (at == ignore) return false;
  return true;
}

// A segment as the broadphase walks its tree for it.
struct Sweep {
  Sweep(const btVector3& from, const btVector3& to) : from(from) {
    const btVector3 ray = to - from;
    const btVector3 direction = ray.normalized();
    for (int k = 0; k < 3; ++k) {
      inverse[k] = direction[k] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / direction[k];
      signs[k] = inverse[k] < 0.0f;
    }
    lambda_max = direction.dot(ray);
  }

  // Whether the broadphase leaves the object out, its bounds widened by the swept shape's.
  bool culled(const btCollisionObject* object, const btVector3& shape_min, const btVector3& shape_max) const {
    const auto* proxy = static_cast<const btDbvtProxy*>(object->getBroadphaseHandle());
    if (!proxy || !proxy->leaf) return true;
    btVector3 bounds[2] = {proxy->leaf->volume.Mins() - shape_max, proxy->leaf->volume.Maxs() - shape_min};
    btScalar tmin = 1.0f;
    return !btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, lambda_max);
  }

  btVector3 from;
  btVector3 inverse;
  unsigned int signs[3];
  btScalar lambda_max;
};

struct SweepQuery : btCollisionWorld::ClosestConvexResultCallback {
  SweepQuery(const btVector3& from, const btVector3& to, const GameObject* ignore)
      : ClosestConvexResultCallback(from, to), ignore_(ignore) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return solid_outside(static_cast<const btCollisionObject*>(proxy->m_clientObject), ignore_);
  }
  const GameObject* ignore_;
};

struct OverlapQuery : btCollisionWorld::ContactResultCallback {
  explicit OverlapQuery(const GameObject* ignore) : ignore_(ignore) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return solid_outside(static_cast<const btCollisionObject*>(proxy->m_clientObject), ignore_);
  }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (point.getDistance() < 0.0f) touching = true;
    return 0.0f;
  }
  const GameObject* ignore_;
  bool touching = false;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::sphere_cast(const math::Vec3& origin, const math::Vec3& direction,
                                                    float radius, float max_distance,
                                                    const GameObject* ignore) {
  const float length = glm::length(direction);
  if (!(length > 0.0f) || !(max_distance > 0.0f) || !(radius > 0.0f)) return std::nullopt;
  if (dirty_ && !stepping_) rebuild();
  const btVector3 from = engine::to_bullet(origin);
  const btVector3 to = engine::to_bullet(origin + direction / length * max_distance);
  if (ray_grid_stale_ || movers_stale_ || ray_grid_->worn()) refresh_ray_sets();
  const btSphereShape sphere(radius);
  const btTransform start(btMatrix3x3::getIdentity(), from);
  const btTransform end(btMatrix3x3::getIdentity(), to);
  if (radius != sweep_radius_) {
    // The bounds the broadphase widens its boxes by for this sphere, worked out as it does. The sphere does
    // not turn, so they depend on the radius alone and are kept for the next sweep of the same radius.
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(start, end, 1.0f, linear, angular);
    btVector3 low, high;
    sphere.calculateTemporalAabb(btTransform::getIdentity(), btVector3(0, 0, 0), angular, 1.0f, low, high);
    sweep_radius_ = radius;
    sweep_min_ = from_bullet(low);
    sweep_max_ = from_bullet(high);
  }
  const btVector3 sphere_min = engine::to_bullet(sweep_min_);
  const btVector3 sphere_max = engine::to_bullet(sweep_max_);
  std::optional<Sweep> sweep;  // set up for the first mover that is not left out anyway

  // Each collider the sphere may meet is swept on its own, and the nearest hit kept: the same hit the world's
  // sweep finds, which keeps only strictly nearer hits as it goes, unless two colliders tie.
  struct Found {
    const btCollisionObject* object = nullptr;
    float fraction = 1.0f;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
  } best;
  bool tied = false;
  auto sweep_against = [&](const btCollisionObject* object) {
    if (!solid_outside(object, ignore)) return;
    SweepQuery own(from, to, ignore);
    btCollisionWorld::objectQuerySingle(&sphere, start, end, const_cast<btCollisionObject*>(object),
                                        object->getCollisionShape(), object->getWorldTransform(), own, 0.0f);
    if (!own.hasHit()) return;
    if (best.object && own.m_closestHitFraction == best.fraction) tied = true;
    if (!best.object || own.m_closestHitFraction < best.fraction) {
      best = {own.m_hitCollisionObject, own.m_closestHitFraction, own.m_hitPointWorld, own.m_hitNormalWorld};
      tied = false;
    }
  };
  ray_grid_->visit_ray(from, to, radius, sweep_against);
  for (const btCollisionObject* object : movers_) {
    if (!solid_outside(object, ignore)) continue;
    if (!sweep) sweep.emplace(from, to);
    if (!sweep->culled(object, sphere_min, sphere_max)) sweep_against(object);
  }
  if (tied) {
    // The world's own walk decides between equal hits, as it always has.
    SweepQuery query(from, to, ignore);
    world_->convexSweepTest(&sphere, start, end, query);
    best = {query.hasHit() ? query.m_hitCollisionObject : nullptr, query.m_closestHitFraction,
            query.m_hitPointWorld, query.m_hitNormalWorld};
  }
  if (!best.object) return std::nullopt;
  RaycastHit hit;
  hit.distance = best.fraction * max_distance;
  hit.point = from_bullet(best.point);
  hit.normal = from_bullet(best.normal.normalized());
  if (ColliderRecord* c = collider_at(best.object, -1)) {
    hit.collider = c->handle;
    hit.object = c->collider->game_object();
  }
  return hit;
}

bool PhysicsWorld::overlaps_solid(const math::Vec3& centre, float radius, const GameObject* ignore) {
  if (!(radius > 0.0f)) return false;
  if (dirty_ && !stepping_) rebuild();
  btSphereShape sphere(radius);
  const btTransform at(btMatrix3x3::getIdentity(), engine::to_bullet(centre));
  // The probe is set up only for a collider near enough to be tested; most spheres are near none.
  std::optional<btCollisionObject> probe;
  if (ray_grid_stale_ || movers_stale_ || ray_grid_->worn()) refresh_ray_sets();
  btVector3 min, max;
  sphere.getAabb(at, min, max);
  // Whether any one collider touches does not depend on the order they are tested in: the colliders the
  // broadphase would offer (static ones by where they stand, movers by their bounds in its tree), each
  // tested against the sphere until one touches.
  OverlapQuery query(ignore);
  auto test = [&](const btCollisionObject* object) {
    if (query.touching || !solid_outside(object, ignore)) return;
    if (!probe) {
      probe.emplace();
      probe->setCollisionShape(&sphere);
      probe->setWorldTransform(at);
    }
    world_->contactPairTest(&*probe, const_cast<btCollisionObject*>(object), query);
  };
  ray_grid_->visit_box(min, max, test);
  const btDbvtVolume bounds = btDbvtVolume::FromMM(min, max);
  for (const btCollisionObject* object : movers_) {
    const auto* proxy = static_cast<const btDbvtProxy*>(object->getBroadphaseHandle());
    if (proxy && proxy->leaf && Intersect(proxy->leaf->volume, bounds)) test(object);
  }
  return query.touching;
}

}  // namespace engine
