#include "platform/storage/StorageFaults.h"

#include <atomic>

namespace engine {

namespace {

std::atomic<StorageFault> g_fault{StorageFault::none};

}  // namespace

void StorageFaults::set(StorageFault fault) { g_fault.store(fault, std::memory_order_relaxed); }

StorageFault StorageFaults::current() { return g_fault.load(std::memory_order_relaxed); }

}  // namespace engine
