// Bad input given to the real program: a command line it cannot run, script lines it must refuse, damaged
// files in the data and levels folders. Each row lays out files in a scratch folder, runs haulroute, and
// checks the exit code, the words that say what went wrong, and every file in the scratch folder before and
// after: only the changes the row names may happen, and each of them must.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/console/ProgramRunner.h"
#include "tests/support/Harness.h"
#include "tests/support/PermissionChecks.h"

namespace haulroute {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Every file and folder under a root, by relative path; folders end in "/" and hold no bytes.
using Snapshot = std::map<std::string, std::string>;

// A link is recorded by where it points, a FIFO or a huge file by what it is: none is followed or read.
Snapshot snapshot(const fs::path& root) {
  Snapshot files;
  std::error_code ec;
  if (!fs::exists(root, ec)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = entry.path().lexically_relative(root).generic_string();
    const fs::file_status status = entry.symlink_status();
    if (fs::is_symlink(status))
      files[name] = "<link to " + fs::read_symlink(entry.path()).string() + ">";
    else if (fs::is_directory(status))
      files[name + "/"] = "";
    else if (!fs::is_regular_file(status))
      files[name] = "<not a file>";
    else if (fs::file_size(entry.path()) > (std::uintmax_t{64} << 20))
      files[name] = "<" + std::to_string(fs::file_size(entry.path())) + " bytes>";
    else
      files[name] = slurp(entry.path());
  }
  return files;
}

// A change a row allows, and requires: exactly one path must match and change this way.
struct Change {
  enum Kind { Created, Modified, Removed };
  std::string path;  // relative to the scratch folder; a trailing * stands for any rest of the name
  Kind kind = Created;
  std::string holds = {};    // text the file holds afterwards
  std::string lacks = {};    // text it must not hold afterwards
  std::string same_as = {};  // a file of the first snapshot whose bytes it now has (a file moved aside)
};

struct Answer {
  bool ok = true;
  std::string holds = {};  // text of the refusal's reason, or of any other answer's JSON line
};

struct Row {
  std::string name;
  std::vector<std::string> args;                  // "{tree}" stands for the scratch folder
  std::string script = {};                        // standard input
  std::map<std::string, std::string> files = {};  // laid out before the run, over the level files' copy
  std::function<void(const fs::path& tree)> prepare = {};  // what bytes cannot lay out: links, FIFOs, holes
  bool level_files = false;  // copy the game's level files to {tree}/levels first
  bool offscreen = false;    // the row draws: skipped where there is no offscreen renderer
  // {tree}/data and everything in it made read-only for the run, which meets file permissions even when the
  // test runs as root.
  bool read_only = false;
  int exit_code = 0;
  std::vector<std::string> stderr_has = {};
  int error_lines = 0;  // lines of the error log ("error: ...") on standard error
  std::vector<Answer> answers = {};
  std::vector<Change> changes = {};
};

std::string expand(std::string text, const fs::path& tree) {
  for (std::size_t at = text.find("{tree}"); at != std::string::npos; at = text.find("{tree}", at))
    text.replace(at, 6, tree.string());
  return text;
}

bool matches(const std::string& pattern, const std::string& path) {
  if (!pattern.empty() && pattern.back() == '*')
    return path.starts_with(pattern.substr(0, pattern.size() - 1));
  return pattern == path;
}

int count_error_lines(const std::string& err) {
  int count = 0;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) count += line.starts_with("error: ") ? 1 : 0;
  return count;
}

