// Runs scenario commands. Input commands queue into engine.input for the next frame; the rest act
// at once between frames. A click is two frames the runner steps itself:
//   frame 1: the primary pointer goes down at the element's centre (the UI presses what is on top)
//   frame 2: it goes up at the same place (the UI releases, and clicks when press and release
//            landed on the same element)
#include "app/runner/ScriptRunner.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner/ScriptParser.h"
#include "app/runner/ScriptValue.h"
#include "engine/core/Log.h"
#include "engine/core/Placement.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scenefile/StateDump.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/TextFile.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextInputField.h"
#include "engine/ui/UiSystem.h"

namespace askisi {
namespace {

// A command that cannot run: a bad path, an unknown component, field or operation, a bad value.
struct CommandError {
  // Run prints this text after the script name and line.
  std::string message;
};

// Does not return, so lookups such as Object and TypeNamed can end with it although they return
// references.
[[noreturn]] void Fail(std::string message) {
  throw CommandError{std::move(message)};
}

// Run sends the kinds listed here to the checks and the others to Execute. A new expectation kind
// also needs its own branch in Run, or it ends up in ExpectFile.
bool IsExpectation(CommandKind k) {
  return k == CommandKind::Expect || k == CommandKind::ExpectPref || k == CommandKind::ExpectNoPref ||
         k == CommandKind::ExpectLog || k == CommandKind::ExpectNoLog || k == CommandKind::ExpectFile ||
         k == CommandKind::ExpectFileLines;
}

// An empty list reads "none", so a message never shows empty brackets.
std::string Join(const std::vector<std::string>& items) {
  std::string s;
  for (auto& i : items)
    s += (s.empty() ? "" : ", ") + i;
  return s.empty() ? "none" : s;
}

// Components whose type is not registered are left out of the list.
std::string ComponentNames(const SceneObject& obj) {
  std::vector<std::string> names;
  for (auto& c : obj.Components())
    if (const TypeDesc* t = TypeRegistry::Get().Of(*c)) names.push_back(t->name);
  return Join(names);
}

// Writing the string as JSON turns line breaks into visible escapes and keeps the value on one
// line of the message.
std::string Quoted(const std::string& s) {
  return DumpJson(Json(s));
}

// The largest file `expect-file` compares: far more than any log or record the game writes.
constexpr size_t kMaxComparedFileBytes = 64 << 20;

}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, std::string scriptName, std::ostream& out, std::ostream& err)
    : engine_(engine), scriptName_(std::move(scriptName)), out_(out), err_(err) {}

