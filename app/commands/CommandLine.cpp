// Subcommand and option parsing for the askisi executable. A command is one row of Commands(): the
// options it takes (by the names of Options() and Flags()), which are required and how many
// positional arguments it takes; an option is one row of Options() with the field it fills.
#include "app/commands/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string>

#include "app/commands/NewExercise.h"

namespace askisi {
namespace {

// One command's grammar as plain data: ParseCommandLine finds the row, ReadOption consults its
// options and flags while reading, and CheckRequired tests the minimums once the arguments are
// read. Rows may stop early, since the trailing members have defaults.
struct CommandForm {
  const char* name;
  std::set<std::string> options;
  // CheckRequired looks these up with FindOption and reads the text member without testing either,
  // so a name listed here needs a row there that fills a string field. An option with its own
  // reader, such as seed, cannot be listed as it stands.
  std::set<std::string> required;
  size_t maxPositional;
  // A name here also needs a row in FindFlag, because ReadOption writes through the returned
  // member pointer without testing it for null.
  std::set<std::string> flags = {};  // options without a value
  size_t minPositional = 0;
  const char* positionalNames = "";  // for the error when some are missing
};

// The table is built on the first call and lives until the program ends, so the pointers FindForm
// hands out stay valid.
const std::vector<CommandForm>& Commands() {
  static const std::vector<CommandForm> forms = {
      {"run", {"content", "start", "data", "seed", "size", "script", "lrs", "lrs-netrc", "mastery"}, {"content", "start", "script"}, 0, {"reduced-motion"}},
      {"play",
       {"content", "start", "data", "seed", "size", "frames", "lrs", "lrs-netrc", "mastery"},
       {"content", "start"},
       0,
       {"no-vsync", "timings", "reduced-motion"}},
      {"shot", {"content", "start", "data", "seed", "size", "script", "out"}, {"content", "start", "out"}, 0, {"reduced-motion"}},
      {"check", {}, {}, 1},
      {"describe", {"format"}, {}, 1},
      {"schema", {"out"}, {}, 0},
      {"export", {"csv", "data"}, {"csv"}, 0},
      {"new", {"content", "pairs", "title", "instruction"}, {"pairs"}, 2, {"menu"}, 2, "KIND NAME"},
      {"share", {"content", "base", "png", "title"}, {}, 1, {}, 1, "SCENE"},
      {"help", {}, {}, 0},
  };
  return forms;
}

// Null means no such command; ParseCommandLine turns that into the error listing the known names.
const CommandForm* FindForm(const std::string& name) {
  for (auto& s : Commands())
    if (name == s.name) return &s;
  return nullptr;
}

// Splits at the first 'x', so 1280x720 gives 1280 and 720, while 1280x720x2 fails because "720x2"
// is not a whole number. A refused size may already have changed w; the caller has to treat the
// result as unusable.
bool ParseSize(const std::string& v, int& w, int& h) {
  auto x = v.find('x');
  if (x == std::string::npos) return false;
  auto parse = [](const char* b, const char* e, int& out) {
    auto [p, ec] = std::from_chars(b, e, out);
    // from_chars stops quietly at the first character that is not a digit, so p == e is what
    // refuses "720p". The error code covers an empty side and a number too big for int.
    return ec == std::errc() && p == e && out > 0 && out <= 16384;
  };
  return parse(v.data(), v.data() + x, w) && parse(v.data() + x + 1, v.data() + v.size(), h);
}

// Reads an option's value into the command line; "" or why not (the sentence after "--name ").
using ValueReader = std::string (*)(const std::string& value, CommandLine& out);

// The returned text continues "askisi describe: --format ", which ReadOption puts in front, so it
// starts with a verb and has no option name.
std::string ReadFormat(const std::string& value, CommandLine& out) {
  if (value != "text" && value != "markdown") return "is text or markdown, got '" + value + "'";
  out.format = value;
  return "";
}

// Parsing as unsigned refuses "-1". The field is set only after the whole text has been accepted,
// so an empty optional still means that no seed was given, which differs from a seed of 0.
std::string ReadSeed(const std::string& value, CommandLine& out) {
  uint64_t s = 0;
  auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), s);
  if (ec != std::errc() || p != value.data() + value.size() || value.empty())
    return "needs a whole number, got '" + value + "'";
  out.seed = s;
  return "";
}

// Zero is refused here although it is the field's default: running until the window closes is
// asked for by leaving the option out. The number is parsed straight into the field, so a refused
// one such as -5 stays there beside the error.
std::string ReadFrames(const std::string& value, CommandLine& out) {
  auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), out.frames);
  if (ec != std::errc() || p != value.data() + value.size() || value.empty() || out.frames <= 0)
    return "needs a whole number above 0, got '" + value + "'";
  return "";
}

std::string ReadSize(const std::string& value, CommandLine& out) {
  if (!ParseSize(value, out.width, out.height))
    return "needs WIDTHxHEIGHT (such as 1280x720), got '" + value + "'";
  return "";
}

