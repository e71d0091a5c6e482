/*
 * Reduces the game's state to hashes and names the first difference between two runs. take()
 * hashes the objects one by one, then the store and the random source, and combines these into one
 * overall hash. It also keeps the object hashes of the last two digests, which compare() needs to
 * tell what changed here since the previous one. So compare() must directly follow the take() that
 * produced `mine`, before objects are created or destroyed.
 */
#include "platform/replay/StateDigest.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PreferenceStore.h"

namespace engine {

namespace {

// 64-bit FNV-1a: the same bytes give the same hash on every machine and build.
class Hasher {
 public:
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash_ ^= p[i];
      hash_ *= 0x100000001b3ULL;
    }
  }
  // Hashes the raw bytes, so padding inside a struct would count too; vectors and quaternions are
  // therefore fed field by field. Floats must match bit for bit: 0.0 and -0.0 hash differently.
  template <typename T>
  void value(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes(&v, sizeof v);
  }
  void text(const std::string& s) {
    // The length goes first so that neighbouring texts cannot run together: "ab", "c" and "a",
    // "bc" hash differently.
    value(s.size());
    bytes(s.data(), s.size());
  }
  void vec(const math::Vec3& v) {
    value(v.x);
    value(v.y);
    value(v.z);
  }
  void quat(const math::Quat& q) {
    value(q.w);
    value(q.x);
    value(q.y);
    value(q.z);
  }
  std::uint64_t get() const { return hash_; }
  // Folds the upper half into the lower, so all 64 bits influence the short hash.
  std::uint32_t get32() const { return static_cast<std::uint32_t>(hash_ ^ (hash_ >> 32)); }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace

// The transform is local, so moving a parent changes the parent's hash but not that of a child
// without a body. A body in the physics world adds its own pose and velocities, which the
// transform does not show.
std::uint32_t StateDigest::object_hash(const GameObject& object, std::int64_t parent) {
  Hasher h;
  h.text(object.name());
  h.value(object.active_self());
  h.vec(object.local_position());
  h.quat(object.local_rotation());
  h.vec(object.local_scale());
  h.value(parent);
  if (auto body = object.get_component<RigidBody>(); body && body->in_world()) {
    h.vec(body->position());
    h.quat(body->rotation());
    h.vec(body->velocity());
    h.vec(body->angular_velocity());
  }
  return h.get32();
}

// Collects the names from the object up to its root, then joins them in reverse.
std::string StateDigest::path_of(const GameObject& object) {
  std::vector<const GameObject*> chain;
  for (const GameObject* o = &object; o; o = o->parent()) chain.push_back(o);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += "/" + (*it)->name();
  return path;
}

// Records name an object by its ordinal, which means the same in both runs, while the memory
// between digests uses the id, because ordinals shift when objects come and go.
StateDigestRecord StateDigest::take(Engine& engine) {
  StateDigestRecord r;
  r.frame = engine.clock().frame;

  Hasher objects;
  std::unordered_map<std::uint64_t, std::uint32_t> now;
  const std::vector<GameObject*> all = engine.all_objects();
  now.reserve(all.size());
  // Objects are known by their place among all objects: ids differ between two engines of one process.
  std::unordered_map<const GameObject*, std::uint32_t> ordinals;
  ordinals.reserve(all.size());
  for (std::uint32_t i = 0; i < all.size(); ++i) ordinals.emplace(all[i], i);
  for (std::uint32_t i = 0; i < all.size(); ++i) {
    const GameObject* o = all[i];
    const auto parent = o->parent() ? ordinals.find(o->parent()) : ordinals.end();
    const std::uint32_t hash = object_hash(*o, parent == ordinals.end() ? -1 : parent->second);
    const std::uint64_t k = key(o->id());
    objects.value(hash);
    now.emplace(k, hash);
    // New objects are listed too: a replay whose level built differently is told which object it was.
    if (const auto was = previous_.find(k); was == previous_.end() || was->second != hash)
      r.changed.push_back({i, hash});
  }
  r.objects = objects.get32();
  r.object_count = static_cast<std::uint32_t>(all.size());

  Hasher store;
  if (PreferenceStore::has_current()) {
    for (const auto& [name, value] : PreferenceStore::current().values()) {
      store.text(name);
      // The type's index is hashed as well, so values of different types with equal bytes stay
      // distinct.
      store.value(static_cast<std::uint8_t>(value.index()));
      std::visit([&](const auto& v) { store.value(v); }, value);
    }
  }
  r.store = store.get32();

  Hasher random;
  random.text(Random::state());
  r.random = random.get32();

  // Built from the full 64-bit hashes, so it can differ even where the shortened ones in the
  // record agree.
  Hasher all_of_it;
  all_of_it.value(objects.get());
  all_of_it.value(r.object_count);
  all_of_it.value(store.get());
  all_of_it.value(random.get());
  r.hash = all_of_it.get();

  // After this shift previous_ holds the digest just taken and before_previous_ the one before it;
  // compare() reads them in these roles.
  before_previous_ = std::move(previous_);
  previous_ = std::move(now);
  return r;
}

std::optional<std::string> StateDigest::compare(Engine& engine, const StateDigestRecord& recorded,
                                                const StateDigestRecord& mine) const {
  if (recorded.hash == mine.hash) return std::nullopt;

  // An object missing from the recorded list had not changed in the recorded run since its
  // previous digest.
  std::unordered_map<std::uint32_t, std::uint32_t> listed;
  for (const ObjectDigest& c : recorded.changed) listed.emplace(c.ordinal, c.hash);

  if (recorded.objects != mine.objects) {
    const std::vector<GameObject*> all = engine.all_objects();
    for (std::uint32_t i = 0; i < all.size(); ++i) {
      const GameObject* o = all[i];
      const std::uint64_t k = key(o->id());
      const auto mine_now = previous_.find(k);
      // No hash was taken for this object, so there is nothing to compare.
      if (mine_now == previous_.end()) continue;
      const auto was = before_previous_.find(k);
      const auto rec = listed.find(i);
      // A listed object must have the recorded hash. An unlisted one must be unchanged here too:
      // if its hash went from 5 to 9 in this run, or it is new, it differs.
      bool differs = false;
      if (rec != listed.end())
        differs = rec->second != mine_now->second;
      else
        differs = was == before_previous_.end() || was->second != mine_now->second;  // changed here only
      if (differs) return fmt::format("the object {} differs", path_of(*o));
    }
    // No object present here could be blamed, so look for a recorded one beyond the end of this
    // run's list. Ordinals count from 0 and the message from 1: ordinal 12 reads as number 13.
    for (const ObjectDigest& c : recorded.changed)
      if (c.ordinal >= all.size())
        return fmt::format("the recorded run has an object (number {}) that this run does not",
                           c.ordinal + 1);
    if (recorded.object_count != mine.object_count)
      return fmt::format("the recorded run had {} objects, this run has {}", recorded.object_count,
                         mine.object_count);
    return std::string("an object created since the previous digest differs");
  }
  if (recorded.store != mine.store) return std::string("the store's values differ");
  if (recorded.random != mine.random) return std::string("the random source's state differs");
  // Reached when the overall hashes differ but the shortened ones all agree.
  return std::string("the state differs");
}

}  // namespace engine