// Stops at the first command that does not succeed: kExpectFailed when an expectation is evaluated
// and does not hold, kScriptError when a command cannot run. An expectation about an unknown path
// or field is of the second sort, because it throws before there is anything to compare.
int ScriptRunner::Run(const std::vector<ScriptCommand>& commands) {
  for (const ScriptCommand& c : commands) {
    std::string error;
    try {
      if (!IsExpectation(c.kind)) {
        Execute(c);
        continue;
      }
      Expectation e;
      if (c.kind == CommandKind::Expect)
        e = Expect(c);
      else if (c.kind == CommandKind::ExpectPref)
        e = ExpectPref(c);
      else if (c.kind == CommandKind::ExpectNoPref) {
        e.holds = !PreferenceStore::Current().HasKey(c.target);
        e.expected = "no key " + Quoted(c.target);
        if (!e.holds) {
          // HasKey says only that the key is there; its value for the message has to be searched
          // out among all entries.
          for (auto& entry : PreferenceStore::Current().All())
            if (entry.key == c.target)
              e.actual = entry.kind == PreferenceStore::Entry::Kind::String ? Quoted(entry.s)
                         : entry.kind == PreferenceStore::Entry::Kind::Int  ? FormatInt(entry.i)
                                                                            : FormatFloat(entry.f);
          e.actual = "the key is set to " + e.actual;
        }
      } else if (c.kind == CommandKind::ExpectLog) {
        e.holds = Log::Contains(c.level, c.text);
        e.expected =
            std::string("an entry of level ") + LogLevelName(c.level) + " containing " + Quoted(c.text);
        int n = Log::Count(c.level);
        e.actual = std::to_string(n) + " " + LogLevelName(c.level) + " entr" + (n == 1 ? "y" : "ies");
        // Lists the texts of this level, so a near miss in wording shows up in the report.
        for (auto& entry : Log::Entries())
          if (entry.level == c.level) e.actual += "\n    " + entry.text;
      } else if (c.kind == CommandKind::ExpectNoLog) {
        std::vector<std::string> found;
        // find locates an empty text in each string, so without TEXT any entry of the level
        // counts.
        for (auto& entry : Log::Entries())
          if (entry.level == c.level && entry.text.find(c.text) != std::string::npos)
            found.push_back(entry.text);
        e.holds = found.empty();
        e.expected = std::string("no entry of level ") + LogLevelName(c.level) +
                     (c.text.empty() ? std::string() : " containing " + Quoted(c.text));
        e.actual = std::to_string(found.size()) + " such entr" + (found.size() == 1 ? "y" : "ies");
        for (auto& t : found)
          e.actual += "\n    " + t;
      } else {
        e = ExpectFile(c);
      }
      if (e.holds) {
        // Counts expectations only; commands that act have already gone on to the next one above.
        ++expectationsHeld_;
        continue;
      }
      err_ << scriptName_ << ":" << c.line << ": expect failed: " << c.source << "\n"
           << "  expected: " << e.expected << "\n"
           << "  actual:   " << e.actual << "\n";
      PrintLog();
      return kExpectFailed;
    } catch (const CommandError& e) {
      // CommandError is a plain struct and not a std::exception, so the last handler below would
      // not catch it.
      error = e.message;
    } catch (const ValueError& e) {
      // Comes from conversions that have no handler of their own, such as the values of exists and
      // expect-pref or the argument of SetActive.
      error = e.what();
    } catch (const std::exception& e) {
      error = std::string("failed: ") + e.what();
    }
    // Only the handlers lead here, as each path through the try block continues or returns.
    err_ << scriptName_ << ":" << c.line << ": error: " << error << "\n  in: " << c.source << "\n";
    PrintLog();
    return kScriptError;
  }
  return kPassed;
}

void ScriptRunner::PrintLog() {
  bool any = false;
  for (auto& entry : Log::Entries()) {
    if (entry.level == LogLevel::Information) continue;
    // The heading is written with the first warning or error, so a log of information entries
    // prints nothing.
    if (!any) err_ << "log (errors and warnings):\n";
    any = true;
    err_ << "  " << LogLevelName(entry.level) << ": " << entry.text << "\n";
  }
}

void ScriptRunner::Execute(const ScriptCommand& c) {
  switch (c.kind) {
    case CommandKind::Frame:
      Frames(c.count);
      break;
    case CommandKind::Delta:
      // Applies to every later step, including the two frames of a click, until the next delta
      // command.
      frameDelta = static_cast<float>(c.number);
      break;
    case CommandKind::Seconds:
      Seconds(c.number);
      break;
    case CommandKind::TimeScale:
      engine_.clock.timeScale = static_cast<float>(c.number);
      break;
    case CommandKind::Load: {
      std::string error;
      if (!engine_.LoadSceneNow(c.target, &error)) Fail("cannot load the scene '" + c.target + "': " + error);
      break;
    }
    case CommandKind::Click:
      Click(c);
      break;
    case CommandKind::Pointer:
      Pointer(c);
      break;
    case CommandKind::Press:
      engine_.input.Tap(c.target);
      break;
    case CommandKind::Axis:
      engine_.input.SetAxisValue(c.target, static_cast<float>(c.number));
      break;
    case CommandKind::Select: {
      EventSystem* es = EventSystem::Current();
      if (!es) Fail("there is no event system in the scene");
      // The word null clears the selection. Any other target has to exist, since Object fails on
      // an unknown path.
      es->SetSelected(c.target == "null" ? nullptr : &Object(c.target));
      break;
    }
    case CommandKind::Type:
      Type(c);
      break;
    case CommandKind::Call:
      Call(c);
      break;
    case CommandKind::CallStatic:
      CallStatic(c);
      break;
    case CommandKind::Set:
      Set(c);
      break;
    case CommandKind::Dump:
      Dump(c);
      break;
    // The expectation kinds would land here; Run keeps them out by testing IsExpectation first.
    default:
      Fail("not a command that acts");
  }
}

void ScriptRunner::Frames(int64_t n) {
  for (int64_t i = 0; i < n; ++i)
    engine_.Step(frameDelta);
}

