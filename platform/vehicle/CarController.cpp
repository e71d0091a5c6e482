#include "platform/vehicle/CarController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletBridge.h"
#include "platform/physics/NearbyColliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace engine {

namespace {

constexpr float kKmh = 3.6f;
// Below this speed (km/h) throttle against the direction of travel drives instead of braking.
constexpr float kDirectionSwitchKmh = 1.0f;
// Below this speed (m/s) a braked vehicle is held against the slope it stands on.
constexpr float kHoldSpeed = 0.5f;

float clamp_input(float value, float low, float high) {
  return std::isfinite(value) ? std::clamp(value, low, high) : 0.0f;
}

// The wheels' rays: solid colliders only, never the vehicle itself. Bullet's vehicle places all its wheels
// before it casts the first one's ray, so at that ray the rays of every wheel are known: the colliders near
// them all are gathered then, once a step, and each ray tests only those.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(PhysicsWorld& world, const RigidBody& chassis,
                 const std::unique_ptr<btRaycastVehicle>& vehicle)
      : world_(world), chassis_(chassis), vehicle_(vehicle) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    if (!world_.near_current(near_)) gather(from, to);
    const math::Vec3 a = from_bullet(from);
    const math::Vec3 ray = from_bullet(to) - a;
    const float length = glm::length(ray);
    auto hit = world_.raycast_near(near_, a, ray, length);
    if (!hit) return nullptr;
    result.m_hitPointInWorld = to_bullet(hit->point);
    result.m_hitNormalInWorld = to_bullet(hit->normal);
    result.m_distFraction = hit->distance / length;
    return this;  // Bullet only asks whether something was hit
  }

 private:
  // The box around this ray and every wheel's, as Bullet casts them: from the wheel's mount along its
  // suspension, rest length and radius long. A little wider, so rounding leaves no ray outside it (one that
  // is is cast through the whole world).
  void gather(const btVector3& from, const btVector3& to) {
    btVector3 low = from;
    btVector3 high = from;
    const auto take = [&](const btVector3& p) {
      low.setMin(p);
      high.setMax(p);
    };
    take(to);
    if (vehicle_) {
      const btAlignedObjectArray<btWheelInfo>& wheels = vehicle_->m_wheelInfo;
      for (int i = 0; i < wheels.size(); ++i) {
        const btWheelInfo& w = wheels[i];
        const btVector3& mount = w.m_raycastInfo.m_hardPointWS;
        take(mount);
        take(mount + w.m_raycastInfo.m_wheelDirectionWS * (w.m_suspensionRestLength1 + w.m_wheelsRadius));
      }
    }
    const btVector3 pad(kGatherPad, kGatherPad, kGatherPad);
    world_.gather_near(near_, from_bullet(low - pad), from_bullet(high + pad), &chassis_);
  }

  static constexpr float kGatherPad = 0.05f;

  PhysicsWorld& world_;
  const RigidBody& chassis_;
  const std::unique_ptr<btRaycastVehicle>& vehicle_;  // made after the raycaster, which it casts through
  NearbyColliders near_;
};

}  // namespace

CarController::CarController()
    : wheels{{{-1.05f, 0.5f, 2.3f}, true, false},  {{1.05f, 0.5f, 2.3f}, true, false},
             {{-1.05f, 0.5f, -1.2f}, false, true}, {{1.05f, 0.5f, -1.2f}, false, true},
             {{-1.05f, 0.5f, -2.5f}, false, true}, {{1.05f, 0.5f, -2.5f}, false, true}} {}

CarController::~CarController() { destroy_vehicle(); }

void CarController::set_throttle(float throttle) { throttle_ = clamp_input(throttle, -1.0f, 1.0f); }
void CarController::set_steering(float steering) { steering_ = clamp_input(steering, -1.0f, 1.0f); }
void CarController::set_brake(float brake) { brake_ = clamp_input(brake, 0.0f, 1.0f); }

float CarController::forward_speed() const {
  const RigidBody* body = body_.get();
  if (!body) body = object().get_component<RigidBody>().get();
  return body ? glm::dot(body->velocity(), object().forward()) : 0.0f;
}

float CarController::speed() const { return forward_speed() * kKmh; }

float CarController::rolling_force() const {
  const RigidBody* body = body_.get();
  return body ? std::max(0.0f, rolling_resistance) * body->mass() * 9.81f : 0.0f;
}

// ---------------------------------------------------------------- lifecycle

void CarController::on_create() {
  engine().service<VehicleRegistry>().add(*this);
  ensure_vehicle(false);
}

void CarController::on_enable() { ensure_vehicle(false); }

void CarController::on_disable() { coast(); }

void CarController::on_destroy() { destroy_vehicle(); }

