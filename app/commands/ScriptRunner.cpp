// Runs scenario commands: each through its row's run (ScriptCommands.cpp), stopping at the first
// expectation that does not hold or command that cannot run.
#include "app/commands/ScriptRunner.h"

#include <algorithm>
#include <filesystem>

#include "app/commands/ScriptCommands.h"
#include "app/commands/ScriptParser.h"
#include "engine/core/Join.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/storage/DataDirectory.h"

namespace askisi {
namespace {

// Run catches this and reports it with the script's name and line, ending with kScriptError.
[[noreturn]] void Fail(std::string message) {
  throw CommandError{std::move(message)};
}

}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, std::string scriptName, std::ostream& out, std::ostream& err)
    : engine_(engine), scriptName_(std::move(scriptName)), out_(out), err_(err) {}

int ScriptRunner::Run(const std::vector<ScriptCommand>& commands) {
  for (const ScriptCommand& c : commands) {
    // Declared outside the try so that every catch below can fill it and share the one report
    // after them. CommandError has its own catch because it does not derive from std::exception.
    std::string error;
    try {
      // A default-made ScriptCommand carries no row; calling through it would dereference null.
      if (!c.def) Fail("not a parsed command");
      Outcome outcome = c.def->run(*this, c);
      // A command that only acts has nothing to hold, so it does not add to the count of
      // expectations held. That count is not reset here and goes on growing over several calls of
      // Run.
      if (!outcome) continue;
      if (outcome->holds) {
        ++expectationsHeld_;
        continue;
      }
      err_ << scriptName_ << ":" << c.line << ": expect failed: " << c.source << "\n"
           << "  expected: " << outcome->expected << "\n"
           << "  actual:   " << outcome->actual << "\n";
      PrintLog();
      return kExpectFailed;
    } catch (const CommandError& e) {
      error = e.message;
    } catch (const ValueError& e) {
      error = e.what();
    } catch (const std::exception& e) {
      error = std::string("failed: ") + e.what();
    }
    err_ << scriptName_ << ":" << c.line << ": error: " << error << "\n  in: " << c.source << "\n";
    PrintLog();
    return kScriptError;
  }
  return kPassed;
}

// Goes through all of the log's entries, not just those of the failing command, and writes the
// heading only once there is something to put under it.
void ScriptRunner::PrintLog() {
  bool any = false;
  for (auto& entry : Log::Entries()) {
    if (entry.level == LogLevel::Information) continue;
    if (!any) err_ << "log (errors and warnings):\n";
    any = true;
    err_ << "  " << LogLevelName(entry.level) << ": " << entry.text << "\n";
  }
}

// Has no cap of its own, unlike Seconds; a count of zero or less steps nothing.
void ScriptRunner::Frames(int64_t n) {
  for (int64_t i = 0; i < n; ++i)
    engine_.Step(frameDelta);
}

void ScriptRunner::Seconds(double s) {
  // As many frames as `frame` may run at most: a tiny delta cannot make a script run for ages.
  const double step =
      std::min(static_cast<double>(frameDelta), static_cast<double>(engine_.clock.maximumDelta));
  // For example, 100000 seconds in steps of 1/60 are about 6 million frames and pass, while steps
  // of 0.001 would take 100 million and fail before the first one. A step of 0 skips this division
  // and is caught in the loop.
  if (step > 0 && s / step > static_cast<double>(kMaxFrames))
    Fail("seconds " + FormatFloat(static_cast<float>(s)) + " at a frame delta of " + FormatFloat(frameDelta) +
         " takes more than " + std::to_string(kMaxFrames) + " frames (set a longer delta)");
  const double start = engine_.clock.unscaledTime;
  // Measures the clock itself instead of counting frames, so it ends on the first frame that
  // reaches s: if each frame adds 0.4, one second takes three. The 1e-9 keeps a rounding error
  // from costing an extra frame.
  for (int64_t frames = 0; engine_.clock.unscaledTime - start < s - 1e-9; ++frames) {
    double before = engine_.clock.unscaledTime;
    if (frames >= kMaxFrames)
      Fail("seconds: the clock did not reach " + FormatFloat(static_cast<float>(s)) + " seconds in " +
           std::to_string(kMaxFrames) + " frames");
    engine_.Step(frameDelta);
    // Without this check a clock that stands still would go on stepping until the frame cap.
    // Written as a negation so that a NaN time fails as well.
    if (!(engine_.clock.unscaledTime > before))
      Fail("the clock does not advance (its largest frame delta is 0)");
  }
}

