/*
 * Models what a folder holds in the page cache and on disk, and lists what could survive a power
 * cut. Names map to indices into files_, so a rename moves a name without touching content, and a
 * link lets two names share one file. replay() updates the cached view and queues each name
 * change; outcomes() then tries every subset of that queue on top of the durable names.
 */
#include "platform/storage/PowerCut.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {

std::string name_of(const std::filesystem::path& path) { return path.filename().string(); }

}  // namespace

PowerCut::PowerCut(Folder durable) {
  for (auto& [name, bytes] : durable) {
    // The index is taken before the push, so it points at the entry added next.
    durable_names_[name] = files_.size();
    files_.push_back({bytes, bytes});
  }
  names_ = durable_names_;
}

// Used on the cached names and on the partial sets in outcomes(), where an earlier change may be
// left out; erasures therefore check first what the name holds.
void PowerCut::apply(std::map<std::string, std::size_t>& names, const NameChange& change) const {
  switch (change.kind) {
    case StorageStep::Kind::create:
    case StorageStep::Kind::make_folder:
      names[change.name] = change.file;
      break;
    case StorageStep::Kind::rename: {
      // The source name goes only if it still names the file the rename moved.
      const auto source = names.find(change.name);
      if (source != names.end() && source->second == change.file) names.erase(source);
      names[change.target] = change.file;
      break;
    }
    case StorageStep::Kind::link:
      names[change.target] = change.file;
      break;
    case StorageStep::Kind::remove: {
      const auto found = names.find(change.name);
      if (found != names.end() && found->second == change.file) names.erase(found);
      break;
    }
    default:
      break;
  }
}

void PowerCut::replay(const std::vector<StorageStep>& steps) {
  for (const StorageStep& step : steps) {
    const std::string name = name_of(step.path);
    const auto file_named = [&](const std::string& n) {
      const auto found = names_.find(n);
      if (found == names_.end()) throw std::logic_error("a recorded step names no file: " + n);
      return found->second;
    };
    switch (step.kind) {
      case StorageStep::Kind::create:
      case StorageStep::Kind::make_folder: {
        const NameChange change{step.kind, name, {}, files_.size()};
        files_.push_back({});
        apply(names_, change);
        pending_.push_back(change);
        break;
      }
      case StorageStep::Kind::write:
        files_[file_named(name)].in_cache += step.data;
        break;
      case StorageStep::Kind::sync_file: {
        File& file = files_[file_named(name)];
        // Only content becomes durable here; a new file's name stays pending until the folder is
        // synced.
        file.on_disk = file.in_cache;
        break;
      }
      case StorageStep::Kind::rename:
      case StorageStep::Kind::link:
      case StorageStep::Kind::remove: {
        const NameChange change{step.kind, name, name_of(step.target), file_named(name)};
        apply(names_, change);
        pending_.push_back(change);
        break;
      }
      case StorageStep::Kind::sync_folder:
        durable_names_ = names_;
        pending_.clear();
        break;
    }
  }
}

std::vector<PowerCut::Folder> PowerCut::outcomes() const {
  // Bounds the loop below to 65536 subsets.
  if (pending_.size() > 16) throw std::length_error("too many name changes not yet synced to enumerate");
  std::vector<Folder> folders;
  // Each bit decides whether one pending change reached the disk. With the creation of a.tmp and
  // its rename to a pending, mask 2 applies only the rename, giving a without a.tmp.
  for (std::size_t mask = 0; mask < (std::size_t{1} << pending_.size()); ++mask) {
    std::map<std::string, std::size_t> names = durable_names_;
    for (std::size_t i = 0; i < pending_.size(); ++i)
      if (mask & (std::size_t{1} << i)) apply(names, pending_[i]);
    Folder folder;
    // A name can survive without its content: a new file never synced shows up empty.
    for (const auto& [name, file] : names) folder[name] = files_[file].on_disk;
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(std::move(folder));
  }
  return folders;
}

}  // namespace engine