void check_changes(const Row& row, const Snapshot& before, const Snapshot& after) {
  std::vector<int> claimed(row.changes.size(), 0);
  std::vector<std::string> keys;
  for (const auto& [path, bytes] : before) keys.push_back(path);
  for (const auto& [path, bytes] : after)
    if (!before.count(path)) keys.push_back(path);
  for (const std::string& path : keys) {
    const auto was = before.find(path);
    const auto now = after.find(path);
    Change::Kind kind = Change::Modified;
    if (was == before.end())
      kind = Change::Created;
    else if (now == after.end())
      kind = Change::Removed;
    else if (was->second == now->second)
      continue;
    const char* kinds[] = {"created", "modified", "removed"};
    bool allowed = false;
    for (std::size_t i = 0; i < row.changes.size() && !allowed; ++i) {
      const Change& c = row.changes[i];
      if (!matches(c.path, path)) continue;
      allowed = true;
      ++claimed[i];
      EXPECT_EQ(kinds[c.kind], std::string(kinds[kind])) << path;
      if (now == after.end()) continue;
      EXPECT_THAT(now->second, ::testing::HasSubstr(c.holds)) << path;
      if (!c.lacks.empty()) {
        EXPECT_THAT(now->second, ::testing::Not(::testing::HasSubstr(c.lacks))) << path;
      }
      if (!c.same_as.empty()) {
        ASSERT_TRUE(before.count(c.same_as)) << c.same_as;
        EXPECT_EQ(now->second, before.at(c.same_as)) << path << " should hold what " << c.same_as << " held";
      }
    }
    EXPECT_TRUE(allowed) << path << " was " << kinds[kind] << " but the row allows no such change";
  }
  for (std::size_t i = 0; i < row.changes.size(); ++i)
    EXPECT_EQ(claimed[i], 1) << "expected exactly one change matching " << row.changes[i].path;
}

// Takes write permission from a folder and everything in it, or gives it back.
void set_writable(const fs::path& folder, bool writable) {
  const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  const auto set = [&](const fs::path& path) {
    fs::permissions(path, writable ? fs::perms::owner_write : write,
                    writable ? fs::perm_options::add : fs::perm_options::remove);
  };
  set(folder);
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (!entry.is_symlink()) set(entry.path());
}

struct BadInput : ::testing::Test {
  fs::path root = engine::testing::make_scratch_dir("bad-input");
  ~BadInput() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  void check(const Row& row, int number) {
    SCOPED_TRACE(row.name);
    const fs::path run = root / std::to_string(number);
    const fs::path io = run / "io", tree = run / "tree";
    fs::create_directories(io);
    fs::create_directories(tree);
    if (row.level_files) fs::copy(HR_GAME_LEVELS, tree / "levels", fs::copy_options::recursive);
    for (const auto& [path, bytes] : row.files) {
      fs::create_directories((tree / path).parent_path());
      std::ofstream(tree / path, std::ios::binary) << bytes;
    }
    if (row.prepare) row.prepare(tree);
    if (row.read_only) {
      if (const std::string why = engine::testing::PermissionChecks::why_programs_pass_them(); !why.empty())
        GTEST_SKIP() << why;
      set_writable(tree / "data", false);
    }
    std::vector<std::string> args;
    for (const std::string& a : row.args) args.push_back(expand(a, tree));
    // Level files from the scratch copy when the row has one, else the game's own; no row may reach the
    // user's own data folder.
    const Environment env{
        {"HR_LEVELS_DIR",
         row.level_files ? std::optional<std::string>((tree / "levels").string()) : std::nullopt},
        {"XDG_DATA_HOME", (tree / "xdg").string()},
        // The GL driver keeps allocations until exit that are not the game's to free.
        {"ASAN_OPTIONS", row.offscreen ? std::optional<std::string>("detect_leaks=0") : std::nullopt}};

    const Snapshot before = snapshot(tree);
    const Outcome o = run_program(io, args, expand(row.script, tree), env,
                                  row.read_only ? Permissions::enforced : Permissions::as_the_test);
    const Snapshot after = snapshot(tree);
    if (row.read_only) set_writable(tree / "data", true);
    if (row.offscreen && o.exit_code == 2 && o.err.find("no offscreen renderer") != std::string::npos)
      GTEST_SKIP() << o.err;

    EXPECT_EQ(o.exit_code, row.exit_code) << o.err;
    for (const std::string& text : row.stderr_has) EXPECT_THAT(o.err, ::testing::HasSubstr(text));
    EXPECT_EQ(count_error_lines(o.err), row.error_lines) << o.err;
    std::vector<Json> lines;
    try {
      lines = answers(o.out);
    } catch (const Json::exception& e) {
      ADD_FAILURE() << "standard output is not one JSON answer a line: " << e.what() << "\n" << o.out;
    }
    ASSERT_EQ(lines.size(), row.answers.size()) << o.out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i]["ok"], row.answers[i].ok) << lines[i];
      // A refusal's reason as written; any other answer as its JSON text.
      const std::string text = row.answers[i].ok ? lines[i].dump() : lines[i].value("error", lines[i].dump());
      EXPECT_THAT(text, ::testing::HasSubstr(row.answers[i].holds)) << lines[i];
    }
    check_changes(row, before, after);
  }

  void check_all(const std::vector<Row>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) check(rows[i], static_cast<int>(i));
  }
};

