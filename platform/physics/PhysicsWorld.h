#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Handle.h"
#include "platform/math/MathUtil.h"

class btActionInterface;
class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;

namespace engine {

class Behaviour;
class Collider;
class ConstantForce;
class Engine;
class GameObject;
class NearbyColliders;
class RigidBody;
class StaticColliderGrid;
struct BodyRecord;
struct ColliderRecord;

struct RaycastHit {
  math::Vec3 point{0.0f};
  math::Vec3 normal{0.0f};
  float distance = 0.0f;
  Handle<Collider> collider;
  Handle<GameObject> object;  // the object carrying the collider that was hit
};

// The physics of one engine, on Bullet: reached through engine.service<PhysicsWorld>().
//
// Every engine fixed step (one Bullet step of exactly the engine's fixed delta; none at time scale 0): poses
// of kinematic bodies and static colliders are taken from their objects, constant forces are applied, the
// world steps, dynamic bodies' poses are written back to their objects, and contacts are delivered.
//
// Contacts: a trigger reports every collider it overlaps as long as at least one of the two belongs to a body
// (two static colliders never report to each other); two solid colliders report a collision when at least one
// is dynamic. Enter comes on the first step of a touch, stay on every following step while it lasts, exit on
// the first step without it. Each step's contacts are collected first and then delivered in a stable order
// (by the colliders' creation order), to both parties, each call guarded. A collider that is disabled, or
// whose object is deactivated or destroyed, ends its contacts at once: no exit, no further stay, also for the
// other party.
class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void fixed_step(float dt) override;

  math::Vec3 gravity() const { return gravity_; }
  void set_gravity(const math::Vec3& gravity);

  // Physics steps run so far.
  std::int64_t step_count() const { return steps_; }

  // The nearest collider along the ray within max_distance (direction need not be unit length). Triggers are
  // skipped unless asked for; `ignore` skips one body's colliders (a vehicle's own wheels' rays).
  std::optional<RaycastHit> raycast(const math::Vec3& origin, const math::Vec3& direction, float max_distance,
                                    bool include_triggers = false, const RigidBody* ignore = nullptr);

  // For a few short rays cast close together during a physics step (a vehicle's wheels, cast from a Bullet
  // action): gathers the solid colliders near the box from `low` to `high`, but not `ignore`'s, for
  // raycast_near(). Gathered outside a step, they are never used.
  void gather_near(NearbyColliders& near, const math::Vec3& low, const math::Vec3& high,
                   const RigidBody* ignore);
  // Whether `near` was gathered during the step running now.
  bool near_current(const NearbyColliders& near) const;
  // raycast() of solid colliders but `near`'s ignored body's: the same hit, found among the gathered
  // colliders while they are current and the ray lies in their box, and in the whole world otherwise.
  std::optional<RaycastHit> raycast_near(const NearbyColliders& near, const math::Vec3& origin,
                                         const math::Vec3& direction, float max_distance);

  // The first solid collider a sphere of `radius` touches when swept from `origin` along `direction` (need
  // not be unit length) for up to max_distance; the hit's distance is how far the sphere's centre got.
  // Triggers are skipped, and so are the colliders of `ignore` and its descendants (the vehicle a camera
  // follows).
  std::optional<RaycastHit> sphere_cast(const math::Vec3& origin, const math::Vec3& direction, float radius,
                                        float max_distance, const GameObject* ignore = nullptr);
  // Whether a sphere at `centre` overlaps a solid collider (triggers do not count).
  bool overlaps_solid(const math::Vec3& centre, float radius, const GameObject* ignore = nullptr);

  // A Bullet action (a vehicle) that steps with `body`: it is in the world while the body is in the world and
  // dynamic. The caller owns the action and removes it before destroying it.
  void add_action(btActionInterface& action, RigidBody& body);
  void remove_action(btActionInterface& action);

  btDiscreteDynamicsWorld& bullet_world() { return *world_; }

