// The scenario commands, each written once: how its words are read (Parse...) and what it does
// (Run...), joined with its name and form in the table at the end of the file. Input commands
// queue into engine.input for the next frame; the rest act at once between frames. A click is
// two frames the runner steps itself:
//   frame 1: the primary pointer goes down at the element's centre (the UI presses what is on top)
//   frame 2: it goes up at the same place (the UI releases, and clicks when press and release
//            landed on the same element)
#include "app/commands/ScriptCommands.h"

#include <climits>
#include <filesystem>

#include "app/commands/ScriptParser.h"
#include "app/commands/ScriptRunner.h"
#include "app/commands/ScriptValue.h"
#include "engine/core/Join.h"
#include "engine/core/Log.h"
#include "engine/core/Placement.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scenefile/StateDump.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/TextFile.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextInputField.h"
#include "engine/ui/UiSystem.h"

namespace askisi {
namespace {

// The largest file `expect-file` compares: far more than any log or record the game writes.
constexpr size_t kMaxComparedFileBytes = 64 << 20;

// Ends a command that cannot be carried out, such as a click on an object without a rectangle. An
// expectation that was evaluated and did not hold is returned as an Expectation instead. Because
// this never returns, callers use a pointer straight after the check that calls it.
[[noreturn]] void Fail(std::string message) {
  throw CommandError{std::move(message)};
}

std::string Quoted(const std::string& s) {
  return DumpJson(Json(s));
}

LogLevel Level(ArgReader& w) {
  std::string level = w.Next("a level");
  if (level == "information") return LogLevel::Information;
  if (level == "warning") return LogLevel::Warning;
  if (level == "error") return LogLevel::Error;
  w.Fail(w.Command() + ": expected the level information, warning or error, got '" + level + "'");
}

std::string OpAnd(CompareOp op, const std::string& text) {
  return std::string(CompareOpText(op)) + " " + text;
}

// ---- Time ---------------------------------------------------------------------------------------

void ParseFrame(ArgReader& w, ScriptCommand& c) {
  // A bare "frame" means one frame, while "frame 0" is within the accepted range.
  c.frames = w.AtEnd() ? 1 : w.Whole(w.Next("N"), "a number of frames", 0, kMaxFrames);
  w.End();
}

Outcome RunFrame(ScriptRunner& r, const ScriptCommand& c) {
  r.Frames(c.frames);
  return {};
}

void ParseDelta(ArgReader& w, ScriptCommand& c) {
  c.seconds = w.Number(w.Next("SECONDS"), "a number of seconds");
  // Tested as a float because RunDelta stores a float: 1e-50 is above 0 as a double but becomes 0
  // when narrowed. The negated form also refuses a value that is not a number.
  if (!(static_cast<float>(c.seconds) > 0)) w.Fail("delta: a frame must last longer than 0 seconds");
  if (c.seconds > kMaxSeconds)
    w.Fail("delta: expected at most " + std::to_string(static_cast<int64_t>(kMaxSeconds)) + " seconds");
  w.End();
}

Outcome RunDelta(ScriptRunner& r, const ScriptCommand& c) {
  // The new length stays in force until another delta command, and it is also the length of the
  // two frames a click steps.
  r.frameDelta = static_cast<float>(c.seconds);
  return {};
}

void ParseSeconds(ArgReader& w, ScriptCommand& c) {
  c.seconds = w.Number(w.Next("S"), "a number of seconds");
  // Unlike delta, 0 is allowed here, because this is a span to run and not the length of a frame.
  if (c.seconds < 0 || c.seconds > kMaxSeconds)
    w.Fail("seconds: expected from 0 to " + std::to_string(static_cast<int64_t>(kMaxSeconds)) + " seconds");
  w.End();
}

Outcome RunSeconds(ScriptRunner& r, const ScriptCommand& c) {
  r.Seconds(c.seconds);
  return {};
}

void ParseTimeScale(ArgReader& w, ScriptCommand& c) {
  c.scale = w.Number(w.Next("X"), "a time scale");
  if (c.scale < 0) w.Fail("timescale: the time scale cannot be negative");
  if (c.scale > kMaxTimeScale)
    w.Fail("timescale: expected a time scale of at most " + std::to_string(static_cast<int>(kMaxTimeScale)));
  w.End();
}

Outcome RunTimeScale(ScriptRunner& r, const ScriptCommand& c) {
  // Changes the engine's clock itself, so the scale holds for later commands too, and not just for
  // the next frame.
  r.GetEngine().clock.timeScale = static_cast<float>(c.scale);
  return {};
}

void ParseLoad(ArgReader& w, ScriptCommand& c) {
  c.scene = w.Name("a scene name");
}

Outcome RunLoad(ScriptRunner& r, const ScriptCommand& c) {
  std::string error;
  if (!r.GetEngine().LoadSceneNow(c.scene, &error)) Fail("cannot load the scene '" + c.scene + "': " + error);
  return {};
}

// ---- Input --------------------------------------------------------------------------------------

void ParsePath(ArgReader& w, ScriptCommand& c) {
  c.path = w.Name("a path");
}

Outcome RunClick(ScriptRunner& r, const ScriptCommand& c) {
  SceneObject& obj = r.Object(c.path);
  UiRect* rect = obj.GetUiRect();
  if (!rect) Fail("the object '" + c.path + "' has no UI rectangle to click");
  if (!obj.ActiveInHierarchy())
    Fail("the object '" + c.path + "' is not shown (inactive), so it cannot be clicked");
  Engine& engine = r.GetEngine();
  // The rectangle is only as fresh as the last layout. Earlier commands may have moved or
  // activated objects since the last frame, so layout runs before the position is read.
  engine.RunLayout();
  Rect2 screen = ScreenRectOf(*rect);
  // A rectangle at x 100 with width 50 gives a centre x of 125. The press goes to this point and
  // not to obj directly, so another element lying on top would receive it.
  Vec2 centre{screen.x + screen.width / 2, screen.y + screen.height / 2};
  engine.input.SetMousePosition(centre);
  engine.input.SetMouseButton(0, true);
  engine.Step(r.frameDelta);
  // The position is set again so that the release lands where the press did, whatever happened in
  // between. Nothing after the first Step reads obj or rect, which the press may have moved or
  // destroyed.
  engine.input.SetMousePosition(centre);
  engine.input.SetMouseButton(0, false);
  engine.Step(r.frameDelta);
  return {};
}

void ParsePointer(ArgReader& w, ScriptCommand& c) {
  std::string action = w.Next("down, move or up");
  if (action == "down")
    c.action = PointerAction::Down;
  else if (action == "move")
    c.action = PointerAction::Move;
  else if (action == "up")
    c.action = PointerAction::Up;
  else
    w.Fail("pointer: expected down, move or up, got '" + action + "'");
  c.x = w.Number(w.Next("X"), "a screen x in pixels");
  c.y = w.Number(w.Next("Y"), "a screen y in pixels");
  if (!w.AtEnd()) {
    std::string device = w.Next("a device");
    if (device == "left")
      c.device = PointerDevice::Left;
    else if (device == "right")
      c.device = PointerDevice::Right;
    else if (device == "middle")
      c.device = PointerDevice::Middle;
    else if (device == "touch") {
      c.device = PointerDevice::Touch;
      // The word touch must be followed by an ID, while the mouse devices take no further word.
      // With no device at all, the command keeps the default left button.
      c.finger = static_cast<int>(w.Whole(w.Next("a finger ID"), "a finger ID", 0, 1'000'000));
    } else {
      w.Fail("pointer: expected left, right, middle or touch ID, got '" + device + "'");
    }
  }
  w.End();
}

Outcome RunPointer(ScriptRunner& r, const ScriptCommand& c) {
  Vec2 p{static_cast<float>(c.x), static_cast<float>(c.y)};
  Input& in = r.GetEngine().input;
  if (c.device != PointerDevice::Touch) {
    // The position is set for every action, so a press or release happens at the given point. A
    // move changes the position alone and leaves the buttons as they are, which makes a drag out
    // of down, move and up.
    in.SetMousePosition(p);
    int button = c.device == PointerDevice::Left ? 0 : c.device == PointerDevice::Right ? 1 : 2;
    if (c.action == PointerAction::Down) in.SetMouseButton(button, true);
    if (c.action == PointerAction::Up) in.SetMouseButton(button, false);
    return {};
  }
  // A finger counts as down while it has an entry that is neither ended nor cancelled; an entry
  // left over from a finished touch does not count.
  bool down = false;
  for (const Touch& t : in.Touches())
    if (t.fingerId == c.finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
      down = true;
  if (c.action != PointerAction::Down && !down)
    Fail("the touch " + std::to_string(c.finger) + " is not down (use 'pointer down X Y touch " +
         std::to_string(c.finger) + "' first)");
  // One call serves all three actions: it starts a touch for down and passes on the new position
  // for move. For up it runs first, so that the touch is lifted at the point given in the command.
  in.SetTouchDown(c.finger, p);
  if (c.action == PointerAction::Up) in.SetTouchUp(c.finger);
  return {};
}

void ParsePress(ArgReader& w, ScriptCommand& c) {
  c.input = w.Next("a button or key name");
  w.End();
}

Outcome RunPress(ScriptRunner& r, const ScriptCommand& c) {
  r.GetEngine().input.Tap(c.input);
  return {};
}

void ParseAxis(ArgReader& w, ScriptCommand& c) {
  c.input = w.Next("an axis name");
  c.amount = w.Number(w.Next("VALUE"), "a number");
  w.End();
}

Outcome RunAxis(ScriptRunner& r, const ScriptCommand& c) {
  r.GetEngine().input.SetAxisValue(c.input, static_cast<float>(c.amount));
  return {};
}

Outcome RunSelect(ScriptRunner& r, const ScriptCommand& c) {
  EventSystem* es = EventSystem::Current();
  if (!es) Fail("there is no event system in the scene");
  // The word null clears the selection and is tested before any lookup, so it is never taken as an
  // object's path.
  es->SetSelected(c.path == "null" ? nullptr : &r.Object(c.path));
  return {};
}

void ParseType(ArgReader& w, ScriptCommand& c) {
  c.path = w.Next("a path");
  c.text = w.Text();
}

Outcome RunType(ScriptRunner& r, const ScriptCommand& c) {
  SceneObject& obj = r.Object(c.path);
  auto* field = obj.GetComponent<TextInputField>();
  if (!field)
    Fail("the object '" + c.path + "' has no TextInputField (its components: " + r.ComponentNames(obj) + ")");
  if (!obj.ActiveInHierarchy())
    Fail("the object '" + c.path + "' is not shown (inactive), so nothing can be typed into it");
  // The field is activated before the text is appended, as a player would enter a field before
  // typing in it.
  field->ActivateInputField();
  field->AppendText(c.text);  // character by character, as typing does, in one pass
  return {};
}

// ---- Calling and setting ------------------------------------------------------------------------

void ParseCall(ArgReader& w, ScriptCommand& c) {
  c.path = w.Next("a path (or - for a shared operation)");
  c.component = w.Next("a component");
  c.operation = w.Next("an operation");
  // After "-" the words are kept apart, one for each parameter: "call - Store Add 2 3" gives the
  // arguments 2 and 3. With a path, the rest of the line is a single value, so a text argument may
  // contain spaces. An empty rest means that no argument was given.
  if (c.path == "-") {
    while (!w.AtEnd())
      c.args.push_back(w.Next("an argument"));
  } else {
    c.value = std::string(w.Rest());
  }
}

// `call - COMPONENT OPERATION ARGS...`: a shared operation; a result that is not null is printed.
void CallShared(ScriptRunner& r, const ScriptCommand& c) {
  const TypeDesc& type = r.TypeNamed(c.component);
  const StaticOperationDesc* op = type.FindStatic(c.operation);
  if (!op) {
    std::vector<std::string> names;
    // The bases are walked so that the message also names the shared operations a type inherits.
    for (const TypeDesc* t = &type; t; t = t->base)
      for (auto& s : t->statics)
        names.push_back(s.name);
    Fail(type.name + " has no shared operation '" + c.operation +
         "' (its shared operations: " + JoinOrNone(names) + ")");
  }
  // The counts must agree before the loop below, which uses the same index for the arguments and
  // for op->params.
  if (c.args.size() != op->params.size())
    Fail(type.name + "." + op->name + " takes " + std::to_string(op->params.size()) + " argument(s) (" +
         JoinOrNone(op->paramTypeNames) + "), got " + std::to_string(c.args.size()));
  std::vector<Json> args;
  for (size_t i = 0; i < c.args.size(); ++i) {
    try {
      args.push_back(ScriptValueToJson(c.args[i], op->params[i]));
    } catch (const ValueError& e) {
      // The index counts from 0 and the message from 1, so a bad first word is reported as
      // argument 1.
      Fail("argument " + std::to_string(i + 1) + " of " + type.name + "." + op->name + ": " + e.what());
    }
  }
  Json result;
  // Two kinds of failure are kept apart. A ValueError means the script passed something unusable,
  // and the command fails. Any other exception is the operation's own: it is logged, the script
  // goes on, and result stays null, so nothing is printed. The ValueError handler has to come
  // first, as handlers are tried in order.
  try {
    result = op->invoke(args, DefaultValueContext());
  } catch (const ValueError& e) {
    Fail("bad argument for " + type.name + "." + op->name + ": " + e.what());
  } catch (const std::exception& e) {
    Log::Error("Failure in " + type.name + "." + op->name + ": " + e.what());
  }
  if (!result.is_null()) r.Out() << DumpJson(result) << "\n";
}

Outcome RunCall(ScriptRunner& r, const ScriptCommand& c) {
  if (c.path == "-") {
    CallShared(r, c);
    return {};
  }
  SceneObject& obj = r.Object(c.path);
  // The scene object itself answers SetActive, as it does in event lists.
  if (c.component == "SceneObject") {
    if (c.operation != "SetActive") Fail("SceneObject answers only SetActive (true or false)");
    obj.SetActive(ScriptValueToJson(c.value, FieldKind::Bool).get<bool>());
    return {};
  }
  const TypeDesc& named = r.TypeNamed(c.component);
  Component& comp = r.ComponentOn(obj, c.path, named);
  // The named type is searched first, then the component's actual type. A script may thus name a
  // base type and still reach an operation that only the derived type declares. The actual type
  // can be null, in which case the named one alone is used, here and in the list of names below.
  const OperationDesc* op = named.FindOperation(c.operation);
  const TypeDesc* actual = TypeRegistry::Get().Of(comp);
  if (!op && actual) op = actual->FindOperation(c.operation);
  if (!op) {
    std::vector<std::string> names;
    for (const TypeDesc* t = actual ? actual : &named; t; t = t->base)
      for (auto& o : t->operations)
        names.push_back(o.name);
    Fail(named.name + " has no operation '" + c.operation + "' (its operations: " + JoinOrNone(names) + ")");
  }
  Json arg;
  // Whether an argument is given must match the operation in both directions: a missing one fails,
  // and so does a surplus one, which would otherwise be dropped unnoticed.
  if (op->arg) {
    if (c.value.empty()) Fail(named.name + "." + op->name + " takes one argument (" + op->argTypeName + ")");
    try {
      arg = ScriptValueToJson(c.value, *op->arg);
    } catch (const ValueError& e) {
      Fail("bad argument for " + named.name + "." + op->name + ": " + e.what());
    }
  } else if (!c.value.empty()) {
    Fail(named.name + "." + op->name + " takes no argument");
  }
  // The conversion above has its own handler, so a ValueError caught here comes from the operation
  // itself refusing the argument.
  try {
    op->invoke(comp, arg, DefaultValueContext());
  } catch (const ValueError& e) {
    Fail("bad argument for " + named.name + "." + op->name + ": " + e.what());
  } catch (const std::exception& e) {
    // As in the frame loop: an operation's own failure is logged and the game goes on.
    Log::Error("Failure in " + named.name + "." + op->name + " on " + obj.Path() + ": " + e.what());
  }
  return {};
}

void ParseSet(ArgReader& w, ScriptCommand& c) {
  c.path = w.Next("a path");
  c.component = w.Next("a component");
  c.field = w.Next("a field");
  c.value = std::string(w.Rest());
}

Outcome RunSet(ScriptRunner& r, const ScriptCommand& c) {
  SceneObject& obj = r.Object(c.path);
  const TypeDesc& named = r.TypeNamed(c.component);
  Component& comp = r.ComponentOn(obj, c.path, named);
  const FieldDesc& f = r.FieldOf(named, comp, c.field);
  // The conversion and the assignment share one try, so a ValueError from either is reported with
  // the field's name and type.
  try {
    f.set(comp, ScriptValueToJson(c.value, f.kind), DefaultValueContext());
  } catch (const ValueError& e) {
    Fail("bad value for " + named.name + "." + f.name + " (" + f.typeName + "): " + e.what());
  }
  return {};
}

// ---- Expectations -------------------------------------------------------------------------------

// The properties every object has, besides `Component.field`.
constexpr const char* kBuiltinProperties[] = {"active",       "activeInHierarchy", "name",     "tag",
                                              "siblingIndex", "childCount",        "position", "scale",
                                              "exists"};

void ParseExpect(ArgReader& w, ScriptCommand& c) {
  c.path = w.Next("a path");
  c.property = w.Next("a property");
  bool builtin = false;
  for (const char* b : kBuiltinProperties)
    builtin = builtin || c.property == b;
  if (!builtin) {
    // The last dot divides component from field, because a full type name may contain dots:
    // "game.ui.Label.text" is the field text of game.ui.Label. Both sides must be non-empty, so
    // ".text" and "Label." are refused. In "Label." the dot is at 5 and the size is 6, which the
    // third test catches.
    auto dot = c.property.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == c.property.size())
      w.Fail("expect: unknown property '" + c.property + "' (use " + Join(kBuiltinProperties) +
             " or Component.field)");
  }
  c.op = w.Op(w.Next("a comparison"));
  c.value = std::string(w.Rest());
}

// `expect PATH Component.field OP VALUE`.
Expectation ExpectField(ScriptRunner& r, const ScriptCommand& c, SceneObject& obj) {
  size_t dot = c.property.rfind('.');
  const TypeDesc& named = r.TypeNamed(c.property.substr(0, dot));
  Component& comp = r.ComponentOn(obj, c.path, named);
  const FieldDesc& f = r.FieldOf(named, comp, c.property.substr(dot + 1));
  Json actual = f.get(comp, DefaultValueContext());
  // With contains on a list, the script gives one item and not a list: for a list of integers,
  // "contains 2" reads 2 as an integer. Every other comparison reads the value as the field's own
  // kind.
  bool element = c.op == CompareOp::Contains && f.kind == FieldKind::List && f.elementKind;
  FieldKind kind = element ? *f.elementKind : f.kind;
  Json expected;
  try {
    // An item is normalized without the field's description, since that describes the whole list
    // and not one of its elements.
    expected = r.Normalize(ScriptValueToJson(c.value, kind), kind, element ? nullptr : &f, &comp);
  } catch (const ValueError& err) {
    Fail("bad value for " + named.name + "." + f.name + " (" + (element ? "an item of " : "") + f.typeName +
         "): " + err.what());
  }
  Expectation e;
  // The comparison gets the field's kind even when expected is a single item; the element kind is
  // passed beside it, with String standing in for fields that have none.
  e.holds = CompareValues(actual, c.op, expected, f.kind, f.elementKind.value_or(FieldKind::String));
  e.expected = OpAnd(c.op, ScriptValueText(expected, kind));
  e.actual = ScriptValueText(actual, f.kind);
  return e;
}

Outcome RunExpect(ScriptRunner& r, const ScriptCommand& c) {
  Expectation e;
  const std::string& p = c.property;
  // This is answered before r.Object is called: that call returns a reference and so needs an
  // object to be there, while here a missing object is a valid result.
  if (p == "exists") {
    Json expected = ScriptValueToJson(c.value, FieldKind::Bool);
    Json actual = r.GetEngine().FindByPath(c.path) != nullptr;
    e.holds = CompareValues(actual, c.op, expected, FieldKind::Bool);
    e.expected = OpAnd(c.op, DumpJson(expected));
    e.actual = DumpJson(actual);
    return e;
  }
  SceneObject& obj = r.Object(c.path);
  // ParseExpect lets through only a built-in name or a dotted one, and no built-in name has a dot,
  // so this test alone tells them apart.
  if (p.find('.') != std::string::npos) return ExpectField(r, c, obj);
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
    // Position is in world space, while scale is the object's own local scale. This last branch
    // takes every remaining name, so a property added to kBuiltinProperties needs its own branch
    // above, or it would be answered with the scale.
    Vec3 v = p == "position" ? obj.GetPlacement().WorldPosition() : obj.GetPlacement().localScale;
    kind = FieldKind::Vec3, actual = Json::array({v.x, v.y, v.z});
  }
  Json expected;
  try {
    expected = ScriptValueToJson(c.value, kind);
  } catch (const ValueError& err) {
    Fail("bad value for " + p + ": " + err.what());
  }
  e.holds = CompareValues(actual, c.op, expected, kind);
  e.expected = OpAnd(c.op, ScriptValueText(expected, kind));
  e.actual = ScriptValueText(actual, kind);
  return e;
}

void ParseExpectPref(ArgReader& w, ScriptCommand& c) {
  c.key = w.Next("a key");
  c.op = w.Op(w.Next("a comparison"));
  c.value = std::string(w.Rest());
}

Outcome RunExpectPref(ScriptRunner&, const ScriptCommand& c) {
  Expectation e;
  // This holds the value as written, for the case that the key is not found. Once the kind of the
  // stored value is known, it is replaced by the converted form.
  e.expected = OpAnd(c.op, c.value);
  for (const auto& entry : PreferenceStore::Current().All()) {
    if (entry.key != c.key) continue;
    using Kind = PreferenceStore::Entry::Kind;
    Json actual, expected;
    FieldKind kind;
    if (entry.kind == Kind::String) {
      kind = FieldKind::String, actual = entry.s, expected = ScriptValueToJson(c.value, kind);
    } else {
      // An integer preference compares exactly with a whole number, and numerically otherwise.
      kind = FieldKind::Float;
      if (entry.kind == Kind::Int) {
        actual = entry.i;
        // With a stored 3, "== 3" reads as an integer and compares exactly. "< 3.5" is not an
        // integer, so the ValueError leads to a Float reading and 3 is compared with 3.5. The kind
        // turns to Int only after the conversion succeeded; otherwise it stays Float.
        try {
          expected = ScriptValueToJson(c.value, FieldKind::Int);
          kind = FieldKind::Int;
        } catch (const ValueError&) {
          expected = ScriptValueToJson(c.value, FieldKind::Float);
        }
      } else {
        actual = entry.f;
        expected = ScriptValueToJson(c.value, FieldKind::Float);
      }
    }
    e.holds = CompareValues(actual, c.op, expected, kind);
    e.expected = OpAnd(c.op, ScriptValueText(expected, kind));
    e.actual = ScriptValueText(actual, kind);
    return e;
  }
  // A missing key fails whatever the comparison, even with !=. A script that wants the key to be
  // absent uses expect-no-pref.
  e.holds = false;
  e.actual = "no such key";
  return e;
}

void ParseKey(ArgReader& w, ScriptCommand& c) {
  c.key = w.Name("a key");
}

Outcome RunExpectNoPref(ScriptRunner&, const ScriptCommand& c) {
  Expectation e;
  e.holds = !PreferenceStore::Current().HasKey(c.key);
  e.expected = "no key " + Quoted(c.key);
  // The stored value is looked up only when the expectation failed, to show in the message what
  // was found.
  if (!e.holds) {
    for (auto& entry : PreferenceStore::Current().All())
      if (entry.key == c.key)
        e.actual = entry.kind == PreferenceStore::Entry::Kind::String ? Quoted(entry.s)
                   : entry.kind == PreferenceStore::Entry::Kind::Int  ? FormatInt(entry.i)
                                                                      : FormatFloat(entry.f);
    e.actual = "the key is set to " + e.actual;
  }
  return e;
}

void ParseLog(ArgReader& w, ScriptCommand& c) {
  c.level = Level(w);
  c.text = w.Text();
}

Outcome RunExpectLog(ScriptRunner&, const ScriptCommand& c) {
  Expectation e;
  e.holds = Log::Contains(c.level, c.text);
  e.expected = std::string("an entry of level ") + LogLevelName(c.level) + " containing " + Quoted(c.text);
  // The message lists every entry of the level and not just near matches, so a misspelled text can
  // be compared with what was logged.
  int n = Log::Count(c.level);
  e.actual = std::to_string(n) + " " + LogLevelName(c.level) + " entr" + (n == 1 ? "y" : "ies");
  for (auto& entry : Log::Entries())
    if (entry.level == c.level) e.actual += "\n    " + entry.text;
  return e;
}

Outcome RunExpectNoLog(ScriptRunner&, const ScriptCommand& c) {
  std::vector<std::string> found;
  // An empty text is found in every string, so "expect-no-log error" without a text demands that
  // there is no error entry at all.
  for (auto& entry : Log::Entries())
    if (entry.level == c.level && entry.text.find(c.text) != std::string::npos) found.push_back(entry.text);
  Expectation e;
  e.holds = found.empty();
  e.expected = std::string("no entry of level ") + LogLevelName(c.level) +
               (c.text.empty() ? std::string() : " containing " + Quoted(c.text));
  e.actual = std::to_string(found.size()) + " such entr" + (found.size() == 1 ? "y" : "ies");
  for (auto& t : found)
    e.actual += "\n    " + t;
  return e;
}

void ParseExpectFile(ArgReader& w, ScriptCommand& c) {
  c.file = w.DataFile(w.Next("a file name"));
  // The second word decides the form: "lines" starts a line count, and any other word is read as
  // the comparison for the content.
  std::string second = w.Next("== or contains (or lines)");
  if (second == "lines") {
    c.op = w.Op(w.Next("a comparison"));
    if (c.op == CompareOp::Contains)
      w.Fail("expect-file lines: a line count takes == != < <= > >=, not contains");
    // The upper bound matters to RunExpectFile, which narrows the number to 32 bits when it writes
    // the message.
    c.lines = w.Whole(w.Next("N"), "a line count", 0, INT32_MAX);
    w.End();
  } else {
    c.op = w.Op(second);
    if (c.op != CompareOp::Equal && c.op != CompareOp::Contains)
      w.Fail("expect-file: the content compares with == or contains, not " + second);
    c.text = w.EscapedText();
  }
}

Outcome RunExpectFile(ScriptRunner& r, const ScriptCommand& c) {
  Expectation e;
  std::string path = r.DataFile(c.file);
  if (c.lines) {
    e.expected = OpAnd(c.op, FormatInt(static_cast<int32_t>(*c.lines)) + " lines");
    // A missing file is not a command failure: the result goes back with the reason in actual, and
    // holds is left as it was made.
    if (!FileExists(path)) {
      e.actual = "no file " + Quoted(path);
      return e;
    }
    size_t n = ReadAllLines(path).size();
    e.holds = CompareValues(Json(n), c.op, Json(*c.lines), FieldKind::Int);
    e.actual = std::to_string(n) + " lines";
    return e;
  }
  e.expected = OpAnd(c.op, Quoted(c.text));
  std::error_code ec;
  // The overload with an error code is used, so a path that cannot be examined is reported as no
  // file instead of throwing.
  if (!std::filesystem::exists(path, ec)) {
    e.actual = "no file " + Quoted(path);
    return e;
  }
  std::string content;
  try {
    content = ReadAllText(path, kMaxComparedFileBytes);
  } catch (const TextFileError& err) {
    e.actual = "the file " + Quoted(path) + " cannot be read: " + err.reason();
    return e;
  }
  // Equality covers the whole content, so a line end at the end of the file must be written in the
  // expected text as well. An empty text is contained in any file that can be read.
  e.holds = c.op == CompareOp::Equal ? content == c.text : content.find(c.text) != std::string::npos;
  e.actual = Quoted(content);
  return e;
}

// ---- State --------------------------------------------------------------------------------------

void ParseDump(ArgReader& w, ScriptCommand& c) {
  // An empty name is kept as it is and does not go through DataFile, because RunDump takes it to
  // mean standard output.
  c.file = w.OptionalName();
  if (!c.file.empty()) c.file = w.DataFile(c.file);
}

Outcome RunDump(ScriptRunner& r, const ScriptCommand& c) {
  std::string text = DumpJson(DumpState(r.GetEngine()), 2) + "\n";
  if (c.file.empty()) {
    r.Out() << text;
    return {};
  }
  std::string path = r.DataFile(c.file);
  // The error code is not examined, as the folder may already be there; if the file cannot be
  // written, the exception from CreateText is what the script reports.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  try {
    CreateText(path, text);
  } catch (const std::exception& e) {
    Fail(std::string("dump: ") + e.what());
  }
  return {};
}