const std::string kStore = R"({"version":1,"ints":{"Points":7},"floats":{}})";
const std::vector<std::string> kScriptRun{"--headless", "--data-dir", "{tree}/data", "--script",
                                          "-",          "--fps",      "10"};

// A command line that cannot run exits with 2 before it touches anything: the data folder keeps its store
// and gets no log, standard output stays empty.
TEST_F(BadInput, CommandLinesThatCannotRunTouchNothing) {
  struct Refused {
    std::string name;
    std::vector<std::string> args;
    std::vector<std::string> says;
  };
  const std::vector<std::string> run{"--headless", "--script", "-", "--data-dir", "{tree}/data"};
  const auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = run;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };
  const std::vector<Refused> refused{
      {"options are case-sensitive",
       {"--Headless", "--script", "-", "--data-dir", "{tree}/data"},
       {"--Headless"}},
      {"an option without its value", with({"--fps"}), {"--fps", "missing"}},
      {"a fraction for a whole number", with({"--fps", "50.5"}), {"--fps", "\"50.5\" is not a whole number"}},
      {"--ram-mb above its range", with({"--ram-mb", "16777217"}), {"--ram-mb", "1 to 16777216"}},
      {"--render-every above its range",
       {"--offscreen", "--script", "-", "--data-dir", "{tree}/data", "--render-every", "1000001"},
       {"--render-every", "0 to 1000000"}},
      {"a level range that runs backwards",
       {"--headless", "--autoplay", "--levels", "0,7-3", "--data-dir", "{tree}/data"},
       {"\"7-3\"", "runs backwards"}},
      {"a file as the data folder",
       {"--headless", "--script", "-", "--data-dir", "{tree}/notafolder"},
       {"cannot use the data folder", "notafolder: it is a file, not a folder"}},
      {"a data folder inside a file",
       {"--headless", "--script", "-", "--data-dir", "{tree}/notafolder/data"},
       {"cannot use the data folder", "notafolder/data", "notafolder is a file, not a folder"}},
      {"a word for a number", with({"--fps", "abc"}), {"--fps", "\"abc\" is not a whole number"}},
      {"a file as the pictures' folder",
       {"--offscreen", "--autoplay", "--screenshots", "{tree}/notafolder", "--data-dir", "{tree}/data"},
       {"--screenshots", "notafolder is a file, not a folder for the pictures"}},
      {"--fps above its range", with({"--fps", "1001"}), {"--fps", "1 to 1000"}},
      {"a script that does not exist",
       {"--headless", "--data-dir", "{tree}/data", "--script", "{tree}/scripts/missing.hrs"},
       {"cannot read the script", "missing.hrs", "No such file"}},
      {"a folder as the script",
       {"--headless", "--data-dir", "{tree}/data", "--script", "{tree}/scripts"},
       {"the script", "scripts is a folder"}},
      {"a script inside a file",
       {"--headless", "--data-dir", "{tree}/data", "--script", "{tree}/scripts/run.hrs/more.hrs"},
       {"cannot read the script", "more.hrs", "Not a directory"}},
  };
  std::vector<Row> rows;
  for (const Refused& r : refused)
    rows.push_back(
        {.name = r.name,
         .args = r.args,
         .script = "time\n",
         .files = {{"data/prefs.json", kStore}, {"notafolder", "keep me"}, {"scripts/run.hrs", "time\n"}},
         .exit_code = 2,
         .stderr_has = r.says});
  check_all(rows);
}