// Steps until the unscaled clock has moved on by s, so the script's time scale is not part of the
// sum. It stops at the first frame that reaches s and may overshoot: if each frame advances the
// clock by 0.3, one second takes four frames and ends near 1.2.
void ScriptRunner::Seconds(double s) {
  // As many frames as `frame` may run at most: a tiny delta cannot make a script run for ages.
  const double step =
      std::min(static_cast<double>(frameDelta), static_cast<double>(engine_.clock.maximumDelta));
  // Refuses a wait that is too long before any frame has run. A step of 0 cannot be divided by and
  // is left to the clock check in the loop.
  if (step > 0 && s / step > static_cast<double>(kMaxFrames))
    Fail("seconds " + FormatFloat(static_cast<float>(s)) + " at a frame delta of " + FormatFloat(frameDelta) +
         " takes more than " + std::to_string(kMaxFrames) + " frames (set a longer delta)");
  const double start = engine_.clock.unscaledTime;
  // The tolerance absorbs rounding in the summed time: when the clock has moved 0.9999999999 of 1
  // second, the wait is over and costs no extra frame.
  for (int64_t frames = 0; engine_.clock.unscaledTime - start < s - 1e-9; ++frames) {
    double before = engine_.clock.unscaledTime;
    // The estimate above assumes that each frame advances the clock by the whole step. This limit
    // holds even if the clock moves more slowly.
    if (frames >= kMaxFrames)
      Fail("seconds: the clock did not reach " + FormatFloat(static_cast<float>(s)) + " seconds in " +
           std::to_string(kMaxFrames) + " frames");
    engine_.Step(frameDelta);
    // A clock that stands still would otherwise keep the loop going up to the frame limit.
    if (!(engine_.clock.unscaledTime > before))
      Fail("the clock does not advance (its largest frame delta is 0)");
  }
}

SceneObject& ScriptRunner::Object(const std::string& path) {
  if (SceneObject* o = engine_.FindByPath(path)) return *o;
  // The path was not found; the roots of both the active and the kept scene are gathered only to
  // show where a path can start.
  std::vector<std::string> roots;
  for (SceneObject* r : engine_.ActiveScene().Roots())
    roots.push_back(r->name);
  for (SceneObject* r : engine_.KeptScene().Roots())
    roots.push_back(r->name);
  Fail("no object at the path '" + path + "' (the roots are: " + Join(roots) + ")");
}

const TypeDesc& ScriptRunner::TypeNamed(const std::string& name) {
  if (const TypeDesc* t = TypeRegistry::Get().Find(name)) return *t;
  // Find gave nothing. Counting the types that share this short name tells an ambiguous name from
  // an unknown one, and gives the full names to choose from.
  std::vector<std::string> same;
  for (auto& t : TypeRegistry::Get().All())
    if (t->shortName == name) same.push_back(t->name);
  if (same.size() > 1) Fail("the component name '" + name + "' is ambiguous: write one of " + Join(same));
  Fail("unknown component type '" + name + "'");
}

// path serves only the error message; the search runs on obj.
Component& ScriptRunner::ComponentOn(SceneObject& obj, const std::string& path, const TypeDesc& type) {
  if (Component* c = TypeRegistry::FindOn(obj, type)) return *c;
  Fail("the object '" + path + "' has no " + type.name + " (its components: " + ComponentNames(obj) + ")");
}

const FieldDesc& ScriptRunner::FieldOf(const TypeDesc& named, const Component& c, const std::string& field) {
  if (const FieldDesc* f = named.FindField(field)) return *f;
  // The component may be of a more specific type than the one the script names, so the fields of
  // its actual type are tried second. The message then lists the fields of that actual type too,
  // if it is registered.
  const TypeDesc* actual = TypeRegistry::Get().Of(c);
  if (actual)
    if (const FieldDesc* f = actual->FindField(field)) return *f;
  std::vector<std::string> names;
  (actual ? actual : &named)->ForEachField([&](const FieldDesc& f) { names.push_back(f.name); });
  Fail(named.name + " has no field '" + field + "' (its fields: " + Join(names) + ")");
}

