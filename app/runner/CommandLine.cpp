// Subcommand and option parsing for the askisi executable.
#include "app/runner/CommandLine.h"

#include <charconv>
#include <set>

namespace askisi {
namespace {

// Turns the program's arguments into a CommandLine by checking them against a table with one form
// per subcommand. ParseCommandLine finds the form by the first argument, then walks the rest once,
// and the form decides what counts as a flag, an option with a value or a positional argument.
// Required options and the least number of positional arguments are checked after the walk.
// Parsing stops at the first problem with the reason in `error`, and `out` may be partly filled by
// then. No file or folder is opened here.
struct CommandForm {
  const char* name;
  std::set<std::string> options;
  std::set<std::string> required;
  size_t maxPositional;
  std::set<std::string> flags = {};  // options without a value
  size_t minPositional = 0;
};

const CommandForm* FindForm(const std::string& name) {
  static const CommandForm forms[] = {
      {"run",
       {"content", "start", "data", "seed", "size", "script", "lrs", "lrs-netrc", "mastery"},
       {"content", "start", "script"},
       0},
      {"play",
       {"content", "start", "data", "seed", "size", "frames", "lrs", "lrs-netrc", "mastery"},
       {"content", "start"},
       0,
       {"no-vsync", "timings"}},
      {"shot", {"content", "start", "data", "seed", "size", "script", "out"}, {"content", "start", "out"}, 0},
      {"check", {}, {}, 1},
      {"describe", {"format"}, {}, 1},
      {"schema", {"out"}, {}, 0},
      {"export", {"csv", "data"}, {"csv"}, 0},
      {"new", {"content", "pairs", "title"}, {"pairs"}, 2, {"menu"}, 2},
      {"help", {}, {}, 0},
  };
  for (auto& s : forms)
    if (name == s.name) return &s;
  return nullptr;
}

// Splits at the first 'x' and accepts two whole numbers from 1 to 16384. "1280x720" gives 1280 and
// 720; "1280x720x2" fails because the second half is "720x2". `w` is written before the height is
// looked at, so a bad height can leave a new width behind.
bool ParseSize(const std::string& v, int& w, int& h) {
  auto x = v.find('x');
  if (x == std::string::npos) return false;
  auto parse = [](const char* b, const char* e, int& out) {
    // from_chars skips no spaces and stops at the first character that is not part of the number,
    // so `p == e` is what rejects "720px". An empty half fails through `ec`, as does a number too
    // large for int.
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && out > 0 && out <= 16384;
  };
  return parse(v.data(), v.data() + x, w) && parse(v.data() + x + 1, v.data() + v.size(), h);
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  out = CommandLine{};
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    out.command = "help";
    return true;
  }
  const CommandForm* form = FindForm(args[0]);
  if (!form) {
    error = "unknown command '" + args[0] +
            "' (commands: run, play, shot, check, describe, schema, new, export; see askisi --help)";
    return false;
  }
  out.command = form->name;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out.command = "help";
      return true;
    }
    if (a.rfind("--", 0) != 0) {
      if (out.positional.size() >= form->maxPositional) {
        error = "askisi " + out.command + ": unexpected argument '" + a + "'";
        return false;
      }
      out.positional.push_back(a);
      continue;
    }
    std::string name = a.substr(2), value;
    auto eq = name.find('=');
    if (form->flags.count(name)) {
      if (name == "menu") out.menu = true;
      if (name == "no-vsync") out.noVsync = true;
      if (name == "timings") out.timings = true;
      continue;
    }
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      error = "askisi " + out.command + ": --" + name + " needs a value";
      return false;
    }
    if (!form->options.count(name)) {
      error = "askisi " + out.command + ": unknown option --" + name;
      return false;
    }
    if (name == "content")
      out.content = value;
    else if (name == "start")
      out.start = value;
    else if (name == "data")
      out.data = value;
    else if (name == "script")
      out.script = value;
    else if (name == "out")
      out.out = value;
    else if (name == "pairs")
      out.pairs = value;
    else if (name == "title")
      out.title = value;
    else if (name == "csv")
      out.csv = value;
    else if (name == "lrs")
      out.lrs = value;
    else if (name == "lrs-netrc")
      out.lrsNetrc = value;
    else if (name == "mastery") {
      auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), out.mastery);
      if (ec != std::errc() || p != value.data() + value.size() || out.mastery < 0 || out.mastery > 100) {
        error = "askisi " + out.command + ": --mastery needs a whole percentage from 0 to 100, got '" +
                value + "'";
        return false;
      }
    } else if (name == "format") {
      if (value != "text" && value != "markdown") {
        error = "askisi " + out.command + ": --format is text or markdown, got '" + value + "'";
        return false;
      }
      out.format = value;
    } else if (name == "seed") {
      uint64_t s = 0;
      auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), s);
      if (ec != std::errc() || p != value.data() + value.size() || value.empty()) {
        error = "askisi " + out.command + ": --seed needs a whole number, got '" + value + "'";
        return false;
      }
      out.seed = s;
    } else if (name == "frames") {
      auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), out.frames);
      if (ec != std::errc() || p != value.data() + value.size() || value.empty() || out.frames <= 0) {
        error = "askisi " + out.command + ": --frames needs a whole number above 0, got '" + value + "'";
        return false;
      }
    } else if (name == "size") {
      if (!ParseSize(value, out.width, out.height)) {
        error =
            "askisi " + out.command + ": --size needs WIDTHxHEIGHT (such as 1280x720), got '" + value + "'";
        return false;
      }
    }
  }
  auto valueOf = [&](const std::string& name) -> const std::string& {
    return name == "content"  ? out.content
           : name == "start"  ? out.start
           : name == "script" ? out.script
           : name == "pairs"  ? out.pairs
           : name == "csv"    ? out.csv
                              : out.out;
  };
  for (const std::string& r : form->required)
    if (valueOf(r).empty()) {
      error = "askisi " + out.command + ": --" + r + " is required (see askisi --help)";
      return false;
    }
  if (out.positional.size() < form->minPositional) {
    error = "askisi " + out.command + ": needs KIND NAME (see askisi --help)";
    return false;
  }
  return true;
}

