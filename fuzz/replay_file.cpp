// fuzz-links: hr_replay
// The replay reader on arbitrary bytes. A file it cannot use ends in a ReplayError naming the fault (never a
// crash or another exception), and a file it accepts is written to a text that reads back to the same file.
// The corpus's files name the build "fuzz".

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "platform/replay/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::ReplayFile replay;
  try {
    replay = engine::ReplayFile::parse(fuzz::as_text(data, size), "fuzz");
  } catch (const engine::ReplayError&) {
    return 0;
  }
  const std::string written = replay.format();
  engine::ReplayFile again;
  try {
    again = engine::ReplayFile::parse(written, "fuzz");
  } catch (const engine::ReplayError&) {
    fuzz::check(false, "the reader refuses what the writer wrote");
  }
  fuzz::check(again.format() == written, "the replay changed on the way through the file");
  return 0;
}