void ScriptRunner::Click(const ScriptCommand& c) {
  SceneObject& obj = Object(c.target);
  UiRect* rect = obj.GetUiRect();
  if (!rect) Fail("the object '" + c.target + "' has no UI rectangle to click");
  if (!obj.ActiveInHierarchy())
    Fail("the object '" + c.target + "' is not shown (inactive), so it cannot be clicked");
  // Commands since the last frame, such as set, may have changed the layout, and the rectangle
  // must be current before its centre is taken.
  engine_.RunLayout();
  Rect2 r = ScreenRectOf(*rect);
  // A rectangle at x 100 with a width of 40 is pressed at x 120.
  Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
  engine_.input.SetMousePosition(centre);
  engine_.input.SetMouseButton(0, true);
  engine_.Step(frameDelta);
  // Uses the centre computed before the first step, so the release lands where the press did even
  // if the element has moved since. obj and rect are not touched after that step, which may have
  // changed or removed them.
  engine_.input.SetMousePosition(centre);
  engine_.input.SetMouseButton(0, false);
  engine_.Step(frameDelta);
}

void ScriptRunner::Pointer(const ScriptCommand& c) {
  Vec2 p{static_cast<float>(c.number), static_cast<float>(c.number2)};
  Input& in = engine_.input;
  // The mouse moves for all three actions; move leaves the buttons as they are. No frame is
  // stepped here, so the script needs a frame command for the game to see the change.
  if (c.device != PointerDevice::Touch) {
    in.SetMousePosition(p);
    int button = c.device == PointerDevice::Left ? 0 : c.device == PointerDevice::Right ? 1 : 2;
    if (c.pointerAction == PointerAction::Down) in.SetMouseButton(button, true);
    if (c.pointerAction == PointerAction::Up) in.SetMouseButton(button, false);
    return;
  }
  int finger = static_cast<int>(c.count);
  bool down = false;
  // A touch that has ended or been cancelled may still be in the list, but its finger no longer
  // counts as down.
  for (const Touch& t : in.Touches())
    if (t.fingerId == finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) down = true;
  if (c.pointerAction != PointerAction::Down && !down)
    Fail("the touch " + std::to_string(finger) + " is not down (use 'pointer down X Y touch " +
         std::to_string(finger) + "' first)");
  // Down and move share this call. Up makes it as well, so the finger is lifted at X Y and not at
  // its previous position.
  in.SetTouchDown(finger, p);
  if (c.pointerAction == PointerAction::Up) in.SetTouchUp(finger);
}

void ScriptRunner::Type(const ScriptCommand& c) {
  SceneObject& obj = Object(c.target);
  auto* field = obj.GetComponent<TextInputField>();
  if (!field)
    Fail("the object '" + c.target + "' has no TextInputField (its components: " + ComponentNames(obj) + ")");
  if (!obj.ActiveInHierarchy())
    Fail("the object '" + c.target + "' is not shown (inactive), so nothing can be typed into it");
  field->ActivateInputField();
  field->AppendText(c.text);  // character by character, as typing does, in one pass
}

// Errors in the script itself, such as an unknown operation or a wrong argument, go through Fail
// and end the run. A failure inside the operation is treated as the game's own and only logged.
void ScriptRunner::Call(const ScriptCommand& c) {
  SceneObject& obj = Object(c.target);
  // The scene object itself answers SetActive, as it does in event lists.
  if (c.component == "SceneObject") {
    if (c.member != "SetActive") Fail("SceneObject answers only SetActive (true or false)");
    // A value that is no bool throws a ValueError, which Run reports.
    obj.SetActive(ScriptValueToJson(c.text, FieldKind::Bool).get<bool>());
    return;
  }
  const TypeDesc& named = TypeNamed(c.component);
  Component& comp = ComponentOn(obj, c.target, named);
  const OperationDesc* op = named.FindOperation(c.member);
  const TypeDesc* actual = TypeRegistry::Get().Of(comp);
  // As in FieldOf, the named type comes first and the component's actual type second, so an
  // operation of a derived type can be called through the name of its base.
  if (!op && actual) op = actual->FindOperation(c.member);
  if (!op) {
    std::vector<std::string> names;
    // Walks up the base types, so the message includes inherited operations.
    for (const TypeDesc* t = actual ? actual : &named; t; t = t->base)
      for (auto& o : t->operations)
        names.push_back(o.name);
    Fail(named.name + " has no operation '" + c.member + "' (its operations: " + Join(names) + ")");
  }
  Json arg;
  // An operation takes one argument or none. Without one, arg stays a null Json and is still
  // handed to invoke.
  if (op->arg) {
    if (!c.hasArgument) Fail(named.name + "." + op->name + " takes one argument (" + op->argTypeName + ")");
    // Converted apart from the call, so a bad value is reported with the operation's name before
    // anything has run.
    try {
      arg = ScriptValueToJson(c.text, *op->arg);
    } catch (const ValueError& e) {
      Fail("bad argument for " + named.name + "." + op->name + ": " + e.what());
    }
  } else if (c.hasArgument) {
    Fail(named.name + "." + op->name + " takes no argument");
  }
  // A ValueError means the operation refused the argument and stops the script. Other exceptions
  // become log entries, which a later expect-log or expect-no-log can look for.
  try {
    op->invoke(comp, arg, DefaultValueContext());
  } catch (const ValueError& e) {
    Fail("bad argument for " + named.name + "." + op->name + ": " + e.what());
  } catch (const std::exception& e) {
    // As in the frame loop: an operation's own failure is logged and the game goes on.
    Log::Error("Failure in " + named.name + "." + op->name + " on " + obj.Path() + ": " + e.what());
  }
}

