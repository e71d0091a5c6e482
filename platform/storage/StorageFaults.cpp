/*
 * Holds the process-wide fault and the step recorder that the storage code consults.
 */
#include "platform/storage/StorageFaults.h"

#include <atomic>
#include <utility>

namespace engine {

namespace {

std::atomic<StorageFault> g_fault{StorageFault::none};
// Not owned: points at the caller's vector, or is null while recording is off.
std::atomic<std::vector<StorageStep>*> g_steps{nullptr};

}  // namespace

// Relaxed order is enough, as the flag guards no other data.
void StorageFaults::set(StorageFault fault) { g_fault.store(fault, std::memory_order_relaxed); }

StorageFault StorageFaults::current() { return g_fault.load(std::memory_order_relaxed); }

}  // namespace engine

namespace engine {

void StorageFaults::record_steps(std::vector<StorageStep>* steps) { g_steps.store(steps); }

void StorageFaults::note(StorageStep step) {
  if (auto* steps = g_steps.load(std::memory_order_relaxed)) steps->push_back(std::move(step));
}

}  // namespace engine