// A line the console refuses gets a reason and changes nothing; the script goes on, and its next line's
// change reaches the store on disk. An expect that cannot be read ends the script like one that is false.
TEST_F(BadInput, RefusedScriptLinesChangeNothingAndTheScriptGoesOn) {
  struct Line {
    std::string text;
    std::string reason;
    bool ends_script = false;
  };
  const std::vector<Line> lines{
      {"jump 3", "unknown command \"jump\""},
      {"prefs delete Points", "unknown prefs command \"delete\""},
      {"frames", "wrong number of arguments; usage: frames N"},
      {"time now", "wrong number of arguments; usage: time"},
      {"wait soon", "SECONDS must be a number from 0 to 3600, not \"soon\""},
      {"frames 1000001", "N must be a whole number from 0 to 1000000"},
      {"frames -1", "N must be a whole number from 0 to 1000000"},
      {"wait 3601", "SECONDS must be a number from 0 to 3600"},
      {"drive 0 1.5 0", "STEER must be a number from -1 to 1"},
      {"pointer down 10 1081", "Y must be a number from 0 to 1080"},
      {"prefs set Big int 2147483648", "VALUE must be a whole number from -2147483648 to 2147483647"},
      {"prefs set Big float 1e39", "VALUE must be a finite number"},
      {"sdk close-after -1", "SECONDS must be a number from 0 to 3600"},
      {"get \"/Canvas", "a quoted word is not closed"},
      {"click Canvas/Play", "an object path starts with"},
      {"screenshot ../Big.png", "FILE must stay inside the data folder"},
      {"frames 1 " + std::string(5000, ' ') + "#", "longer than 4096 characters"},
      {"expect /Canvas exists maybe", "VALUE must be true or false", true},
      {"expect /Canvas colour red", "unknown FIELD \"colour\"", true},
  };
  std::vector<Row> rows;
  for (const Line& line : lines) {
    Row row{.name = line.text.substr(0, 40),
            .args = kScriptRun,
            .script = line.text + "\nprefs set After int 1\n",
            .exit_code = line.ends_script ? 1 : 0,
            .answers = {{false, line.reason}}};
    if (!line.ends_script) row.answers.push_back({true, "\"key\":\"After\""});
    row.changes = {{.path = "data/"},
                   {.path = "data/haulroute.log"},
                   {.path = "data/prefs.json",
                    .holds = line.ends_script ? "" : "\"After\": 1",
                    .lacks = line.ends_script ? "After" : "Big"}};
    rows.push_back(row);
  }
  check_all(rows);
}

// What a run through the menu writes to a fresh data folder besides the store.
std::vector<Change> menu_run(std::vector<Change> more) {
  std::vector<Change> changes{{.path = "data/haulroute.log"},
                              {.path = "data/analytics.jsonl"},
                              {.path = "data/ads_consent.json"},
                              {.path = "data/prefs.json.previous"}};
  changes.insert(changes.end(), more.begin(), more.end());
  return changes;
}

// The menu's methods take the index of one of its buttons; a number past them is refused before the
// method stores anything, and the menu still answers the next call.
TEST_F(BadInput, MenuCallsWithNumbersPastTheButtonsChangeNothing) {
  const std::map<std::string, std::string> store{{"data/prefs.json", kStore}};
  const Change shop_file{.path = "data/ShopData.json", .holds = "Pickup"};
  check_all({
      {.name = "a level past the last one",
       .args = kScriptRun,
       .script = "wait 5.2\ncall /Menu LevelSelect 20\ncall /Menu LevelSelect -1\nscene\n",
       .files = store,
       .answers = {{true},
                   {false, "Main_Menu.LevelSelect takes a whole number from 0 to 19, not 20"},
                   {false, "not -1"},
                   {true, "\"loading\":false"}},
       .changes = menu_run({{.path = "data/prefs.json",
                             .kind = Change::Modified,
                             .holds = "\"Points\": 7",
                             .lacks = "\"level\""},
                            shop_file})},
      {.name = "an avatar past the last one",
       .args = kScriptRun,
       .script =
           "wait 5.2\ncall /Menu ClickAvatar 99\ncall /Menu ClickAvatar 1\ncall /Menu ClickCountry 99\n",
       .files = store,
       .answers = {{true},
                   {false, "ProfileManager.ClickAvatar takes a whole number from 0 to 5, not 99"},
                   {true},
                   {false, "ProfileManager.ClickCountry takes a whole number from 0 to 7, not 99"}},
       .changes = menu_run({{.path = "data/prefs.json", .kind = Change::Modified}, shop_file})},
  });
}

