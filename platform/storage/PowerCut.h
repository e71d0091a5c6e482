#pragma once
// What a power cut leaves of a folder. A killed process leaves the kernel's cache behind; a power cut loses
// it: file content not yet synced is gone, and a change of names (create, rename, link, removal) not yet
// made durable by syncing the folder may or may not have reached the disk, each on its own.
//
// Tests record the steps of real saves (StorageFaults::record_steps), then ask for every folder state a cut
// after each step could leave, rebuild each one on disk and load it.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/storage/StorageStep.h"

namespace engine {

class PowerCut {
 public:
  // File name → bytes of the files of one folder; a folder made in it is a name with no bytes.
  using Folder = std::map<std::string, std::string>;

  // Starts from a folder whose names and content are all on disk.
  explicit PowerCut(Folder durable);

  // Replays `steps` (paths are taken by their file name; every step is in the one folder).
  void replay(const std::vector<StorageStep>& steps);

  // Every distinct folder a cut right now could leave behind. There are 2^n of them for n name changes not
  // yet synced (at most 16 are allowed; more throws std::length_error).
  std::vector<Folder> outcomes() const;

 private:
  struct File {
    std::string on_disk;   // content as of the last sync
    std::string in_cache;  // content as written
  };
  struct NameChange {
    StorageStep::Kind kind;
    std::string name;
    std::string target;
    std::size_t file = 0;
  };

  void apply(std::map<std::string, std::size_t>& names, const NameChange& change) const;

  std::vector<File> files_;
  std::map<std::string, std::size_t> durable_names_;
  std::map<std::string, std::size_t> names_;
  std::vector<NameChange> pending_;
};

}  // namespace engine