const char* UsageText() {
  return R"(askisi: Greek learning games

usage:
  askisi play  --content DIR --start SCENE [--data DIR] [--size WxH] [--frames N] [--no-vsync]
               [--timings] [--lrs URL [--lrs-netrc FILE] [--mastery PERCENT]]
      play in a window from the start scene
  askisi run   --content DIR --start SCENE --script FILE [--data DIR] [--seed N] [--size WxH]
               [--lrs URL [--lrs-netrc FILE] [--mastery PERCENT]]
      run a scenario script headless (no window, no sound); exit 0 when every expect holds,
      1 when one fails, 2 on an error in the script or the content
  askisi shot  --content DIR --start SCENE --out FILE.png [--script FILE] [--data DIR] [--size WxH]
      run the optional script headless, then render the screen to a PNG
  askisi check [DIR]
      check every scene file under DIR (default: content) and list the problems
  askisi describe [TYPE] [--format text|markdown]
      list the component types, or one type's fields and operations with their help texts
  askisi schema [--out FILE]
      write the JSON Schema of scene files (for editors that complete and check as you type)
  askisi export --csv FILE [--data DIR]
      write the results table (one row per finished exercise) as CSV for a spreadsheet
  askisi new KIND NAME --pairs FILE [--menu [--title TEXT]] [--content DIR]
      make a new exercise NAME from a pair list saved by a spreadsheet (CSV or tab-separated,
      a header row), check it, and with --menu add a button for it (its text: --title) to the
      start menu. KIND: picture-word, text-text, picture-sound, picture-picture, choices,
      sorting, words-under-pictures
  askisi --help

options:
  --content DIR   the content folder (scene files, pictures, sounds)
  --start SCENE   the scene name to start with
  --data DIR      the data directory (preferences, logs); default $ASKISI_DATA_DIR, else the XDG data
                  directory + /askisi
  --seed N        seed the shared random generator
  --size WxH      the screen size in pixels (default 1280x720)
  --pairs FILE    new: the pair list; see docs/authoring.md for its columns
  --frames N      play: stop after N frames
  --no-vsync      play: draw frames as fast as they come (no vsync, no pause between frames)
  --timings       play: at the end, print the frame times (min, median, p99, mean) and the time
                  from the start of the program to the first frame on screen
  --lrs URL       run, play: send every result to the learning record store at this xAPI endpoint
                  (default: the setting lrsEndpoint); see docs/xapi.md
  --lrs-netrc FILE  the netrc file with the store's credential (only you may read it; default:
                  the setting lrsNetrc, else ~/.netrc)
  --mastery PERCENT  the share of the points that passes (80)
Options may be written --name=VALUE and may repeat; the last one wins.
The script format is described in docs/scenarios.md.
)";
}

}  // namespace askisi