bool CarController::ensure_vehicle(bool report) {
  // The body the wheels were built on stays the first one on the object while it lives and is not being
  // destroyed (components only ever join after it), so the object's list is searched only without one.
  RigidBody* built_on = body_.get();
  RigidBody* body = built_on && !built_on->destroy_requested() && &built_on->object() == &object()
                        ? built_on
                        : object().get_component<RigidBody>().get();
  if (!body) {
    if (report && !missing_body_reported_) {
      Log::error(fmt::format("CarController on '{}' needs a RigidBody on the same object; it drives nothing",
                             object().path()));
      missing_body_reported_ = true;
    }
    destroy_vehicle();
    return false;
  }
  missing_body_reported_ = false;
  if (std::isfinite(mass) && mass > 0.0f && mass != body->mass()) body->set_mass(mass);
  if (center_of_mass != body->center_of_mass()) body->set_center_of_mass(center_of_mass);
  const std::vector<WheelSetup>& setup = wheels;
  if (vehicle_ && body == built_on && setup == built_wheels_ && body->center_of_mass() == built_center_)
    return true;

  destroy_vehicle();
  world_ = &engine().service<PhysicsWorld>();
  raycaster_ = std::make_unique<WheelRaycaster>(*world_, *body, vehicle_);
  btRaycastVehicle::btVehicleTuning tuning;
  vehicle_ = std::make_unique<btRaycastVehicle>(tuning, body->bullet_body(), raycaster_.get());
  vehicle_->setCoordinateSystem(0, 1, 2);
  built_wheels_ = setup;
  built_center_ = body->center_of_mass();
  driven_wheels_ = static_cast<int>(std::count_if(built_wheels_.begin(), built_wheels_.end(),
                                                  [](const WheelSetup& w) { return w.driven; }));
  for (const WheelSetup& w : built_wheels_) {
    // Mounted relative to the centre of mass, which is where Bullet's body frame sits; the axle points left
    // so that the rolling direction is +z.
    vehicle_->addWheel(to_bullet(w.position - built_center_), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                       suspension_rest_length, wheel_radius, tuning, w.steered);
  }
  body_ = body;
  world_->add_action(*vehicle_, *body);
  apply_tuning();
  coast();
  return true;
}

void CarController::destroy_vehicle() {
  if (vehicle_ && world_) world_->remove_action(*vehicle_);
  vehicle_.reset();
  raycaster_.reset();
  body_.reset();
}

void CarController::apply_tuning() {
  const float chassis_mass = body_ ? body_->mass() : mass;
  // Worked out once for all the wheels: run every step, and the stores into the wheels would otherwise have
  // the settings read again for each one.
  const float radius = std::max(0.05f, wheel_radius);
  const float rest_length = std::max(0.0f, suspension_rest_length);
  const float travel_cm = std::max(0.0f, suspension_travel) * 100.0f;
  const float stiffness = suspension_stiffness;
  const float compression = suspension_damping_compression;
  const float relaxation = suspension_damping_relaxation;
  const float slip = friction_slip;
  const float roll = roll_influence;
  // A cap on a single spring's force; generous, so a hard landing is caught.
  const float max_force = chassis_mass * 9.81f * 4.0f;
  btAlignedObjectArray<btWheelInfo>& infos = wheel_infos();
  for (int i = 0; i < infos.size(); ++i) {
    btWheelInfo& w = infos[i];
    w.m_wheelsRadius = radius;
    w.m_suspensionRestLength1 = rest_length;
    w.m_maxSuspensionTravelCm = travel_cm;
    w.m_suspensionStiffness = stiffness;
    w.m_wheelsDampingCompression = compression;
    w.m_wheelsDampingRelaxation = relaxation;
    w.m_frictionSlip = slip;
    w.m_rollInfluence = roll;
    w.m_maxSuspensionForce = max_force;
  }
}

void CarController::coast() {
  steer_angle_ = 0.0f;
  if (!vehicle_) return;
  const float dt = engine().clock().fixed_delta;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
    vehicle_->applyEngineForce(0.0f, i);
    vehicle_->setSteeringValue(0.0f, i);
    vehicle_->setBrake(rolling_force() * dt, i);
  }
}

// ---------------------------------------------------------------- driving