// Nothing the player earned is lost through the real program, whatever sits in the data folder: each row
// shows the folder before and after. A damaged or deleted file gives way to its last good copy; files that
// are not plain files are refused unread and moved aside; a link in the place of any file the program
// writes is never written through; a shop file that cannot be read is written by nothing, not even the
// console's calls, until the player chooses to reset the shop.
TEST_F(BadInput, NothingEarnedIsLostWhateverIsInTheDataFolder) {
  const std::string store_script = "prefs get Points\nprefs set After int 1\n";
  const auto store_row = [&](std::string name, std::map<std::string, std::string> files,
                             std::function<void(const fs::path&)> prepare, std::string says, bool restored) {
    std::vector<Change> changes{{.path = "data/prefs.json", .holds = "\"After\": 1"},
                                {.path = "data/haulroute.log"}};
    if (files.count("data/prefs.json") || prepare) {
      changes[0].kind = Change::Modified;
      changes.push_back({.path = "data/prefs.json.corrupt-*", .same_as = "data/prefs.json"});
    }
    if (restored) changes[0].holds = "\"Points\": 7";
    return Row{.name = name,
               .args = kScriptRun,
               .script = store_script,
               .files = std::move(files),
               .prepare = std::move(prepare),
               .stderr_has = {says},
               .error_lines = 1,
               .answers = {restored ? Answer{true, "\"value\":7"} : Answer{false, "Points"}, {true}},
               .changes = changes};
  };
  const auto in_data = [](std::function<void(const fs::path& file)> make, std::string name = "prefs.json") {
    return [make, name](const fs::path& tree) {
      fs::create_directories(tree / "data");
      make(tree / "data" / name);
    };
  };
  const std::string outside_store = R"({"version":1,"ints":{"Points":9},"floats":{}})";
  const std::map<std::string, std::string> elsewhere{{"outside/store.json", outside_store},
                                                     {"outside/log.txt", "mine"}};

  std::vector<Row> rows{
      store_row("a damaged store with a good copy",
                {{"data/prefs.json", "{"}, {"data/prefs.json.previous", kStore}}, {},
                "restored its last good copy, saved", true),
      store_row("a deleted store with a good copy", {{"data/prefs.json.previous", kStore}}, {},
                "prefs.json is missing; restored its last good copy", true),
      store_row("a store of 64 GiB (sparse)", {}, in_data([](const fs::path& f) {
                  std::ofstream(f) << "";
                  fs::resize_file(f, std::uintmax_t{64} << 30);
                }),
                "more than the 4194304 a save may hold", false),
      store_row("a FIFO as the store", {}, in_data([](const fs::path& f) { ::mkfifo(f.c_str(), 0600); }),
                "it is a FIFO, not a file", false),
      store_row("a link to an endless device as the store", {},
                in_data([](const fs::path& f) { fs::create_symlink("/dev/zero", f); }),
                "it is a symbolic link", false),
  };
  Row linked_store = store_row(
      "a link to a store outside the data folder", elsewhere,
      [](const fs::path& tree) {
        fs::create_directories(tree / "data");
        fs::create_symlink(tree / "outside/store.json", tree / "data/prefs.json");
      },
      "it is a symbolic link", false);
  rows.push_back(linked_store);
  rows.push_back(
      {.name = "a link as the log",
       .args = kScriptRun,
       .script = "prefs set After int 1\n",
       .files = elsewhere,
       .prepare =
           in_data([](const fs::path& f) { fs::create_symlink(f.parent_path() / "../outside/log.txt", f); },
                   "haulroute.log"),
       .stderr_has = {"haulroute.log: it is a symbolic link"},
       .error_lines = 1,
       .answers = {{true}},
       .changes = {{.path = "data/prefs.json", .holds = "After"}}});
  // The other files a first run writes, each a link to a file outside: the link is refused, the file it
  // leads to keeps its bytes, and the run goes on to the menu and writes everything else. A link as the
  // analytics log refuses every event: one line, and when the run ends the count of the others.
  const auto linked = [&](std::string name, std::string file, std::string says, int error_lines,
                          std::vector<Change> changes) {
    std::vector<Change> written{{.path = "data/prefs.json"},      {.path = "data/prefs.json.previous"},
                                {.path = "data/haulroute.log"},   {.path = "data/analytics.jsonl"},
                                {.path = "data/ShopData.json"},   {.path = "data/ShopData.json.previous"},
                                {.path = "data/ads_consent.json"}};
    std::erase_if(written, [&](const Change& c) {
      return c.path.starts_with("data/" + file) ||
             std::any_of(changes.begin(), changes.end(), [&](const Change& o) { return o.path == c.path; });
    });
    changes.insert(changes.end(), written.begin(), written.end());
    return Row{
        .name = name,
        .args = kScriptRun,
        .script = "wait 5.2\napp pause\n",
        .files = elsewhere,
        .prepare = in_data([](const fs::path& f) { fs::create_symlink("../outside/log.txt", f); }, file),
        .stderr_has = {says},
        .error_lines = error_lines,
        .answers = {{true}, {true}},
        .changes = std::move(changes)};
  };
  rows.push_back(linked("a link as the shop's save file", "ShopData.json",
                        "ShopData.json cannot be loaded (it is a symbolic link", 1, {}));
  rows.push_back(
      linked("a link as the ads consent file", "ads_consent.json",
             "ads_consent.json cannot be read (it is a symbolic link", 1,
             {{.path = "data/ads_consent.json", .kind = Change::Modified, .holds = "consent_status"},
              {.path = "data/ads_consent.json.corrupt-*", .same_as = "data/ads_consent.json"}}));
  rows.push_back(linked("a link as the analytics log", "analytics.jsonl",
                        "analytics.jsonl: it is a symbolic link", 2, {}));

  // The shop: a file it cannot read stays byte for byte through every call that used to write it.
  const std::map<std::string, std::string> damaged_shop{
      {"data/prefs.json", R"({"version":1,"ints":{"GameStartFirstTime":1},"floats":{}})"},
      {"data/ShopData.json", R"({"shopItems":[{"carName":"Pick)"}};
  rows.push_back(
      {.name = "the console's calls that wrote a damaged shop file",
       .args = kScriptRun,
       .script = "wait 5.2\ncall /Shop SaveData\ncall /Shop ClearData\ncall /Shop Initialize\napp pause\n"
                 "app resume\n",
       .files = damaged_shop,
       .stderr_has = {"ShopData.json cannot be loaded", "stays closed until it is reset"},
       .error_lines = 4,  // the shop's own, and one for each refused call and its reason
       .answers = {{true},
                   {false, "nothing is saved over it until the shop is reset"},
                   {true},
                   {false, "cannot be loaded"},
                   {true},
                   {true}},
       .changes = menu_run({{.path = "data/prefs.json", .kind = Change::Modified}})});
  // Through the profile screens to the menu, then SHOP: the dialog says why, over a shop that stays shut.
  const std::string to_the_alert =
      "sdk close-after 0\nwait 5.2\nwait 3.2\nclick /ProfileCanvas/AgePanel/Save\n"
      "click /ProfileCanvas/AvatarPanel/Save\nwait 3.2\nclick /ProfileCanvas/CountryPanel/Save\nwait 3.2\n"
      "click /Canvas/Intro/Start\nwait 2\nclick /Canvas/MainMenu/Shop\nwait 1\n"
      "expect /AlertCanvas/Panel activeInHierarchy true\nexpect /Shop/Canvas activeInHierarchy false\n"
      "expect /AlertCanvas/Panel/Dialogue text \"Its save file cannot be read "
      "([json.exception.parse_error.101] "
      "parse error at line 1, column 31: syntax error while parsing value - invalid string: missing closing "
      "quote; last read: '\\\"Pick'). Reset the shop? Its cars and upgrades start over; the damaged file is "
      "kept "
      "beside it under a dated name. NO leaves everything as it is.\"\n";
  rows.push_back({.name = "SHOP on a damaged shop file, then NO",
                  .args = kScriptRun,
                  .script = to_the_alert + "click /AlertCanvas/Panel/No\nwait 1\napp pause\n",
                  .files = damaged_shop,
                  .stderr_has = {"stays closed until it is reset"},
                  .error_lines = 1,
                  .answers = std::vector<Answer>(18, Answer{true}),
                  .changes = menu_run({{.path = "data/prefs.json", .kind = Change::Modified}})});
  rows.push_back(
      {.name = "SHOP on a damaged shop file, then YES",
       .args = kScriptRun,
       .script = to_the_alert +
                 "click /AlertCanvas/Panel/Yes\nwait 1\nexpect /Shop/Canvas activeInHierarchy true\n"
                 "expect /Shop/Canvas/CarName text Pickup\n",
       .files = damaged_shop,
       .stderr_has = {"stays closed until it is reset"},
       .error_lines = 1,
       .answers = std::vector<Answer>(19, Answer{true}),
       .changes = menu_run({{.path = "data/prefs.json", .kind = Change::Modified},
                            {.path = "data/ShopData.json", .kind = Change::Modified, .holds = "\"Pickup\""},
                            {.path = "data/ShopData.json.corrupt-*", .same_as = "data/ShopData.json"}})});
  // A data folder the program cannot write (a read-only mount): the game plays on what the folder holds,
  // says once what it cannot save and later how many more times it failed, and the folder keeps every byte.
  rows.push_back(
      {.name = "a read-only data folder",
       .args = kScriptRun,
       .script =
           "prefs get Points\nprefs set After int 1\nwait 5.2\napp pause\napp resume\nwait 2\napp pause\n",
       .prepare =
           [](const fs::path& tree) {
             const Outcome first = run_program(
                 tree.parent_path() / "io",
                 {"--headless", "--data-dir", (tree / "data").string(), "--script", "-", "--fps", "10"},
                 "prefs set Points int 7\nwait 5.2\napp pause\n",
                 {{"XDG_DATA_HOME", (tree / "xdg").string()}});
             ASSERT_EQ(first.exit_code, 0) << first.err;
             ASSERT_TRUE(fs::exists(tree / "data/ShopData.json"));
           },
       .read_only = true,
       .stderr_has = {"haulroute.log: Permission denied; logging to standard error only", "analytics: event",
                      "analytics: events not written: the same failure",
                      "preference store not saved, changes kept in memory: cannot write",
                      "preference store not saved: the same failure",
                      "shop catalogue not saved, changes kept in memory: cannot write",
                      "shop catalogue not saved: the same failure 2 more times"},
       .error_lines = 7,
       .answers = {{true, "\"value\":7"}, {true}, {true}, {true}, {true}, {true}, {true}}});
  check_all(rows);
}

// A picture is saved only into the data folder's own folders: a linked subfolder or a link in the place
// of the picture is refused with one line, and nothing lands where the link leads.
TEST_F(BadInput, PicturesAreNotSavedThroughLinks) {
  const auto row = [](std::string name, std::string file, std::function<void(const fs::path&)> link) {
    return Row{
        .name = name,
        .args = {"--offscreen", "--window", "320x180", "--data-dir", "{tree}/data", "--script", "-",
                 "--render-every", "0", "--fps", "10"},
        .script = "screenshot plain.png\nscreenshot " + file + "\n",
        .files = {{"outside/picture.png", "mine"}},
        .prepare =
            [link](const fs::path& tree) {
              fs::create_directories(tree / "data");
              link(tree / "data");
            },
        .offscreen = true,
        .stderr_has = {"screenshot " + file + " failed", "symbolic link"},
        .error_lines = 1,
        .answers = {{true, "plain.png"}, {false, "symbolic link"}},
        .changes = {{.path = "data/plain.png"}, {.path = "data/haulroute.log"}, {.path = "data/prefs.json"}}};
  };
  check_all({
      row("through a linked subfolder", "shots/new.png",
          [](const fs::path& data) { fs::create_directory_symlink("../outside", data / "shots"); }),
      row("over a linked picture", "linked.png",
          [](const fs::path& data) { fs::create_symlink("../outside/picture.png", data / "linked.png"); }),
  });
}

Json level_file(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "level%02d.json", index);
  return Json::parse(slurp(fs::path(HR_GAME_LEVELS) / name));
}

