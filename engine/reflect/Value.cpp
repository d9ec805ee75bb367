// Value conversions shared by fields: colours, object paths, assets, event lists.
#include "engine/reflect/Value.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/TypeRegistry.h"

namespace askisi {
namespace {
// Converts colours, object paths, assets and event lists between JSON or text and engine values,
// refusing input that does not fit with a ValueError, or with false for colours. An event list is
// read in two stages: FromJson resolves each target through the context and each operation through
// the type registry, and Invoke later runs the pointers kept then. Messages for misspelt
// operations get a suggestion from an edit-distance search. Pictures and sounds go through the one
// resolver held here, so it must be set before values naming them are read.
AssetResolver* currentResolver = nullptr;

// Gives -1 for anything but a hex digit, which ColorFromText must test before combining two digits
// into a byte.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

const char* FieldKindName(FieldKind k) {
  switch (k) {
    case FieldKind::Bool:
      return "bool";
    case FieldKind::Int:
      return "integer";
    case FieldKind::Float:
      return "number";
    case FieldKind::String:
      return "text";
    case FieldKind::Vec2:
      return "vector2";
    case FieldKind::Vec3:
      return "vector3";
    case FieldKind::Color:
      return "colour";
    case FieldKind::Enum:
      return "enum";
    case FieldKind::ObjectRef:
      return "object";
    case FieldKind::ComponentRef:
      return "component";
    case FieldKind::Picture:
      return "picture";
    case FieldKind::Sound:
      return "sound";
    case FieldKind::List:
      return "list";
    case FieldKind::Record:
      return "record";
    case FieldKind::EventList:
      return "event list";
  }
  // Reached by a value outside the enumerators. Without a default case, a compiler can warn when a
  // new kind has no name here.
  return "?";
}

AssetResolver* AssetResolver::Current() {
  return currentResolver;
}
// The pointer is kept without ownership: the resolver must outlive its use here, and null makes
// later picture and sound loads throw.
void AssetResolver::SetCurrent(AssetResolver* r) {
  currentResolver = r;
}

SceneObject* ValueContext::ResolveObject(const std::string& path) {
  // With no engine running every path resolves to null, which ResolveRefPath reports as a missing
  // object.
  Engine* e = Engine::CurrentOrNull();
  return e ? e->FindByPath(path) : nullptr;
}

std::string ValueContext::PathOf(const SceneObject& o) {
  return o.Path();
}

PictureRef ValueContext::LoadPicture(const Json& v) {
  if (!currentResolver) throw ValueError("no content folder to load pictures from");
  return currentResolver->LoadPicture(v);
}

SoundClipRef ValueContext::LoadSound(const std::string& path) {
  if (!currentResolver) throw ValueError("no content folder to load sounds from");
  return currentResolver->LoadSound(path);
}

ValueContext& DefaultValueContext() {
  static ValueContext ctx;
  return ctx;
}

std::string ColorToText(Color c) {
  auto byte = [](float f) {
    // Adding 0.5 makes the cast round to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The clamp
    // then turns 1.2 (306) into 255 and -0.1 (-25) into 0.
    int v = static_cast<int>(f * 255.0f + 0.5f);
    return v < 0 ? 0 : v > 255 ? 255 : v;
  };
  char buf[16];
  // An opaque colour drops its alpha, since ColorFromText fills in 1 when it is absent. An alpha
  // of 0.999 still gets eight digits, ending in FF.
  if (c.a >= 1.0f)
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
  else
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return buf;
}

bool ColorFromText(const std::string& text, Color& out) {
  // The leading # is optional; what remains must be six or eight digits, so three-digit short
  // forms are refused.
  std::string s = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if (s.size() != 6 && s.size() != 8) return false;
  float parts[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < s.size() / 2; ++i) {
    int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    // "#FF8000" gives 1, 128 / 255 (about 0.502) and 0, and alpha keeps its initial 1.
    parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  // Written after every digit has parsed, so a failed read leaves the caller's colour as it was.
  out = {parts[0], parts[1], parts[2], parts[3]};
  return true;
}

// Never returns null: a value that is not text and a path without an object both throw, so callers
// may use the result directly.
SceneObject* ResolveRefPath(const Json& j, ValueContext& ctx) {
  if (!j.is_string()) throw ValueError("expected an object path (a text)");
  SceneObject* o = ctx.ResolveObject(j.get<std::string>());
  if (!o) throw ValueError("no object at the path '" + j.get<std::string>() + "'");
  return o;
}

// --- event lists

void EventList::Invoke() const {
  for (const auto& call : calls) {
    SceneObject* target = call.target.get();
    if (!target) continue;
    // FromJson sets no type for SceneObject.SetActive, so a missing type means that call. An
    // argument that is not a boolean counts as true.
    if (!call.type) {
      target->SetActive(call.arg.is_boolean() ? call.arg.get<bool>() : true);
      continue;
    }
    // The component is looked up on every call, because it may have left the object since the list
    // was read; the call is then skipped and the rest still run.
    Component* c = TypeRegistry::FindOn(*target, *call.type);
    if (!c || !call.operation) continue;
    call.operation->invoke(*c, call.arg, DefaultValueContext());
  }
  // A listener removed during this pass still runs once more, and one added waits for the next
  // Invoke.
  std::vector<std::function<void()>> copy = listeners_;  // a listener may remove listeners
  for (auto& l : copy)
    l();
}

namespace {

// The characters (code points) of UTF-8 text, ASCII letters folded to lower case; a byte that does
// not start a character counts as one of its own.
std::vector<uint32_t> FoldedChars(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the length: 110 means two bytes, 1110 three, 11110 four.
    // A stray continuation byte falls through to 1.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text counts its first byte alone, which keeps the loop
    // below from reading past the end.
    if (i + n > s.size()) n = 1;
    // The mask keeps the payload bits of the first byte: for the bytes C3 A9, C3 & 1F is 3, and
    // shifting in 29 gives E9.
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    if (cp >= 'A' && cp <= 'Z') cp += 'a' - 'A';
    out.push_back(cp);
    i += n;
  }
  return out;
}

// Edits from a to b: insertions, deletions, substitutions and swaps of neighbours.
size_t EditDistance(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  // d[i][j] holds the edits from the first i characters of a to the first j of b; the first column
  // is pure deletion, the first row pure insertion.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i)
    d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j)
    d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // The swap case: "form" to "from" costs 1 here, where two substitutions would cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

}  // namespace

std::string NearestName(const std::string& name, const std::vector<std::string>& candidates) {
  // Names longer than this are not compared (the table is quadratic in the length).
  constexpr size_t kMaxCompared = 256;
  const std::vector<uint32_t> want = FoldedChars(name);
  if (want.empty() || want.size() > kMaxCompared) return "";
  // A name of 4 characters allows 1 edit, one of 9 allows 3.
  const size_t allowed = std::max<size_t>(1, want.size() / 3);
  std::string best;
  // Starting one above the limit lets the strict comparisons below accept exactly the allowed
  // distance; on a tie the earlier candidate stays.
  size_t bestDistance = allowed + 1;
  for (const std::string& c : candidates) {
    // The exact name is no suggestion, but one differing in ASCII case has distance 0 and wins.
    if (c == name) continue;
    std::vector<uint32_t> have = FoldedChars(c);
    if (have.size() > kMaxCompared) continue;
    size_t gap = have.size() > want.size() ? have.size() - want.size() : want.size() - have.size();
    // The distance is at least the difference in length, so such a candidate cannot win and its
    // table is not built.
    if (gap >= bestDistance) continue;
    size_t d = EditDistance(want, have);
    // The second test refuses a candidate with nothing in common: "a" and "b" are within the 1
    // edit allowed, yet that edit replaces the whole name.
    if (d < bestDistance && d < std::max(want.size(), have.size())) {
      bestDistance = d;
      best = c;
    }
  }
  return best;
}

std::string DidYouMean(const std::string& name, const std::vector<std::string>& candidates) {
  std::string best = NearestName(name, candidates);
  return best.empty() ? "" : " (did you mean `" + best + "`?)";
}

std::string EchoValue(const Json& value) {
  constexpr size_t kMaxEcho = 60;
  std::string text;
  try {
    // The replace handler substitutes invalid UTF-8 instead of throwing, so a bad text can still
    // be quoted in a message.
    text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (const std::exception&) {
    text = "?";
  }
  if (text.size() > kMaxEcho) {
    size_t cut = kMaxEcho;
    // The limit counts bytes. If a two-byte character fills bytes 59 and 60, the cut moves back to
    // 59 and drops it whole.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
      --cut;  // not inside a character
    text = text.substr(0, cut) + "…";
  }
  return text;
}

Json EventListTraits::ToJson(const EventList& v, ValueContext& ctx) {
  Json a = Json::array();
  for (const auto& c : v.calls) {
    Json e{{"target", c.target ? Json(ctx.PathOf(*c.target)) : Json(nullptr)}, {"call", c.call}};
    // A null argument is left out, and FromJson treats a missing one as null.
    if (!c.arg.is_null()) e["arg"] = c.arg;
    a.push_back(e);
  }
  return a;
}

void EventListTraits::FromJson(EventList& v, const Json& j, ValueContext& ctx) {
  if (!j.is_array())
    throw ValueError("expected an event list: [ { \"target\": PATH, \"call\": \"Type.Operation\" } ]");
  // Calls gather here and replace v's at the end, so an error in any entry leaves the existing
  // list unchanged.
  std::vector<PersistentCall> calls;
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& e = j[i];
    std::string at = "event " + std::to_string(i + 1) + ": ";
    if (!e.is_object() || !e.contains("target") || !e.contains("call") || !e["call"].is_string())
      throw ValueError(at + "expected { \"target\": PATH, \"call\": \"Type.Operation\" [, \"arg\": VALUE] }");
    // Refusing other keys makes a slip such as "args" an error rather than an argument silently
    // lost.
    for (auto it = e.begin(); it != e.end(); ++it)
      if (it.key() != "target" && it.key() != "call" && it.key() != "arg")
        throw ValueError(at + "unknown key '" + it.key() + "' (expected target, call, arg)");
    PersistentCall pc;
    pc.call = e["call"].get<std::string>();
    try {
      pc.target = ResolveRefPath(e["target"], ctx);
    } catch (const ValueError& err) {
      throw ValueError(at + err.what());
    }
    // Splitting at the last dot lets a type name contain dots: "A.B.Go" gives "A.B" and "Go".
    // "Go", ".Go" and "Type." are refused below.
    auto dot = pc.call.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == pc.call.size())
      throw ValueError(at + "expected \"Type.Operation\", got '" + pc.call + "'");
    std::string typeName = pc.call.substr(0, dot), opName = pc.call.substr(dot + 1);
    if (e.contains("arg")) pc.arg = e["arg"];
    // The scene object is not a component, so this branch skips the registry and leaves type and
    // operation unset for Invoke to recognise.
    if (typeName == "SceneObject") {
      if (opName != "SetActive") throw ValueError(at + "SceneObject answers only SetActive");
      if (!pc.arg.is_boolean()) throw ValueError(at + "SceneObject.SetActive needs \"arg\": true or false");
    } else {
      const TypeLookup lookup = TypeRegistry::Get().Lookup(typeName);
      pc.type = lookup.type;
      if (!pc.type) throw ValueError(at + lookup.Problem());
      pc.operation = pc.type->FindOperation(opName);
      if (!pc.operation) {
        // Suggestions include inherited operations, but while a scene file is read they leave out
        // those that the check below would refuse.
        std::vector<std::string> names;
        for (const TypeDesc* t = pc.type; t; t = t->base)
          for (const auto& op : t->operations)
            if (!ctx.ReadingSceneFile() || op.sceneWirable) names.push_back(op.name);
        throw ValueError(at + "the type " + pc.type->name + " has no operation '" + opName + "'" +
                         DidYouMean(opName, names));
      }
      if (ctx.ReadingSceneFile() && !pc.operation->sceneWirable)
        throw ValueError(at + pc.call +
                         " is one of the component's own steps, which a scene file may not wire "
                         "(the component calls it itself)");
      // Null stands for no argument, so an explicit "arg": null is refused here just as a missing
      // one is.
      if (pc.operation->arg && pc.arg.is_null())
        throw ValueError(at + pc.call + " takes one argument (" + pc.operation->argTypeName +
                         "): add \"arg\"");
      if (!pc.operation->arg && !pc.arg.is_null()) throw ValueError(at + pc.call + " takes no argument");
      // The component must already be on the target when the list is read. The target is known to
      // be text here, as ResolveRefPath accepted it.
      if (!TypeRegistry::FindOn(*pc.target, *pc.type))
        throw ValueError(at + "the object '" + e["target"].get<std::string>() + "' has no " + pc.type->name);
    }
    calls.push_back(std::move(pc));
  }
  v.calls = std::move(calls);
}

// Only targets are replaced: type and operation describe a type, not an instance, so they hold for
// the copy too.
void EventListTraits::Remap(EventList& v, const RemapTable& t) {
  for (auto& c : v.calls)
    c.target = Ref<SceneObject>(RemapPointer(c.target.get(), t));
}

}  // namespace askisi