void CarController::on_fixed_step() {
  if (!ensure_vehicle(true)) return;
  RigidBody& body = *body_;
  if (body.is_kinematic()) return;
  apply_tuning();
  const float dt = engine().clock().fixed_delta;
  const float v = glm::dot(body.velocity(), object().forward());  // forward_speed() on the body at hand
  const float kmh = v * kKmh;

  VehicleRegistry& registry = engine().service<VehicleRegistry>();
  const bool held = registry.external_braking() && registry.player_vehicle().get() == this;
  float brake = brake_;
  float drive = 0.0f;
  if (held) {
    brake = 1.0f;
  } else if (engine_running_ && throttle_ != 0.0f) {
    if (throttle_ > 0.0f && kmh < -kDirectionSwitchKmh) {
      brake = std::max(brake, throttle_);
    } else if (throttle_ < 0.0f && kmh > kDirectionSwitchKmh) {
      brake = std::max(brake, -throttle_);
    } else {
      // The engine's pull fades to nothing over the last fifth of the top speed.
      const float limit = throttle_ > 0.0f ? top_speed : reverse_top_speed;
      const float over = throttle_ > 0.0f ? kmh : -kmh;
      const float fade = limit > 0.0f ? std::clamp((limit - over) / (0.2f * limit), 0.0f, 1.0f) : 0.0f;
      drive = throttle_ * fade;
    }
  }
  if (brake > 0.0f) drive = 0.0f;

  const int driven = driven_wheels_;
  const float rolling = std::max(0.0f, rolling_resistance) * body.mass() * 9.81f;  // rolling_force()
  const float brake_force = brake * std::max(0.0f, max_brake_force) + rolling;
  const float speed_share = top_speed > 0.0f ? std::min(1.0f, std::abs(kmh) / top_speed) : 1.0f;
  const float lock = max_steer_angle * math::lerp(1.0f, steer_at_top_speed, speed_share);
  steer_angle_ = math::move_towards(steer_angle_, steering_ * lock, std::max(0.0f, steer_speed) * dt);
  // Bullet's brake is the most impulse a wheel may use per step to stop rolling; it only acts on wheels
  // without engine force. Written straight into the wheels, as Bullet's own setters do.
  btAlignedObjectArray<btWheelInfo>& infos = wheel_infos();
  for (int i = 0; i < infos.size(); ++i) {
    btWheelInfo& w = infos[i];
    const WheelSetup& setup = built_wheels_[static_cast<std::size_t>(i)];
    const bool pulls = setup.driven && driven > 0 && drive != 0.0f;
    w.m_engineForce = pulls ? drive * max_engine_force / static_cast<float>(driven) : 0.0f;
    w.m_brake = pulls ? 0.0f : brake_force * dt;
    w.m_steering = setup.steered ? steer_angle_ * math::kDegToRad : 0.0f;
  }

  const math::Vec3 velocity = body.velocity();
  body.add_force(-velocity * glm::length(velocity) * air_drag);

  // Nearly stopped with the brakes on: the tyres hold the truck against the slope the way static friction
  // does, so it does not creep down a step at a time.
  if (std::abs(v) < kHoldSpeed && brake > 0.0f) {
    math::Vec3 normal(0.0f);
    int grounded = 0;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
      const btWheelInfo& w = vehicle_->getWheelInfo(i);
      if (!w.m_raycastInfo.m_isInContact) continue;
      normal += from_bullet(w.m_raycastInfo.m_contactNormalWS);
      ++grounded;
    }
    if (grounded > 0 && glm::length(normal) > 0.0f) {
      normal = glm::normalize(normal);
      const math::Vec3 g = world_->gravity();
      const math::Vec3 downhill = (g - normal * glm::dot(g, normal)) * body.mass();
      const float share = static_cast<float>(grounded) / static_cast<float>(vehicle_->getNumWheels());
      if (glm::length(downhill) * share <= brake_force) body.add_force(-downhill * share);
    }
  }
}

// ---------------------------------------------------------------- wheels

int CarController::wheel_count() const { return vehicle_ ? vehicle_->getNumWheels() : 0; }

const btWheelInfo& CarController::wheel(int index) const {
  // Asked for every wheel of every vehicle each frame: the check stays short, the message out of the way.
  if (!vehicle_ || index < 0 || index >= vehicle_->getNumWheels()) [[unlikely]]
    bad_wheel(index);
  return vehicle_->m_wheelInfo[index];
}

btAlignedObjectArray<btWheelInfo>& CarController::wheel_infos() { return vehicle_->m_wheelInfo; }

void CarController::bad_wheel(int index) const {
  throw std::out_of_range(fmt::format("wheel index {} is outside '{}', which has {} wheels", index,
                                      object().path(), wheel_count()));
}

math::Vec3 CarController::wheel_position(int index) const {
  return from_bullet(wheel(index).m_worldTransform.getOrigin());
}

math::Quat CarController::wheel_rotation(int index) const {
  return from_bullet(wheel(index).m_worldTransform.getRotation());
}

bool CarController::wheel_grounded(int index) const { return wheel(index).m_raycastInfo.m_isInContact; }

}  // namespace engine
