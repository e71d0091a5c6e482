#pragma once
// A test hook that makes the storage layer fail the way real storage does, so tests can check that every save
// path reports the failure, keeps the previous file and lets the game carry on. The game never sets it; while
// it is off a write costs one extra atomic load.

#include <vector>

#include "platform/storage/StorageStep.h"

namespace engine {

enum class StorageFault {
  none,
  // The data does not reach the disk (EIO) once the temporary file exists.
  write_error,
  // The disk fills up part-way through the data (ENOSPC).
  disk_full,
  // The data folder sits on a read-only file system (EROFS): nothing can be created, written or renamed in
  // it, though a folder that is already there is still found.
  read_only,
  // The data folder is gone and cannot be made again (ENOENT), as when its storage is unmounted.
  missing_folder,
};

class StorageFaults {
 public:
  // Applies to TextFile::write, TextFile::move_aside and DataFolder::ensure_current from now on, in every
  // thread, until set again. Reads are not affected.
  static void set(StorageFault fault);
  static void clear() { set(StorageFault::none); }
  static StorageFault current();

  // From now on every step of TextFile's writes (creates, writes, syncs, renames, links, removals) is also
  // appended to `steps`, until called again with nullptr. The caller keeps `steps` alive meanwhile and runs
  // the saves on one thread.
  static void record_steps(std::vector<StorageStep>* steps);
  // Appends a step when recording is on.
  static void note(StorageStep step);

  // Sets a fault for the lifetime of the object and clears it afterwards, also when a test assertion
  // returns early.
  class Scope {
   public:
    explicit Scope(StorageFault fault) { set(fault); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope() { clear(); }
  };
};

}  // namespace engine
