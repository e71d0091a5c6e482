// fuzz-links: game_console
// The automation console's line reader on arbitrary scripts, one line at a time as the console reads them.
// Every line is blank, a command or refused with a reason, never a crash or an escaping exception, and the
// answer to a refused line is one line of JSON.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/CommandParser.h"
#include "app/JsonAnswer.h"
#include "fuzz/FuzzCheck.h"

using haulroute::CommandParser;
using haulroute::JsonAnswer;
using haulroute::ParsedLine;

namespace {

void read_line(std::string_view line) {
  const ParsedLine parsed = CommandParser::parse(line);
  switch (parsed.kind) {
    case ParsedLine::Kind::Blank:
      fuzz::check(parsed.name.empty() && parsed.error.empty(), "a blank line carries a name or an error");
      break;
    case ParsedLine::Kind::Command:
      fuzz::check(parsed.error.empty(), "an accepted line carries an error");
      fuzz::check(!CommandParser::usage(parsed.name).empty(), "an accepted command has no usage");
      break;
    case ParsedLine::Kind::Error: {
      fuzz::check(!parsed.error.empty(), "a refused line has no reason");
      const std::string answer = JsonAnswer::failure(parsed.error).line();
      fuzz::check(answer.find('\n') == std::string::npos, "the answer spans more than one line");
      fuzz::check(nlohmann::json::accept(answer), "the answer is not JSON");
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view script = fuzz::as_text(data, size);
  while (!script.empty()) {
    const std::size_t end = script.find('\n');
    read_line(script.substr(0, end));
    if (end == std::string_view::npos) break;
    script.remove_prefix(end + 1);
  }
  return 0;
}
