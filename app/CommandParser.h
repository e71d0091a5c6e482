#pragma once
// Reads one line of a console script into a Command.
//
// A line is words separated by blanks. A word in double quotes may hold blanks (and \" and \\ for a quote
// and a backslash); a # at the start of a word begins a comment that runs to the end of the line. Blank and
// comment-only lines carry no command. The first word names the command; a line that is not a well-formed
// command, or whose numbers are out of range, is refused with a reason and nothing else happens.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/Command.h"

namespace haulroute {

struct ParsedLine {
  enum class Kind { Blank, Command, Error };
  Kind kind = Kind::Blank;
  // The command word as written, also for a refused line (empty for a blank line or one that could not be
  // split into words).
  std::string name;
  Command command;
  std::string error;
};

class CommandParser {
 public:
  static constexpr std::size_t kMaxLineLength = 4096;

  struct Words {
    std::vector<std::string> words;
    std::string error;  // empty when the line could be split
  };
  static Words split(std::string_view line);

  static ParsedLine parse(std::string_view line);

  // How a command is written, e.g. "frames N"; empty for an unknown command.
  static std::string_view usage(std::string_view name);
};

}  // namespace haulroute
