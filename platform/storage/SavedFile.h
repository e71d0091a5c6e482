#pragma once
// Loading a save that keeps its last good copy beside it (TextFile::write_keeping_previous). A save that
// cannot be used is replaced by that copy when the copy can; the caller decides what happens to a save with
// no good copy and writes the one error line it needs.

#include <filesystem>
#include <functional>
#include <string>

namespace engine {

class SavedFile {
 public:
  enum class State {
    absent,    // neither the save nor a copy is there: a first run
    loaded,    // the save itself was read and accepted
    restored,  // the save was damaged or missing; its last good copy was accepted and put back in its place
    damaged,   // the save is there but cannot be used and there is no good copy; the save is left as it is
  };

  struct Loaded {
    State state = State::absent;
    std::string text;  // loaded, restored: the accepted text
    // restored, damaged: why the save was refused ("it is missing", a read or check error).
    std::string problem;
    // restored: where the damaged save was moved (empty when it was missing or could not be moved, see
    // `put_back`); damaged: why the copy could not serve, empty when there is none.
    std::string detail;
    // restored: when the good copy had been saved, as "YYYY-MM-DD HH:MM:SS UTC".
    std::string copy_saved_at;
    // restored: whether the copy's text is back in the save's place on disk; when not, the next save puts it
    // there (and `detail` says why).
    bool put_back = false;
    // restored: the damaged save could not be moved aside and is still in its place.
    bool left_in_place = false;
  };

  // Reads `file` and hands its text to `accept`, which throws (any std::exception) when the text cannot be
  // used. On refusal, or when `file` is missing but its copy is there, the copy is tried the same way; when
  // it is accepted the damaged file is moved aside (never deleted) and the copy's text is written in its
  // place. A copy that is refused too is moved aside as well, so the next save does not take it for a good
  // one.
  static Loaded load(const std::filesystem::path& file,
                     const std::function<void(const std::string&)>& accept);

  // The end of the one error line for a restored save, e.g. "; moved it to X and restored its last good
  // copy, saved 2026-12-25 17:00:00 UTC: only what was saved after that is lost".
  static std::string restored_text(const Loaded& loaded);
};

}  // namespace engine