 private:
  friend class Collider;
  friend class RigidBody;
  friend class ConstantForce;
  struct Action;
  struct Pair;
  struct Touch;
  struct Event;

  // --- called by the components ---
  void register_collider(Collider& collider);
  void unregister_collider(Collider& collider);
  void collider_changed(Collider& collider, bool end_contacts);
  Handle<RigidBody> body_of(const Collider& collider) const;
  bool collider_in_world(const Collider& collider) const;
  void register_body(RigidBody& body);
  void unregister_body(RigidBody& body);
  void forget_body(RigidBody& body);
  void body_changed(RigidBody& body);
  bool body_in_world(const RigidBody& body) const;
  void teleport(RigidBody& body);
  void add_constant_force(ConstantForce& force);
  void remove_constant_force(ConstantForce& force);

  // --- the step ---
  void sync();
  void check_structure();
  template <class F>
  void for_each_record(const GameObject& object, F&& visit);
  void forget_records();
  void rebuild();
  void push_poses();
  void sync_actions();
  void apply_forces(float dt);
  void write_back();
  void collect_touches(std::vector<Touch>& touches) const;
  void update_contacts();
  void deliver(const Event& event);

  // --- placement in Bullet ---
  void unplace(ColliderRecord& record);
  void place(ColliderRecord& record);
  void rebuild_body(BodyRecord& record);
  void remove_from_bullet(BodyRecord& record);
  void end_contacts(ColliderRecord& record);
  ColliderRecord* collider_at(const btCollisionObject* object, int child_index) const;

  // --- queries ---
  std::optional<RaycastHit> cast_ray(const math::Vec3& origin, const math::Vec3& direction,
                                     float max_distance, bool include_triggers, const RigidBody* ignore,
                                     const NearbyColliders* near);
  void ray_grid_add(ColliderRecord& record);
  void ray_grid_remove(ColliderRecord& record);
  void refresh_ray_sets();
  void refresh_movers();

  Engine& engine_;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> pair_filter_;

  std::vector<std::unique_ptr<ColliderRecord>> colliders_;  // in registration order
  std::vector<std::unique_ptr<BodyRecord>> bodies_;         // in registration order
  std::vector<BodyRecord*> write_order_;                    // parents before their descendants
  std::vector<ConstantForce*> forces_;
  std::vector<Action> actions_;
  std::vector<Pair> pairs_;                   // touching now, sorted by key
  std::vector<Handle<Behaviour>> listeners_;  // room for deliver()'s list of whom to tell, kept between calls
  std::vector<Handle<GameObject>> moved_;     // colliders' objects moved since the last step
  // Each moved object's registered colliders in component order, found once; forgotten whenever a
  // collider registers or leaves.
  std::unordered_map<const GameObject*, std::vector<ColliderRecord*>> records_of_;
  std::uint64_t seen_hierarchy_version_ = 0;
  // What rays test: static colliders and static triggers by where they stand (kept up to date as they are
  // placed, removed and moved), and one by one the movers: everything that moves with a body (bodies, their
  // triggers), listed again before the next ray or step whenever one of them enters or leaves Bullet's
  // world. Bullet's step updates the bounds of the movers only.
  std::unique_ptr<StaticColliderGrid> ray_grid_;
  std::vector<const btCollisionObject*> movers_;
  std::uint64_t movers_version_ = 1;    // changes whenever movers_ is listed anew
  std::uint64_t ray_sets_version_ = 1;  // changes whenever either of them does
  bool ray_grid_stale_ = true;
  bool movers_stale_ = true;
  // The last swept sphere's radius and the bounds the broadphase widens its boxes by for it.
  float sweep_radius_ = 0.0f;
  math::Vec3 sweep_min_{0.0f};
  math::Vec3 sweep_max_{0.0f};
  math::Vec3 gravity_{0.0f, -9.81f, 0.0f};
  std::uint64_t next_order_ = 1;
  std::uint64_t next_generation_ = 1;
  std::int64_t steps_ = 0;
  bool dirty_ = true;
  bool stepping_ = false;
};

}  // namespace engine
