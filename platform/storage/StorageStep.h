#pragma once
// One operation of a save as the disk sees it. The fault hook records them so a test can replay a save and
// ask what a power cut at each point would leave behind.

#include <filesystem>
#include <string>

namespace engine {

struct StorageStep {
  enum class Kind {
    create,       // a new, empty file at `path`
    write,        // `data` appended to the file at `path`, in the page cache only
    sync_file,    // the content of the file at `path` is on disk
    rename,       // `path` renamed over `target`
    link,         // `target` made a second name of the file at `path`
    remove,       // the name `path` removed
    sync_folder,  // every change of the names in the folder `path` is on disk
    make_folder,  // a new, empty folder at `path`
  };
  Kind kind = Kind::create;
  std::filesystem::path path;
  std::filesystem::path target = {};
  std::string data = {};
};

}  // namespace engine