// The vocabulary, in the order of docs/scenarios.md.
constexpr CommandDef kCommands[] = {
    {"frame", "frame [N]", ParseFrame, RunFrame},
    {"delta", "delta SECONDS", ParseDelta, RunDelta},
    {"seconds", "seconds S", ParseSeconds, RunSeconds},
    {"timescale", "timescale X", ParseTimeScale, RunTimeScale},
    {"load", "load SCENE", ParseLoad, RunLoad},
    {"click", "click PATH", ParsePath, RunClick},
    {"pointer", "pointer down|move|up X Y [left|right|middle|touch ID]", ParsePointer, RunPointer},
    {"press", "press NAME", ParsePress, RunPress},
    {"axis", "axis NAME VALUE", ParseAxis, RunAxis},
    {"select", "select PATH|null", ParsePath, RunSelect},
    {"type", "type PATH TEXT", ParseType, RunType},
    {"call", "call PATH COMPONENT OPERATION [ARG]  or  call - COMPONENT OPERATION [ARGS...]", ParseCall,
     RunCall},
    {"set", "set PATH COMPONENT FIELD VALUE", ParseSet, RunSet},
    {"expect", "expect PATH PROPERTY OP VALUE", ParseExpect, RunExpect},
    {"expect-pref", "expect-pref KEY OP VALUE", ParseExpectPref, RunExpectPref},
    {"expect-no-pref", "expect-no-pref KEY", ParseKey, RunExpectNoPref},
    {"expect-log", "expect-log information|warning|error TEXT", ParseLog, RunExpectLog},
    {"expect-no-log", "expect-no-log information|warning|error [TEXT]", ParseLog, RunExpectNoLog},
    {"expect-file", "expect-file NAME ==|contains TEXT  or  expect-file NAME lines OP N", ParseExpectFile,
     RunExpectFile},
    {"dump", "dump [FILE]", ParseDump, RunDump},
};

}  // namespace

std::string JoinOrNone(const std::vector<std::string>& items) {
  return items.empty() ? "none" : Join(items);
}

// The span refers to the constant table itself, so it and the rows it shows stay valid for the
// whole run.
std::span<const CommandDef> Commands() {
  return kCommands;
}

// The name must match exactly, including case, and an unknown one gives null. The returned pointer
// leads into the table, so a ScriptCommand can keep it as def without owning it.
const CommandDef* FindCommand(std::string_view name) {
  for (const CommandDef& d : kCommands)
    if (name == d.name) return &d;
  return nullptr;
}

// A command that was never given a row has a null def, so the check must come before the name is
// read.
std::string_view ScriptCommand::Name() const {
  return def ? def->name : "";
}

}  // namespace askisi