void ScriptRunner::CallStatic(const ScriptCommand& c) {
  const TypeDesc& type = TypeNamed(c.component);
  const StaticOperationDesc* op = type.FindStatic(c.member);
  if (!op) {
    std::vector<std::string> names;
    for (const TypeDesc* t = &type; t; t = t->base)
      for (auto& s : t->statics)
        names.push_back(s.name);
    Fail(type.name + " has no shared operation '" + c.member + "' (its shared operations: " + Join(names) +
         ")");
  }
  // The count must match exactly; there are no default arguments. It is checked before the loop
  // below, which indexes params by the position of each argument.
  if (c.args.size() != op->params.size())
    Fail(type.name + "." + op->name + " takes " + std::to_string(op->params.size()) + " argument(s) (" +
         Join(op->paramTypeNames) + "), got " + std::to_string(c.args.size()));
  std::vector<Json> args;
  for (size_t i = 0; i < c.args.size(); ++i) {
    try {
      args.push_back(ScriptValueToJson(c.args[i], op->params[i]));
    } catch (const ValueError& e) {
      // Positions in messages start at 1, so the first argument is 1 and not 0.
      Fail("argument " + std::to_string(i + 1) + " of " + type.name + "." + op->name + ": " + e.what());
    }
  }
  Json result;
  try {
    result = op->invoke(args, DefaultValueContext());
  } catch (const ValueError& e) {
    Fail("bad argument for " + type.name + "." + op->name + ": " + e.what());
  } catch (const std::exception& e) {
    Log::Error("Failure in " + type.name + "." + op->name + ": " + e.what());
  }
  // The result stays null when the operation failed and was logged, and nothing is printed then.
  // Otherwise it goes to out_, apart from the error messages in err_.
  if (!result.is_null()) out_ << DumpJson(result) << "\n";
}

void ScriptRunner::Set(const ScriptCommand& c) {
  SceneObject& obj = Object(c.target);
  const TypeDesc& named = TypeNamed(c.component);
  Component& comp = ComponentOn(obj, c.target, named);
  const FieldDesc& f = FieldOf(named, comp, c.member);
  // Covers both the conversion and the setter, so a ValueError from either is reported with the
  // field's name and type.
  try {
    f.set(comp, ScriptValueToJson(c.text, f.kind), DefaultValueContext());
  } catch (const ValueError& e) {
    Fail("bad value for " + named.name + "." + f.name + " (" + f.typeName + "): " + e.what());
  }
}

// Brings the expected value into the form the field's getter returns, so that the two can be
// compared.
Json ScriptRunner::Normalize(const Json& expected, FieldKind kind, const FieldDesc* field,
                             const Component* c) {
  // The path is resolved and replaced by the object's own Path(), so another way of writing it
  // still matches. An unknown path ends the run through Object. A value that is not a string, such
  // as null, passes unchanged.
  if ((kind == FieldKind::ObjectRef || kind == FieldKind::ComponentRef) && expected.is_string())
    return Object(expected.get<std::string>()).Path();
  if (kind == FieldKind::Enum && field && c) {
    // The field's own conversion decides what a member name or number means: set it on a fresh
    // copy of the component and read it back.
    const TypeDesc* t = TypeRegistry::Get().Of(*c);
    if (t && t->create) {
      // A scratch component takes the value, so the one in the scene is not altered by a check. It
      // is freed on return.
      std::unique_ptr<Component> scratch = t->create();
      field->set(*scratch, expected, DefaultValueContext());
      return field->get(*scratch, DefaultValueContext());
    }
  }
  return expected;
}

