// The subcommands of the askisi executable.
#include "app/commands/AskisiApp.h"

#include <algorithm>

#include "app/commands/Describe.h"
#include "app/commands/NewExercise.h"
#if ASKISI_HAVE_PACKAGE
#include "app/commands/Package.h"
#endif
#include "app/commands/RunnerSession.h"
#include "app/commands/SchemaWriter.h"
#include "app/commands/ScriptParser.h"
#include "app/commands/ScriptRunner.h"
#include "app/commands/Share.h"
#include "engine/core/Log.h"
#include "engine/core/TextForms.h"
#include "engine/scenefile/ContentCheck.h"
#include "engine/scenefile/ContentFolder.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/TextFile.h"
#include "engine/ui/MessageOverlay.h"
#include "game/GameTypes.h"
#include "game/records/ResultsTable.h"

namespace askisi {
namespace {

constexpr int kError = 2;

// Opens the session and loads the start scene; prints why not and returns false on failure. With
// `onScreen`, a scene that fails to load later is shown over the screen as the player shows it.
// A scene's warnings (a missing voice clip, a value out of range) go to the log only: they are
// for the teacher running `askisi check`, never a panel over a child's screen.
bool Start(RunnerSession& session, const CommandLine& cl, std::ostream& err, bool onScreen = false) {
  std::string error;
  if (!session.Open(OptionsOf(cl), error)) {
    err << "askisi " << cl.command << ": " << error << "\n";
    return false;
  }
  if (!session.LoadStart(error)) {
    err << "askisi " << cl.command << ": cannot load the start scene '" << cl.start << "':\n"
        << error << "\n";
    return false;
  }
  if (onScreen) ShowLoadFailures(session.GetEngine());
  return true;
}

// Parses and runs the script of `cl` on a started session; returns the runner's exit code.
int RunScript(RunnerSession& session, const std::vector<ScriptCommand>& commands, const CommandLine& cl,
              std::ostream& out, std::ostream& err) {
  ScriptRunner runner(session.GetEngine(), cl.script, out, err);
  int code = runner.Run(commands);
  if (code == ScriptRunner::kPassed)
    out << "ok: " << cl.script << ": " << commands.size() << " commands, " << runner.ExpectationsHeld()
        << " expectations held\n";
  return code;
}

bool LoadScript(const CommandLine& cl, std::vector<ScriptCommand>& commands, std::ostream& err) {
  std::string text;
  try {
    text = ReadAllText(cl.script, kMaxScriptBytes);
  } catch (const TextFileError& e) {
    err << "askisi " << cl.command << ": cannot read the script '" << cl.script << "': " << e.reason()
        << "\n";
    return false;
  }
  ParsedScript parsed = ParseScript(text);
  if (!parsed.ok) {
    err << cl.script << ":" << parsed.error.line << ": error: " << parsed.error.message << "\n";
    return false;
  }
  commands = std::move(parsed.commands);
  return true;
}

int Run(const CommandLine& cl, std::ostream& out, std::ostream& err) {
  std::vector<ScriptCommand> commands;
  if (!LoadScript(cl, commands, err)) return kError;
  RunnerSession session;
  if (!Start(session, cl, err)) return kError;
  return RunScript(session, commands, cl, out, err);
}

// One line that says why there is no window and what to use instead; the backend's own reason
// may already say both.
void NoDisplay(const std::string& reason, std::ostream& err) {
  std::string line =
      reason.rfind("askisi play:", 0) == 0 ? reason : "askisi play: no display (" + reason + ")";
  if (line.find("askisi shot") == std::string::npos)
    line += "; use `askisi shot --content DIR --start SCENE --out FILE.png` to render a scene to a picture";
  err << line << "\n";
}

// What the preference store had to say at start (a broken store moved aside, progress not kept
// because the data folder is read-only or the disk full): once on screen and once on stderr (the
// log's echo is not on yet).
void ShowStartupWarning(RunnerSession& session, std::ostream& err) {
  const std::string& warning = session.StartupWarning();
  if (warning.empty()) return;
  err << "askisi: " << warning << "\n";
  MessageOverlay::Show(session.GetEngine(), "Αποθήκευση προόδου", warning);
}

int Play(const CommandLine& cl, const Backends& backends, std::ostream& err) {
  if (!backends.play) {
    NoDisplay("this build has no window support", err);
    return 1;
  }
  RunnerSession session;
  // A scene that fails to load later (a broken file, a button naming no scene) is shown on screen.
  if (!Start(session, cl, err, true)) return kError;
  ShowStartupWarning(session, err);
  Log::SetEcho(true);
  std::string error;
  int code = backends.play(session.GetEngine(), cl, error);
  if (code != 0 && !error.empty()) NoDisplay(error, err);
  return code;
}

int Shot(const CommandLine& cl, const Backends& backends, std::ostream& out, std::ostream& err) {
  if (!backends.shot) {
    err << "askisi shot: this build has no offscreen renderer (it was built without SDL)\n";
    return 1;
  }
  std::vector<ScriptCommand> commands;
  if (!cl.script.empty() && !LoadScript(cl, commands, err)) return kError;
  RunnerSession session;
  if (!Start(session, cl, err, true)) return kError;  // failures and warnings as the player shows them
  ShowStartupWarning(session, err);
  if (!cl.script.empty()) {
    int code = RunScript(session, commands, cl, out, err);
    if (code != 0) return code;
  }
  session.GetEngine().RunLayout();
  std::string error = backends.shot(session.GetEngine(), cl, cl.out);
  if (!error.empty()) {
    err << "askisi shot: " << error << "\n";
    return kError;
  }
  out << "wrote " << cl.out << "\n";
  return 0;
}

// Pads to `width` characters (not bytes: Greek letters take two bytes and one column).
std::string Pad(const std::string& s, size_t width) {
  size_t n = CountUtf8Chars(s);
  return n >= width ? s : s + std::string(width - n, ' ');
}

int Check(const CommandLine& cl, std::ostream& out, std::ostream& err) {
  const std::string dir = cl.positional.empty() ? "content" : cl.positional[0];
  RegisterAllTypes();
  Log::SetEcho(false);
  std::vector<ContentProblem> problems = CheckContent(dir);
  if (problems.empty()) {
    ContentFolder folder(dir);
    out << "ok: " << folder.SceneNames().size() << " scenes\n";
    return 0;
  }
  // The file column is "file:line:column", as compilers write it, so editors can jump there.
  auto fileAt = [](const ContentProblem& p) { return p.at.empty() ? p.file : p.file + ":" + p.at; };
  size_t fileWidth = 4, placeWidth = 5, errors = 0;
  for (auto& p : problems) {
    fileWidth = std::max(fileWidth, CountUtf8Chars(fileAt(p)));
    placeWidth = std::max(placeWidth, CountUtf8Chars(p.place));
    if (!p.warning) ++errors;
  }
  out << Pad("file", fileWidth) << "  " << Pad("place", placeWidth) << "  message\n";
  for (auto& p : problems)
    out << Pad(fileAt(p), fileWidth) << "  " << Pad(p.place, placeWidth) << "  " << p.message << "\n";
  err << "askisi check " << dir << ": " << problems.size()
      << (problems.size() == 1 ? " problem" : " problems");
  if (errors < problems.size()) err << " (" << problems.size() - errors << " of them warnings)";
  err << "\n";
  // Warnings alone let every scene load.
  return errors > 0 ? 1 : 0;
}

int Describe(const CommandLine& cl, std::ostream& out, std::ostream& err) {
  RegisterAllTypes();
  if (cl.format == "markdown") {
    out << ComponentsMarkdown();
    return 0;
  }
  if (cl.positional.empty()) {
    out << DescribeTypeList();
    return 0;
  }
  TypeLookup found = TypeRegistry::Get().Lookup(cl.positional[0]);
  if (!found) {
    err << "askisi describe: " << found.Problem() << " (askisi describe lists the types)\n";
    return 1;
  }
  out << DescribeType(*found.type);
  return 0;
}

int Schema(const CommandLine& cl, std::ostream& out, std::ostream& err) {
  RegisterAllTypes();
  const std::string text = SceneFileSchemaText();
  if (cl.out.empty()) {
    out << text;
    return 0;
  }
  try {
    WriteUserFile(cl.out, text);
  } catch (const std::exception& e) {
    err << "askisi schema: " << e.what() << "\n";
    return kError;
  }
  out << "wrote " << cl.out << "\n";
  return 0;
}

// The results table of the data directory as CSV; an empty table gives the header alone.
int Export(const CommandLine& cl, std::ostream& out, std::ostream& err) {
  if (!cl.data.empty()) SetDataDirectory(cl.data);
  const std::filesystem::path db = ResultsTable::FileIn(DataDirectory());
  std::vector<ResultRow> rows;
  try {
    rows = ResultsTable::Read(db);
  } catch (const std::exception& e) {
    err << "askisi export: " << e.what() << "\n";
    return kError;
  }
  // The learner's database and the rest of the data directory are never written over, whatever
  // --csv names (the database itself, a link to it).
  UserFileRules rules;
  rules.keepOut.push_back(DataDirectory().string());
  try {
    WriteUserFile(cl.csv, ResultsTable::Csv(rows), rules);
  } catch (const std::exception& e) {
    err << "askisi export: " << e.what() << "\n";
    return kError;
  }
  out << "wrote " << cl.csv << ": " << rows.size() << " rows\n";
  return 0;
}

int New(const CommandLine& cl, std::ostream& out, std::ostream& err) {
  NewExerciseOptions o;
  if (!cl.content.empty()) o.content = cl.content;
  o.kind = cl.positional[0];
  o.name = cl.positional[1];
  o.pairsFile = cl.pairs;
  o.menu = cl.menu;
  o.title = cl.title;
  o.instruction = cl.instruction;
  NewExerciseResult r = MakeNewExercise(o);
  if (!r.written.empty()) out << "wrote " << r.written << ": " << r.pairs << " pairs\n";
  if (!r.ok) {
    err << "askisi new: " << r.error << "\n";
    return kError;
  }
  if (r.menuChanged) out << "added a button for " << o.name << " to the start menu\n";
  for (const std::string& note : r.notes)
    out << note << "\n";
  for (const std::string& warning : r.warnings)
    err << "askisi new: warning: " << warning << "\n";
  CommandLine check;
  check.command = "check";
  check.positional = {o.content};
  return Check(check, out, err);
}

}  // namespace

int RunAskisi(const std::vector<std::string>& args, const Backends& backends, std::ostream& out,
              std::ostream& err) {
#if ASKISI_HAVE_PACKAGE
  if (!args.empty() && args[0] == "package") return PackageCommand(args, out, err);
#endif
  CommandLine cl;
  std::string error;
  if (!ParseCommandLine(args, cl, error)) {
    err << error << "\n";
    return kError;
  }
  // One row per command: what runs it (the parsing is CommandLine.cpp's Commands()).
  using Handler = std::function<int(const CommandLine&)>;
  const std::pair<const char*, Handler> commands[] = {
      {"help",
       [&](const CommandLine&) {
         out << UsageText();
         return 0;
       }},
      {"run", [&](const CommandLine& c) { return Run(c, out, err); }},
      {"play", [&](const CommandLine& c) { return Play(c, backends, err); }},
      {"shot", [&](const CommandLine& c) { return Shot(c, backends, out, err); }},
      {"check", [&](const CommandLine& c) { return Check(c, out, err); }},
      {"describe", [&](const CommandLine& c) { return Describe(c, out, err); }},
      {"schema", [&](const CommandLine& c) { return Schema(c, out, err); }},
      {"export", [&](const CommandLine& c) { return Export(c, out, err); }},
      {"new", [&](const CommandLine& c) { return New(c, out, err); }},
      {"share", [&](const CommandLine& c) { return ShareExercise(c, out, err); }},
  };
  for (auto& [name, run] : commands)
    if (cl.command == name) return run(cl);
  err << "askisi: the command '" << cl.command << "' has no handler\n";
  return kError;
}

SessionOptions OptionsOf(const CommandLine& cl) {
  SessionOptions o;
  o.content = cl.content;
  o.start = cl.start;
  o.data = cl.data;
  o.seed = cl.seed;
  o.width = cl.width;
  o.height = cl.height;
  o.reducedMotion = cl.reducedMotion;
  o.lrs = cl.lrs;
  o.lrsNetrc = cl.lrsNetrc;
  o.mastery = cl.mastery;
  return o;
}

}  // namespace askisi
