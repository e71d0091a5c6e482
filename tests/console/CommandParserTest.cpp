/*
 * Pins down the text command language in three stages: how a line breaks into words, how the words
 * become a typed command, and what a refused line reports. CommandParser::split is tested alone
 * first, since parse results depend on where words begin and end. The parse tests then sort lines
 * into three kinds, Command, Error and Blank. Accepted and refused values are often chosen on
 * either side of a limit, so changing a range means updating both tables.
 */
#include "app/CommandParser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace haulroute {
namespace {

using ::testing::HasSubstr;

TEST(CommandParser, SplitsWordsQuotesAndComments) {
  struct Row {
    std::string line;
    std::vector<std::string> words;
  };
  // A # starts a comment only where a new word would begin, so a#b and a quoted "#1" keep it.
  // Quoted "" must yield a real empty word, or an expectation of empty text would lose its value.
  // The trailing \r has to vanish, otherwise lines with Windows endings would end in a word like
  // "3\r".
  const Row rows[] = {
      {"  get   /Canvas/Play  ", {"get", "/Canvas/Play"}},
      {"expect /Label text \"Score 10\"", {"expect", "/Label", "text", "Score 10"}},
      {"expect /Label text \"say \\\"hi\\\" \\\\ back\"", {"expect", "/Label", "text", "say \"hi\" \\ back"}},
      {"expect /Label text \"\"", {"expect", "/Label", "text", ""}},
      {"click /A # press it", {"click", "/A"}},
      {"prefs set a#b int 1", {"prefs", "set", "a#b", "int", "1"}},
      {"expect /L text \"#1\"", {"expect", "/L", "text", "#1"}},
      {"frames 3\r", {"frames", "3"}},
      {"# only a comment", {}},
      {"", {}},
  };
  for (const Row& row : rows) {
    const CommandParser::Words w = CommandParser::split(row.line);
    // Checked apart from the words because an empty line also gives no words, yet is not an error.
    EXPECT_EQ(w.error, "") << row.line;
    EXPECT_EQ(w.words, row.words) << row.line;
  }
  // Three quoting errors: a quote never closed, text touching a closing quote, and a quote opening
  // in the middle of a word.
  for (const char* bad : {"get \"/open", "get \"/a\"b", "get /a\"b\""})
    EXPECT_NE(CommandParser::split(bad).error, "") << bad;
}

TEST(CommandParser, ReadsEveryCommandWithItsValues) {
  auto parse = [](const std::string& line) {
    const ParsedLine p = CommandParser::parse(line);
    // A mismatch here does not stop the helper; std::get on the returned variant then throws
    // std::bad_variant_access if it holds another type.
    EXPECT_EQ(p.kind, ParsedLine::Kind::Command) << line << ": " << p.error;
    return p.command;
  };
  // Both ends of the range are accepted; the refusal table holds their neighbours, -1 and 1000001.
  EXPECT_EQ(std::get<RunFrames>(parse("frames 0")).count, 0);
  EXPECT_EQ(std::get<RunFrames>(parse("frames 1000000")).count, 1000000);
  EXPECT_DOUBLE_EQ(std::get<Wait>(parse("wait 2.5")).seconds, 2.5);
  EXPECT_EQ(std::get<ListChildren>(parse("list /")).path, "/");
  EXPECT_FLOAT_EQ(std::get<MoveSlider>(parse("slider /Volume 0.25")).value, 0.25f);

  const auto call = std::get<CallMethod>(parse("call /GM GP_Buttons_Fun Home"));
  EXPECT_EQ(call.method, "GP_Buttons_Fun");
  EXPECT_EQ(call.argument, "Home");
  // A left-out ARG must be distinguishable from a given one, so the field tests false.
  EXPECT_FALSE(std::get<CallMethod>(parse("call /GM Complete")).argument);

  const auto drive = std::get<Drive>(parse("drive 1 -1 0.5"));
  // Three different values, so swapped fields would fail the comparison.
  EXPECT_EQ((std::array{drive.throttle, drive.steer, drive.brake}), (std::array{1.0f, -1.0f, 0.5f}));

  const auto pointer = std::get<Pointer>(parse("pointer drag 1920 0"));
  EXPECT_EQ(pointer.phase, PointerPhase::Drag);
  EXPECT_EQ(pointer.x, 1920.0f);

  // The lowest 32-bit integer must parse. The LL suffix matters because 2147483648 without its
  // sign does not fit a 32-bit int.
  EXPECT_EQ(std::get<std::int32_t>(std::get<PrefsSet>(parse("prefs set Points int -2147483648")).value),
            -2147483648LL);
  EXPECT_FLOAT_EQ(std::get<float>(std::get<PrefsSet>(parse("prefs set Vol float 0.5")).value), 0.5f);
  EXPECT_EQ(std::get<SdkConsent>(parse("sdk consent not-required")).choice, ConsentChoice::NotRequired);
  EXPECT_FALSE(std::get<SdkDeps>(parse("sdk deps unavailable")).available);
  EXPECT_FALSE(std::get<SdkFill>(parse("sdk fill off")).on);
  EXPECT_DOUBLE_EQ(std::get<SdkCloseAfter>(parse("sdk close-after 0")).seconds, 0.0);

  // The vector is one word with commas and no blanks, and exponents are allowed: 3e2 becomes 300.
  const auto expect_position = std::get<Expect>(parse("expect /Truck position 1,-2.5,3e2"));
  EXPECT_EQ(expect_position.field, ObjectField::Position);
  EXPECT_EQ(std::get<engine::math::Vec3>(expect_position.value), engine::math::Vec3(1.0f, -2.5f, 300.0f));
  EXPECT_EQ(std::get<bool>(std::get<Expect>(parse("expect /A activeInHierarchy false")).value), false);
  EXPECT_EQ(std::get<std::string>(std::get<Expect>(parse("expect /A text \"1 2\"")).value), "1 2");
}

TEST(CommandParser, RefusesMalformedLinesWithAReason) {
  struct Row {
    std::string line;
    std::string reason;
  };
  // Each reason is only a fragment of the message, so wording around it may change. Command names
  // are case-sensitive, as "Frames 3" shows. 1e39 is finite as a double but exceeds the float
  // maximum of about 3.4e38, so it is refused too.
  const Row rows[] = {
      {"jump 3", "unknown command \"jump\""},
      {"Frames 3", "unknown command"},
      {"frames", "usage: frames N"},
      {"frames 1 2", "usage: frames N"},
      {"frames -1", "from 0 to 1000000"},
      {"frames 1000001", "from 0 to 1000000"},
      {"frames 2.5", "whole number"},
      {"frames 3x", "whole number"},
      {"wait -0.1", "SECONDS"},
      {"wait nan", "SECONDS"},
      {"wait inf", "SECONDS"},
      {"wait 3601", "SECONDS"},
      {"time now", "usage: time"},
      {"get Canvas", "starts with \"/\""},
      {"get /", "names no object"},
      {"get /Canvas/", "does not end"},
      {"get /Canvas//Play", "empty names"},
      {"slider /V abc", "finite number"},
      {"slider /V 1e39", "finite number"},
      {"call /GM", "usage: call PATH METHOD [ARG]"},
      {"call /GM \"\"", "METHOD must not be empty"},
      {"expect /A colour red", "unknown FIELD \"colour\""},
      {"expect /A active yes", "true or false"},
      {"expect /A position 1,2", "X,Y,Z"},
      {"expect /A value", "usage: expect PATH FIELD VALUE"},
      {"drive 1.5 0 0", "THROTTLE must be a number from -1 to 1"},
      {"drive 0 0", "usage: drive"},
      {"pointer press 1 2", "down, drag or up"},
      {"pointer down -1 2", "X must be"},
      {"pointer up 10 1081", "Y must be"},
      {"app sleep", "pause, resume or quit"},
      {"prefs", "usage: prefs"},
      {"prefs set K text 1", "int or a float"},
      {"prefs set K int 2147483648", "whole number"},
      {"prefs set K int 1.5", "whole number"},
      {"prefs set \"a key\" int 1", "must not contain blanks"},
      {"prefs get", "usage: prefs get KEY"},
      {"prefs drop K", "unknown prefs command"},
      {"sdk fill maybe", "on or off"},
      {"sdk consent yes", "obtained, required"},
      {"sdk latency -1", "SECONDS"},
      {"sdk warp", "unknown sdk command"},
      {"get \"/open", "not closed"},
      {std::string("get /") + std::string(5000, 'a'), "longer than"},
  };
  for (const Row& row : rows) {
    const ParsedLine p = CommandParser::parse(row.line);
    EXPECT_EQ(p.kind, ParsedLine::Kind::Error) << row.line;
    EXPECT_THAT(p.error, HasSubstr(row.reason)) << row.line;
  }
  // The command word is known even when the line is refused, so a broken expect still counts as one.
  EXPECT_EQ(CommandParser::parse("expect /A text \"open").name, "expect");
  // The line before fails while splitting, this one at the field lookup; name must survive both.
  EXPECT_EQ(CommandParser::parse("expect /A bogus 1").name, "expect");
}

TEST(CommandParser, BlankAndCommentLinesCarryNoCommand) {
  for (const char* line : {"", "   ", "\t", "# a note", "   # indented note"})
    EXPECT_EQ(CommandParser::parse(line).kind, ParsedLine::Kind::Blank) << line;
  // An overlong line is normally an error, but a comment of 5001 characters still counts as blank.
  EXPECT_EQ(CommandParser::parse("#" + std::string(5000, 'x')).kind, ParsedLine::Kind::Blank);
}

}  // namespace
}  // namespace haulroute