ScriptRunner::Expectation ScriptRunner::Expect(const ScriptCommand& c) {
  Expectation e;
  const std::string& p = c.member;
  // Must come before the call to Object, which fails on a missing path: exists is the one property
  // that can be asked of an object that is not there, as in exists == false.
  if (p == "exists") {
    Json expected = ScriptValueToJson(c.text, FieldKind::Bool);
    Json actual = engine_.FindByPath(c.target) != nullptr;
    e.holds = CompareValues(actual, c.op, expected, FieldKind::Bool);
    e.expected = std::string(CompareOpText(c.op)) + " " + DumpJson(expected);
    e.actual = DumpJson(actual);
    return e;
  }
  SceneObject& obj = Object(c.target);
  // The built-in names contain no dot, so a dot marks a component's field.
  if (p.find('.') != std::string::npos) return ExpectField(c, obj);
  FieldKind kind;
  Json actual;
  if (p == "active")
    kind = FieldKind::Bool, actual = obj.ActiveSelf();
  else if (p == "activeInHierarchy")
    kind = FieldKind::Bool, actual = obj.ActiveInHierarchy();
  else if (p == "name")
    kind = FieldKind::String, actual = obj.name;
  else if (p == "tag")
    kind = FieldKind::String, actual = obj.tag;
  else if (p == "siblingIndex")
    kind = FieldKind::Int, actual = obj.SiblingIndex();
  else if (p == "childCount")
    kind = FieldKind::Int, actual = obj.Children().size();
  else {
    // Only position and scale are left here, since the parser refuses other names without a dot.
    // Position is in world space, scale is the local one.
    Vec3 v = p == "position" ? obj.GetPlacement().WorldPosition() : obj.GetPlacement().localScale;
    kind = FieldKind::Vec3, actual = Json::array({v.x, v.y, v.z});
  }
  Json expected;
  try {
    // The property's kind decides how the text is read, so the value for childCount is converted
    // as an integer and that for name as a string.
    expected = ScriptValueToJson(c.text, kind);
  } catch (const ValueError& err) {
    Fail("bad value for " + p + ": " + err.what());
  }
  e.holds = CompareValues(actual, c.op, expected, kind);
  e.expected = std::string(CompareOpText(c.op)) + " " + ScriptValueText(expected, kind);
  e.actual = ScriptValueText(actual, kind);
  return e;
}

ScriptRunner::Expectation ScriptRunner::ExpectField(const ScriptCommand& c, SceneObject& obj) {
  // The parser has made sure of a dot with text on both sides. A.B.text splits into the component
  // A.B and the field text.
  size_t dot = c.member.rfind('.');
  const TypeDesc& named = TypeNamed(c.member.substr(0, dot));
  Component& comp = ComponentOn(obj, c.target, named);
  const FieldDesc& f = FieldOf(named, comp, c.member.substr(dot + 1));
  Json actual = f.get(comp, DefaultValueContext());
  // contains on a list asks for a single item, so the text is converted by the item's kind. For a
  // list of integers, contains 3 reads one integer, while == reads a whole list.
  bool element = c.op == CompareOp::Contains && f.kind == FieldKind::List && f.elementKind;
  FieldKind kind = element ? *f.elementKind : f.kind;
  Json expected;
  try {
    // An item goes without its field: Normalize would set it on a scratch component, and that
    // setter takes the whole list.
    expected = Normalize(ScriptValueToJson(c.text, kind), kind, element ? nullptr : &f, &comp);
  } catch (const ValueError& err) {
    Fail("bad value for " + named.name + "." + f.name + " (" + (element ? "an item of " : "") + f.typeName +
         "): " + err.what());
  }
  Expectation e;
  // Gets the kind of the field and not of the item, because actual is still the whole list; the
  // element kind is passed beside it.
  e.holds = CompareValues(actual, c.op, expected, f.kind, f.elementKind.value_or(FieldKind::String));
  e.expected = std::string(CompareOpText(c.op)) + " " + ScriptValueText(expected, kind);
  e.actual = ScriptValueText(actual, f.kind);
  return e;
}