// Both ends are allowed, so 0 and 100 pass. "80%" is refused because parsing stops before the
// percent sign.
std::string ReadMastery(const std::string& value, CommandLine& out) {
  auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), out.mastery);
  if (ec != std::errc() || p != value.data() + value.size() || value.empty() || out.mastery < 0 || out.mastery > 100)
    return "needs a whole percentage from 0 to 100, got '" + value + "'";
  return "";
}

// An option with a value: a text kept as it is, or a value read by its own reader.
struct Option {
  const char* name;
  // A row sets either this or read. ReadOption tries text first and otherwise calls read without a
  // null test, so a row with neither would crash.
  std::string CommandLine::*text = nullptr;
  ValueReader read = nullptr;
};

// Knows the options of all commands together; whether a command accepts one is decided by its
// CommandForm. Adding a name to a form without a row here makes ReadOption report it as unknown.
const Option* FindOption(const std::string& name) {
  static const Option options[] = {
      {"content", &CommandLine::content}, {"start", &CommandLine::start},
      {"data", &CommandLine::data},       {"script", &CommandLine::script},
      {"out", &CommandLine::out},         {"pairs", &CommandLine::pairs},
      {"title", &CommandLine::title},     {"instruction", &CommandLine::instruction},
      {"csv", &CommandLine::csv},         {"format", nullptr, ReadFormat},
      {"seed", nullptr, ReadSeed},        {"frames", nullptr, ReadFrames},
      {"size", nullptr, ReadSize},        {"lrs", &CommandLine::lrs},
      {"lrs-netrc", &CommandLine::lrsNetrc}, {"mastery", nullptr, ReadMastery},
      {"base", &CommandLine::base},       {"png", &CommandLine::png},
  };
  for (const Option& o : options)
    if (name == o.name) return &o;
  return nullptr;
}

// Returns which bool of CommandLine the flag sets, as a pointer to member, so that the caller can
// apply it to its own object.
bool CommandLine::*FindFlag(const std::string& name) {
  static const std::pair<const char*, bool CommandLine::*> flags[] = {
      {"menu", &CommandLine::menu},
      {"no-vsync", &CommandLine::noVsync},
      {"timings", &CommandLine::timings},
      {"reduced-motion", &CommandLine::reducedMotion},
  };
  for (auto& [n, field] : flags)
    if (name == n) return field;
  return nullptr;
}

std::string CommandNames() {
  std::string names;
  // Separators go before each name but the first, giving "run, play, shot" and so on in table
  // order. Help is left out because the error that uses this list already points to askisi --help.
  for (auto& form : Commands())
    if (std::string(form.name) != "help") names += (names.empty() ? "" : ", ") + std::string(form.name);
  return names;
}

bool IsHelp(const std::string& a) {
  return a == "--help" || a == "-h";
}

// One `--name`, `--name VALUE` or `--name=VALUE` at args[i] (i moves past a value it takes); "" or
// the error.
std::string ReadOption(const CommandForm& form, const std::vector<std::string>& args, size_t& i,
                       CommandLine& out) {
  std::string name = args[i].substr(2), value;
  const std::string prefix = "askisi " + out.command + ": --";
  // Flags are matched before any '=' is split off, so --menu=yes is not taken as a flag: it goes
  // on as an option named menu and is refused as unknown. A word after a flag is left alone and
  // read as the next argument.
  if (form.flags.count(name)) {
    out.*FindFlag(name) = true;
    return "";
  }
  // Only the first '=' separates, so --title=a=b gives the title "a=b".
  if (auto eq = name.find('='); eq != std::string::npos) {
    value = name.substr(eq + 1);
    name = name.substr(0, eq);
  } else if (i + 1 < args.size()) {
    // The next argument is taken whatever it looks like, so a value may begin with a dash.
    // Advancing i, which is the caller's loop counter, keeps the value from being read again as a
    // positional argument.
    value = args[++i];
  } else {
    return prefix + name + " needs a value";
  }
  // The command's own list is asked first, so --csv after run is unknown even though FindOption
  // has a row for it.
  const Option* option = form.options.count(name) ? FindOption(name) : nullptr;
  if (!option) return "askisi " + out.command + ": unknown option --" + name;
  if (option->text) {
    // Plain assignment is what makes the last of several repeated options win.
    out.*(option->text) = value;
    return "";
  }
  const std::string why = option->read(value, out);
  return why.empty() ? "" : prefix + name + " " + why;
}