SceneObject& ScriptRunner::Object(const std::string& path) {
  if (SceneObject* o = engine_.FindByPath(path)) return *o;
  std::vector<std::string> roots;
  for (SceneObject* r : engine_.ActiveScene().Roots())
    roots.push_back(r->name);
  for (SceneObject* r : engine_.KeptScene().Roots())
    roots.push_back(r->name);
  // The list joins the roots of the active and the kept scene.
  Fail("no object at the path '" + path + "' (the roots are: " + JoinOrNone(roots) + ")");
}

const TypeDesc& ScriptRunner::TypeNamed(const std::string& name) {
  const TypeLookup lookup = TypeRegistry::Get().Lookup(name);
  if (!lookup) Fail(lookup.Problem());
  return *lookup.type;
}

// The path serves only the message; the search is on obj.
Component& ScriptRunner::ComponentOn(SceneObject& obj, const std::string& path, const TypeDesc& type) {
  if (Component* c = TypeRegistry::FindOn(obj, type)) return *c;
  Fail("the object '" + path + "' has no " + type.name + " (its components: " + ComponentNames(obj) + ")");
}

std::string ScriptRunner::ComponentNames(const SceneObject& obj) const {
  std::vector<std::string> names;
  // A component whose type is not registered has no name to show and is left out.
  for (auto& comp : obj.Components())
    if (const TypeDesc* t = TypeRegistry::Get().Of(*comp)) names.push_back(t->name);
  return JoinOrNone(names);
}

// Looks in the type the script named first, then in the component's actual type, so a field that
// only the actual type has is found too. The error lists the actual type's fields when that type
// is registered.
const FieldDesc& ScriptRunner::FieldOf(const TypeDesc& named, const Component& c, const std::string& field) {
  if (const FieldDesc* f = named.FindField(field)) return *f;
  const TypeDesc* actual = TypeRegistry::Get().Of(c);
  if (actual)
    if (const FieldDesc* f = actual->FindField(field)) return *f;
  std::vector<std::string> names;
  (actual ? actual : &named)->ForEachField([&](const FieldDesc& f) { names.push_back(f.name); });
  Fail(named.name + " has no field '" + field + "' (its fields: " + JoinOrNone(names) + ")");
}

Json ScriptRunner::Normalize(const Json& expected, FieldKind kind, const FieldDesc* field,
                             const Component* c) {
  // Resolving the path here makes a path that leads nowhere a script error instead of a failed
  // expectation. A null expected value is not a string and passes through unchanged.
  if ((kind == FieldKind::ObjectRef || kind == FieldKind::ComponentRef) && expected.is_string())
    return Object(expected.get<std::string>()).Path();
  if (kind == FieldKind::Enum && field && c) {
    // The field's own conversion decides what a member name or number means: set it on a fresh
    // copy of the component and read it back.
    const TypeDesc* t = TypeRegistry::Get().Of(*c);
    // A type without a create function cannot give a scratch copy, so the expected value is then
    // compared as written.
    if (t && t->create) {
      std::unique_ptr<Component> scratch = t->create();
      // Setting the live component c instead would change the very value that is about to be
      // checked.
      field->set(*scratch, expected, DefaultValueContext());
      return field->get(*scratch, DefaultValueContext());
    }
  }
  return expected;
}

std::string ScriptRunner::DataFile(const std::string& name) const {
  namespace fs = std::filesystem;
  const fs::path path = DataDirectory() / fs::path(name);
  // The name stays inside by its words (the parser saw to that); a link inside the data
  // directory must not lead out of it either.
  std::error_code ec;
  // The weak form also resolves paths whose last parts do not exist yet, so a file still to be
  // written can be checked.
  const fs::path root = fs::weakly_canonical(DataDirectory(), ec);
  const fs::path resolved = fs::weakly_canonical(path, ec);
  if (ec) Fail("the file '" + name + "' cannot be resolved: " + ec.message());
  // Compares part by part, not by characters: with the root /data, a file resolved to /data2/x
  // differs at its first directory name and is refused, though its text begins the same.
  auto [end, _] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
  if (end != root.end())
    Fail("the file '" + name + "' lies outside the data directory (a link leads to " + resolved.string() +
         ")");
  // Gives back the path as joined, not the resolved one, so links stay in it.
  return path.string();
}

}  // namespace askisi