std::string level_name(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "levels/level%02d.json", index);
  return name;
}

// A damaged file does not stop the game: it says which file and what is wrong, goes on without it, and
// keeps the bytes. A store that cannot be read is moved aside and started afresh; a shop save is left in
// place and the shop stays closed; a level file is left alone and its level shows the error in its place.
TEST_F(BadInput, DamagedFilesAreReportedKeptAndPlayedPast) {
  const auto damaged_store = [&](std::string name, std::string bytes) {
    return Row{.name = name,
               .args = kScriptRun,
               .script = "prefs has Points\nprefs set After int 1\n",
               .files = {{"data/prefs.json", bytes}},
               .stderr_has = {"preference store", "prefs.json is unreadable", "moved it to",
                              "prefs.json.corrupt-", "started empty"},
               .error_lines = 1,
               .answers = {{true, "\"has\":false"}, {true}},
               .changes = {{.path = "data/prefs.json", .kind = Change::Modified, .holds = "\"After\": 1"},
                           {.path = "data/prefs.json.corrupt-*", .same_as = "data/prefs.json"},
                           {.path = "data/haulroute.log", .holds = "prefs.json is unreadable"}}};
  };
  // The shop screen opens on a catalogue it cannot load: it shows nothing, saves nothing over the file for
  // the rest of the run, and the game goes on.
  const std::string to_the_shop =
      "sdk close-after 0\nwait 5.2\nwait 3.2\nclick /ProfileCanvas/AgePanel/Save\n"
      "click /ProfileCanvas/AvatarPanel/Save\nwait 3.2\nclick /ProfileCanvas/CountryPanel/Save\nwait 3.2\n"
      "click /Canvas/Intro/Start\nwait 2\nclick /Canvas/MainMenu/Shop\nwait 4\n"
      "expect /Shop/Canvas/CarName text \"\"\napp pause\napp resume\nprefs set After int 1\n";
  const auto damaged_shop_save = [&](std::string name, std::string bytes) {
    return Row{.name = name,
               .args = kScriptRun,
               .script = to_the_shop,
               .files = {{"data/prefs.json", R"({"version":1,"ints":{"GameStartFirstTime":1},"floats":{}})"},
                         {"data/ShopData.json", bytes}},
               .stderr_has = {"the shop's save file", "ShopData.json cannot be loaded",
                              "it is kept as it is and the shop stays closed until it is reset"},
               .error_lines = 1,
               .answers = std::vector<Answer>(16, Answer{true}),
               .changes = menu_run(
                   {{.path = "data/prefs.json", .kind = Change::Modified, .holds = "\"After\": 1"}})};
  };
  // The level is chosen from the menu; ten seconds later the game still runs, with no further errors.
  const auto damaged_level = [&](std::string name, int index, const std::function<void(Json&)>& damage,
                                 std::string error) {
    Json level = level_file(index);
    damage(level);
    const std::string number = std::to_string(index);
    char part[32];
    std::snprintf(part, sizeof part, "/Levels/Level_%02d", index);
    return Row{.name = name,
               .args = kScriptRun,
               .script = "wait 5.2\ncall /Menu LevelSelect " + number + "\nwait 5.2\nscene\nget " + part +
                         "/Load_Error/Panel/Message\nwait 10\n",
               .files = {{level_name(index), level.dump(1)}},
               .level_files = true,
               .stderr_has = {"error: " + error},
               .error_lines = 1,
               .answers = {{true},
                           {true},
                           {true},
                           {true, "\"name\":\"Game_Play\""},
                           {true, "Level " + std::to_string(index + 1) + " could not be loaded.\\n" + error},
                           {true, "\"frames\":100"}},
               .changes = menu_run({{.path = "data/"},
                                    {.path = "data/prefs.json", .holds = "\"level\": " + number},
                                    {.path = "data/ShopData.json"}})};
  };

  check_all({
      damaged_store("an empty store", ""),
      damaged_store("a store cut off mid-write", R"({"version":1,"ints":{"Points":)"),
      damaged_shop_save("an empty shop save", ""),
      damaged_shop_save("a shop save cut off mid-write", R"({"shopItems":[{"carName":"Pic)"),
      damaged_level(
          "a level file with a wrong type", 1, [](Json& l) { l["timer_seconds"] = "fast"; },
          "level01.json: timer_seconds: expected a number, got a string"),
      damaged_level(
          "a level file missing a field", 2, [](Json& l) { l.erase("finish"); },
          "level02.json: finish: missing"),
  });
}

}  // namespace
}  // namespace haulroute