// What the command needs and the arguments did not give; "" when nothing is missing.
std::string CheckRequired(const CommandForm& form, const CommandLine& out) {
  // Absence is judged by an empty string, so --content= counts as missing too. The set is sorted,
  // and only the first gap is reported: a bare "askisi shot" names --content, not --out or
  // --start.
  for (const std::string& r : form.required)
    if ((out.*(FindOption(r)->text)).empty())
      return "askisi " + out.command + ": --" + r + " is required (see askisi --help)";
  if (out.positional.size() < form.minPositional)
    return "askisi " + out.command + ": needs " + form.positionalNames + " (see askisi --help)";
  return "";
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  out = CommandLine{};
  // Running with no arguments succeeds as help instead of failing, so RunAskisi prints the usage
  // and returns 0.
  if (args.empty() || IsHelp(args[0]) || args[0] == "help") {
    out.command = "help";
    return true;
  }
  const CommandForm* form = FindForm(args[0]);
  if (!form) {
    error = "unknown command '" + args[0] + "' (commands: " + CommandNames() + "; see askisi --help)";
    return false;
  }
  out.command = form->name;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // This has to come before the "--" test, or --help would be read as an option. It returns
    // before CheckRequired, so "askisi run --help" works without the required options.
    if (IsHelp(a)) {
      out.command = "help";
      return true;
    }
    // Only two dashes mark an option; an argument such as -x falls through to the positional ones
    // and counts against the command's maximum.
    if (a.rfind("--", 0) == 0) {
      error = ReadOption(*form, args, i, out);
    } else if (out.positional.size() < form->maxPositional) {
      out.positional.push_back(a);
    } else {
      error = "askisi " + out.command + ": unexpected argument '" + a + "'";
    }
    // An accepted positional argument leaves error untouched, so callers must pass in an empty
    // string, as RunAskisi does; leftover text would end the parse here.
    if (!error.empty()) return false;
  }
  error = CheckRequired(*form, out);
  return error.empty();
}

// This text is kept by hand apart from the kinds, which NewExerciseKinds supplies, so a change to
// Commands() or FindOption needs a matching edit here. The package command is described here but
// has no row in Commands(), because RunAskisi handles it before parsing.
std::string UsageText() {
  return std::string(R"(askisi: Greek learning games

usage:
  askisi play  --content DIR --start SCENE [--data DIR] [--size WxH] [--frames N] [--no-vsync]
               [--timings] [--reduced-motion] [--lrs URL [--lrs-netrc FILE] [--mastery PERCENT]]
      play in a window from the start scene
  askisi run   --content DIR --start SCENE --script FILE [--data DIR] [--seed N] [--size WxH]
               [--reduced-motion] [--lrs URL [--lrs-netrc FILE] [--mastery PERCENT]]
      run a scenario script headless (no window, no sound); exit 0 when every expect holds,
      1 when one fails, 2 on an error in the script or the content
  askisi shot  --content DIR --start SCENE --out FILE.png [--script FILE] [--data DIR] [--size WxH]
               [--reduced-motion]
      run the optional script headless, then render the screen to a PNG
  askisi check [DIR]
      check every scene file under DIR (default: content) and list the problems
  askisi describe [TYPE] [--format text|markdown]
      list the component types, or one type's fields and operations with their help texts
  askisi schema [--out FILE]
      write the JSON Schema of scene files (for editors that complete and check as you type)
  askisi export --csv FILE [--data DIR]
      write the results table (one row per finished exercise) as CSV for a spreadsheet
  askisi new KIND NAME --pairs FILE [--instruction TEXT] [--menu [--title TEXT]] [--content DIR]
      make a new exercise NAME from a pair list saved by a spreadsheet (CSV or tab-separated,
      a header row), check it, and with --menu add a button for it (its text: --title) to the
      start menu. KIND, with the columns of its list:
)") + NewExerciseKinds("        ") +
         R"(  askisi package --format scorm12|scorm2004|zip --out FILE.zip (--scenes A,B,... | --menu) [...]
      pack the web build with some exercises for a school's platform (askisi package --help)
  askisi share SCENE [--base URL] [--png FILE] [--title TEXT] [--content DIR]
      print the link of an exercise askisi new made (its data in the link, never its scene
      file), beginning with --base (default https://askisi.invalid/: set your school's own), and
      with --png write its QR code as a picture; see docs/sharing.md
  askisi --help

options:
  --content DIR   the content folder (scene files, pictures, sounds)
  --start SCENE   the scene name to start with
  --data DIR      the data directory (preferences, logs); default $ASKISI_DATA_DIR, else the XDG data
                  directory + /askisi
  --seed N        seed the shared random generator
  --size WxH      the screen size in pixels (default 1280x720)
  --pairs FILE    new: the pair list; see docs/authoring.md for its columns
  --instruction TEXT
                  new: what the exercise's screen says to do (default: a sentence for the kind)
  --frames N      play: stop after N frames
  --no-vsync      play: draw frames as fast as they come (no vsync, no pause between frames)
  --timings       play: at the end, print the frame times (min, median, p99, mean) and the time
                  from the start of the program to the first frame on screen
  --reduced-motion
                  play, run, shot: less motion: glides arrive at once, animations keep still
                  (their colour shown, then gone); the web page asks for it when the browser
                  prefers reduced motion
  --lrs URL       run, play: send every result to the learning record store at this xAPI endpoint
                  (default: the setting lrsEndpoint); see docs/lms.md
  --lrs-netrc FILE
                  the netrc file with the store's credential, readable by you alone (default: the
                  setting lrsNetrc, else ~/.netrc)
  --mastery PERCENT
                  the share of the points that passes (default 80)
Options may be written --name=VALUE and may repeat; the last one wins.
The script format is described in docs/scenarios.md.
)";
}

}  // namespace askisi
