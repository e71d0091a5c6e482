// haulroute-levels: checks the twenty level files and writes their index.
//
//   haulroute-levels check [--dir DIR]   every file read and checked as the game reads it, each problem
//   named;
//                                        the index compared with the files. Exit 0 when all is well.
//   haulroute-levels index [--dir DIR]   the index written anew from the files (refused while a file is
//                                        rejected). Run it after changing a level file.
//
// DIR is the levels folder: by default the one the game reads ($HR_LEVELS_DIR, else the source tree's).

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "content/LevelData.h"
#include "content/LevelIndex.h"
#include "platform/core/Log.h"
#include "platform/storage/StorageError.h"
#include "platform/storage/TextFile.h"

namespace {

struct Folder {
  std::vector<content::Level> levels;
  std::vector<std::string> files;
  int rejected = 0;
  int problems = 0;
};

// Reads and checks every level file of `dir`, printing what is wrong with each.
Folder read_folder(const std::filesystem::path& dir) {
  Folder out;
  for (int i = 0; i < content::kLevelCount; ++i) {
    const std::string name = content::level_file_name(i);
    try {
      std::string bytes = engine::TextFile::read(dir / name);
      content::Level level = content::parse_level(bytes, name, i);
      for (const content::LevelError& problem : level.problems) {
        std::cout << problem.what() << " (left out)\n";
        ++out.problems;
      }
      out.levels.push_back(std::move(level));
      out.files.push_back(std::move(bytes));
    } catch (const engine::StorageError& e) {
      std::cout << name << ": cannot be read (" << e.reason() << ")\n";
      ++out.rejected;
    } catch (const content::LevelError& e) {
      std::cout << e.what() << '\n';
      ++out.rejected;
    }
  }
  return out;
}

std::optional<std::string> read_if_there(const std::filesystem::path& file) {
  try {
    return engine::TextFile::read(file);
  } catch (const engine::StorageError&) {
    return std::nullopt;
  }
}

int check(const std::filesystem::path& dir) {
  const Folder folder = read_folder(dir);
  std::cout << fmt::format("{} of {} level files load", content::kLevelCount - folder.rejected,
                           content::kLevelCount);
  if (folder.problems > 0) std::cout << fmt::format(", {} things left out", folder.problems);
  std::cout << '\n';
  bool index_current = false;
  if (folder.rejected == 0) {
    const auto index = read_if_there(dir / content::LevelIndex::kFileName);
    index_current = index && *index == content::LevelIndex::write(folder.levels, folder.files);
    std::cout << content::LevelIndex::kFileName << ": "
              << (index_current ? "up to date"
                  : index       ? "out of date: run `haulroute-levels index`"
                                : "missing: run `haulroute-levels index`")
              << '\n';
  }
  return folder.rejected == 0 && folder.problems == 0 && index_current ? 0 : 1;
}

int write_index(const std::filesystem::path& dir) {
  const Folder folder = read_folder(dir);
  if (folder.rejected > 0) {
    std::cout << fmt::format("{} level files are rejected: the index is not written\n", folder.rejected);
    return 1;
  }
  const std::filesystem::path file = dir / content::LevelIndex::kFileName;
  try {
    engine::TextFile::write(file, content::LevelIndex::write(folder.levels, folder.files));
  } catch (const engine::StorageError& e) {
    std::cout << file.string() << ": cannot be written (" << e.reason() << ")\n";
    return 1;
  }
  std::cout << "wrote " << file.string() << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Problems are printed once, by this program, not also by the game's log.
  engine::Log::set_console_enabled(false);
  CLI::App app("Checks the level files and writes their index.");
  app.require_subcommand(1);
  std::string dir = content::levels_dir().string();
  CLI::App* check_command = app.add_subcommand("check", "Check every level file and the index");
  CLI::App* index_command = app.add_subcommand("index", "Write the index anew from the level files");
  for (CLI::App* command : {check_command, index_command})
    command->add_option("--dir", dir, "The levels folder (default: the one the game reads)")
        ->check(CLI::ExistingDirectory);
  CLI11_PARSE(app, argc, argv);
  return check_command->parsed() ? check(dir) : write_index(dir);
}