ScriptRunner::Expectation ScriptRunner::ExpectPref(const ScriptCommand& c) {
  Expectation e;
  // Used when the key is missing: no stored kind then says how to convert the text, so it is shown
  // as written.
  e.expected = std::string(CompareOpText(c.op)) + " " + c.text;
  for (const auto& entry : PreferenceStore::Current().All()) {
    if (entry.key != c.target) continue;
    using Kind = PreferenceStore::Entry::Kind;
    Json actual, expected;
    FieldKind kind;
    if (entry.kind == Kind::String) {
      kind = FieldKind::String, actual = entry.s, expected = ScriptValueToJson(c.text, kind);
    } else {
      // An integer preference compares exactly with a whole number, and numerically otherwise.
      kind = FieldKind::Float;
      if (entry.kind == Kind::Int) {
        actual = entry.i;
        // A stored 3 is compared as an integer with 3. A text such as 3.5 is not a whole number,
        // so the handler reads it as a float.
        try {
          expected = ScriptValueToJson(c.text, FieldKind::Int);
          // Assigned after the conversion, so a throw leaves kind at Float for the handler.
          kind = FieldKind::Int;
        } catch (const ValueError&) {
          expected = ScriptValueToJson(c.text, FieldKind::Float);
        }
      } else {
        actual = entry.f;
        expected = ScriptValueToJson(c.text, FieldKind::Float);
      }
    }
    e.holds = CompareValues(actual, c.op, expected, kind);
    e.expected = std::string(CompareOpText(c.op)) + " " + ScriptValueText(expected, kind);
    e.actual = ScriptValueText(actual, kind);
    return e;
  }
  // A missing key fails with every operator, != included.
  e.holds = false;
  e.actual = "no such key";
  return e;
}

// Relative names are placed under the data directory; an absolute path is taken as it is.
std::string ScriptRunner::DataFile(const std::string& name) const {
  std::filesystem::path p(name);
  return (p.is_absolute() ? p : DataDirectory() / p).string();
}

// A missing or unreadable file is a failed expectation and not a script error. The early returns
// leave holds as Expectation initialises it, so they depend on a default of false.
ScriptRunner::Expectation ScriptRunner::ExpectFile(const ScriptCommand& c) {
  Expectation e;
  std::string path = DataFile(c.target);
  if (c.kind == CommandKind::ExpectFileLines) {
    e.expected =
        std::string(CompareOpText(c.op)) + " " + FormatInt(static_cast<int32_t>(c.number)) + " lines";
    if (!FileExists(path)) {
      e.actual = "no file " + Quoted(path);
      return e;
    }
    size_t n = ReadAllLines(path).size();
    e.holds = CompareValues(Json(n), c.op, Json(static_cast<int64_t>(c.number)), FieldKind::Int);
    e.actual = std::to_string(n) + " lines";
    return e;
  }
  e.expected = std::string(CompareOpText(c.op)) + " " + Quoted(c.text);
  std::error_code ec;
  // The overload with an error code does not throw; a path that cannot be examined is reported as
  // no file.
  if (!std::filesystem::exists(path, ec)) {
    e.actual = "no file " + Quoted(path);
    return e;
  }
  std::string content;
  try {
    // The limit is 64 << 20, or 67,108,864 bytes. A TextFileError is turned into the reported
    // actual value.
    content = ReadAllText(path, kMaxComparedFileBytes);
  } catch (const TextFileError& err) {
    e.actual = "the file " + Quoted(path) + " cannot be read: " + err.reason();
    return e;
  }
  // The parser lets only == and contains through, so anything but Equal is a search. == compares
  // the whole content: "a" followed by a line break does not equal "a".
  e.holds = c.op == CompareOp::Equal ? content == c.text : content.find(c.text) != std::string::npos;
  e.actual = Quoted(content);
  return e;
}

void ScriptRunner::Dump(const ScriptCommand& c) {
  std::string text = DumpJson(DumpState(engine_), 2) + "\n";
  if (c.target.empty()) {
    out_ << text;
    return;
  }
  std::string path = DataFile(c.target);
  std::error_code ec;
  // ec is deliberately not read: if the folder could not be made, the write below is left to
  // report the problem.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  try {
    CreateText(path, text);
  } catch (const std::exception& e) {
    Fail(std::string("dump: ") + e.what());
  }
}

}  // namespace askisi
