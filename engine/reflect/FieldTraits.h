// How each field type reads from and writes to JSON, and how its references follow a clone.
// Supported: bool, int32_t, float, std::string, Vec2, Vec3, Color, enums with DescribeEnum,
// Ref<SceneObject>, Ref<C> and C* for components, PictureRef, SoundClipRef, std::vector of any
// of these, plain records with a static Describe, and EventList.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/Value.h"

namespace askisi {

// An enum's member names, returned by a free function DescribeEnum(E) found by argument lookup:
//   inline const EnumNames& DescribeEnum(LockType) { static const EnumNames n{"LockType", {...}}; return n; }
struct EnumNames {
  std::string typeName;
  std::vector<std::pair<std::string, int>> members;
  // Returns a pointer into `members`, valid as long as this EnumNames is, or nullptr for a number
  // without a name. When two members share a number, the one listed first gives the name.
  const std::string* NameOf(int v) const {
    for (auto& m : members)
      if (m.second == v) return &m.first;
    return nullptr;
  }
};

template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires(E e) {
  { DescribeEnum(e) } -> std::convertible_to<const EnumNames&>;
};

template <class R>
class RecordDescriber;
// The check only names RecordDescriber by reference, so the forward declaration above is enough
// here; the full class follows further down.
template <class R>
concept DescribedRecord = requires(RecordDescriber<R>& d) {
  R::Describe(d);
};

// Declared but not defined: a field of a type with no specialisation below fails to compile
// instead of being skipped at run time.
template <class T, class Enable = void>
struct FieldTraits;

// A JSON number as a 32-bit float; one beyond the float range is refused rather than converted
// (the conversion would be undefined).
inline float JsonNumber(const Json& j, const char* what) {
  if (!j.is_number()) throw ValueError(std::string("expected ") + what + ", got " + EchoValue(j));
  double d = j.get<double>();
  // The range is tested on the double, before narrowing: 1e39 is a valid JSON number but is
  // refused here, while the largest finite float still passes.
  if (!std::isfinite(d) || std::fabs(d) > 3.4028234663852886e38)
    throw ValueError(std::string("expected ") + what + ", got a number beyond the 32-bit float range");
  return static_cast<float>(d);
}

template <>
struct FieldTraits<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
  static std::string TypeName() { return "bool"; }
  static Json ToJson(const bool& v, ValueContext&) { return v; }
  static void FromJson(bool& v, const Json& j, ValueContext&) {
    // Strict on purpose of type: 0, 1 and "true" are refused, as only a JSON boolean passes.
    if (!j.is_boolean()) throw ValueError("expected true or false, got " + EchoValue(j));
    v = j.get<bool>();
  }
  // A plain value holds no reference to a scene object, so there is nothing to redirect after a
  // clone. The other empty Remap functions below rest on the same reason.
  static void Remap(bool&, const RemapTable&) {}
};

template <>
struct FieldTraits<int32_t> {
  static constexpr FieldKind kind = FieldKind::Int;
  static std::string TypeName() { return "integer"; }
  static Json ToJson(const int32_t& v, ValueContext&) { return v; }
  static void FromJson(int32_t& v, const Json& j, ValueContext&) {
    // Large unsigned numbers must be refused before the signed read below: 18446744073709551615
    // read as int64_t would turn into -1 and pass the range test.
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX))
      throw ValueError("expected a 32-bit integer, got one out of range");
    if (j.is_number_integer()) {
      auto x = j.get<int64_t>();
      if (x < INT32_MIN || x > INT32_MAX) throw ValueError("expected a 32-bit integer, got one out of range");
      v = static_cast<int32_t>(x);
      return;
    }
    // A whole number written with a fraction part is accepted: 3.0 is stored as 3, while 3.5 falls
    // through to the error at the end.
    if (j.is_number_float()) {
      double d = j.get<double>();
      // The range test has to come before the cast, because converting a double outside the
      // int32_t range is undefined. NaN fails the first comparison, and infinity fails the range.
      if (std::floor(d) == d && d >= INT32_MIN && d <= INT32_MAX) {
        v = static_cast<int32_t>(d);
        return;
      }
    }
    throw ValueError("expected a whole number, got " + EchoValue(j));
  }
  static void Remap(int32_t&, const RemapTable&) {}
};

template <>
struct FieldTraits<float> {
  static constexpr FieldKind kind = FieldKind::Float;
  static std::string TypeName() { return "number"; }
  static Json ToJson(const float& v, ValueContext&) { return v; }
  static void FromJson(float& v, const Json& j, ValueContext&) { v = JsonNumber(j, "a number"); }
  static void Remap(float&, const RemapTable&) {}
};

template <>
struct FieldTraits<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
  static std::string TypeName() { return "text"; }
  static Json ToJson(const std::string& v, ValueContext&) { return v; }
  static void FromJson(std::string& v, const Json& j, ValueContext&) {
    if (!j.is_string()) throw ValueError("expected a text, got " + EchoValue(j));
    v = j.get<std::string>();
  }
  static void Remap(std::string&, const RemapTable&) {}
};

template <>
struct FieldTraits<Vec2> {
  static constexpr FieldKind kind = FieldKind::Vec2;
  static std::string TypeName() { return "[x, y]"; }
  static Json ToJson(const Vec2& v, ValueContext&) { return Json::array({v.x, v.y}); }
  static void FromJson(Vec2& v, const Json& j, ValueContext&) {
    // A third item is allowed and ignored, so [1, 2, 3] reads as (1, 2) and a three-part position
    // can be given to a flat field.
    if (!j.is_array() || j.size() < 2 || j.size() > 3)
      throw ValueError("expected [x, y], got " + EchoValue(j));
    // Both numbers are converted before the assignment, so a bad second item throws with `v` still
    // unchanged.
    v = {JsonNumber(j[0], "[x, y] of numbers"), JsonNumber(j[1], "[x, y] of numbers")};
  }
  static void Remap(Vec2&, const RemapTable&) {}
};

template <>
struct FieldTraits<Vec3> {
  static constexpr FieldKind kind = FieldKind::Vec3;
  static std::string TypeName() { return "[x, y, z]"; }
  static Json ToJson(const Vec3& v, ValueContext&) { return Json::array({v.x, v.y, v.z}); }
  static void FromJson(Vec3& v, const Json& j, ValueContext&) {
    // Two items are enough: [1, 2] reads as (1, 2, 0). A missing z becomes 0 and does not keep the
    // value the field had.
    if (!j.is_array() || j.size() < 2 || j.size() > 3)
      throw ValueError("expected [x, y, z], got " + EchoValue(j));
    v = {JsonNumber(j[0], "[x, y, z] of numbers"), JsonNumber(j[1], "[x, y, z] of numbers"),
         j.size() == 3 ? JsonNumber(j[2], "[x, y, z] of numbers") : 0.0f};
  }
  static void Remap(Vec3&, const RemapTable&) {}
};

std::string ColorToText(Color c);
// FieldTraits<Color> takes a false result to mean that the text is no colour, and then raises the
// error itself.
bool ColorFromText(const std::string& s, Color& out);

template <>
struct FieldTraits<Color> {
  static constexpr FieldKind kind = FieldKind::Color;
  static std::string TypeName() { return "colour \"#RRGGBB\" or \"#RRGGBBAA\""; }
  static Json ToJson(const Color& v, ValueContext&) { return ColorToText(v); }
  static void FromJson(Color& v, const Json& j, ValueContext&) {
    if (j.is_string() && ColorFromText(j.get<std::string>(), v)) return;
    // The array form takes three or four numbers, with alpha set to 1 when it is left out: [1, 0,
    // 0] reads as (1, 0, 0, 1). A text that failed above is no array, so it goes straight to the
    // error.
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
      v = {JsonNumber(j[0], "a colour"), JsonNumber(j[1], "a colour"), JsonNumber(j[2], "a colour"),
           j.size() == 4 ? JsonNumber(j[3], "a colour") : 1.0f};
      return;
    }
    throw ValueError("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + EchoValue(j));
  }
  static void Remap(Color&, const RemapTable&) {}
};

template <DescribedEnum E>
struct FieldTraits<E> {
  static constexpr FieldKind kind = FieldKind::Enum;
  // The value E{} only selects the right DescribeEnum overload by its type; it need not be a named
  // member of the enum.
  static const EnumNames& Names() { return DescribeEnum(E{}); }
  static std::string TypeName() { return Names().typeName; }
  static Json ToJson(const E& v, ValueContext&) {
    // Names are preferred in the output, so a saved file survives a renumbering of the enum. A
    // value without a name is written as its number.
    if (auto* n = Names().NameOf(static_cast<int>(v))) return *n;
    return static_cast<int>(v);
  }
  static void FromJson(E& v, const Json& j, ValueContext&) {
    const EnumNames& names = Names();
    if (j.is_string()) {
      // Names are compared exactly, including upper and lower case. A near miss ends in the error
      // below, which suggests a similar name.
      for (auto& m : names.members)
        if (m.first == j.get<std::string>()) {
          v = static_cast<E>(m.second);
          return;
        }
    } else if (j.is_number_integer()) {
      // Compared as the full integer, so 4294967297 is refused rather than taken as 1.
      bool inRange = j.is_number_unsigned() ? j.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)
                                            : j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX;
      // The 0 is a placeholder that avoids converting an out-of-range number. It may itself be a
      // member's number, which is why `inRange` is tested again on the next line.
      int x = inRange ? static_cast<int>(j.get<int64_t>()) : 0;
      if (inRange && names.NameOf(x)) {
        v = static_cast<E>(x);
        return;
      }
    }
    // Reached by an unknown name, a number that belongs to no member, or a value of another kind.
    // The names are gathered twice: joined for the message, and as a list for DidYouMean.
    std::string list;
    std::vector<std::string> members;
    for (auto& m : names.members) {
      list += (list.empty() ? "" : ", ") + m.first;
      members.push_back(m.first);
    }
    throw ValueError("expected one of " + list + " (or its number), got " + EchoValue(j) +
                     (j.is_string() ? DidYouMean(j.get<std::string>(), members) : std::string()));
  }
  static void Remap(E&, const RemapTable&) {}
};

// References to scene objects and components are written as object paths.
SceneObject* ResolveRefPath(const Json& j, ValueContext& ctx);

// Redirects a reference after a clone. A pointer found in the table is replaced by its
// counterpart; one that is not there, such as a target outside the cloned objects, stays as it is.
// The cast back to T is unchecked, so the table must pair each object with one of the same class.
template <class T>
T* RemapPointer(T* p, const RemapTable& table) {
  if (!p) return p;
  auto it = table.find(static_cast<const Object*>(p));
  return it == table.end() ? p : static_cast<T*>(it->second);
}

template <class T>
struct RefTraitsBase {
  static constexpr FieldKind kind =
      std::is_same_v<T, SceneObject> ? FieldKind::ObjectRef : FieldKind::ComponentRef;
  // A component is written as the path of the object that owns it. The path doesn't say which
  // component was meant; on reading, the type T of the field decides that.
  static Json ToJson(T* p, ValueContext& ctx) {
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>)
      return ctx.PathOf(*p);
    else
      return ctx.PathOf(p->Owner());
  }
  // JSON null clears the reference. Any other value must lead to an object, and for a component
  // field that object must also carry a T, otherwise a ValueError is thrown and the caller's field
  // is not assigned.
  static T* FromJson(const Json& j, ValueContext& ctx) {
    if (j.is_null()) return nullptr;
    SceneObject* o = ResolveRefPath(j, ctx);
    if constexpr (std::is_same_v<T, SceneObject>) {
      return o;
    } else {
      T* c = o->GetComponent<T>();
      if (!c)
        throw ValueError("the object '" + j.get<std::string>() + "' has no component of the expected type");
      return c;
    }
  }
};

// T must be a complete type wherever this trait is used, because is_base_of has to see its bases;
// a forward declaration of the component is not enough.
template <class T>
requires std::is_base_of_v<Object, T>
struct FieldTraits<Ref<T>> : RefTraitsBase<T> {
  static std::string TypeName() { return "object path"; }
  static Json ToJson(const Ref<T>& v, ValueContext& ctx) { return RefTraitsBase<T>::ToJson(v.get(), ctx); }
  static void FromJson(Ref<T>& v, const Json& j, ValueContext& ctx) {
    v = RefTraitsBase<T>::FromJson(j, ctx);
  }
  static void Remap(Ref<T>& v, const RemapTable& t) { v = Ref<T>(RemapPointer(v.get(), t)); }
};

// The constraint keeps this to pointers to Object and its descendants. A field that points to
// anything else matches no specialisation and doesn't compile.
template <class T>
requires std::is_base_of_v<Object, T>
struct FieldTraits<T*> : RefTraitsBase<T> {
  static std::string TypeName() { return "object path"; }
  static Json ToJson(T* const& v, ValueContext& ctx) { return RefTraitsBase<T>::ToJson(v, ctx); }
  static void FromJson(T*& v, const Json& j, ValueContext& ctx) { v = RefTraitsBase<T>::FromJson(j, ctx); }
  static void Remap(T*& v, const RemapTable& t) { v = RemapPointer(v, t); }
};

template <>
struct FieldTraits<PictureRef> {
  static constexpr FieldKind kind = FieldKind::Picture;
  static std::string TypeName() { return "picture path"; }
  static Json ToJson(const PictureRef& v, ValueContext&) {
    if (!v) return nullptr;
    // A picture without a file path is written with its name alone, so the output has no empty
    // "file" entry.
    if (v->path.empty()) return Json{{"name", v->name}};
    return Json{{"file", v->path}, {"name", v->name}};
  }
  static void FromJson(PictureRef& v, const Json& j, ValueContext& ctx) {
    // The form of the JSON is not checked here, unlike for sounds: both forms written by ToJson
    // are objects, and LoadPicture receives the value whole.
    v = j.is_null() ? nullptr : ctx.LoadPicture(j);
  }
  static void Remap(PictureRef&, const RemapTable&) {}
};

template <>
struct FieldTraits<SoundClipRef> {
  static constexpr FieldKind kind = FieldKind::Sound;
  static std::string TypeName() { return "sound path"; }
  static Json ToJson(const SoundClipRef& v, ValueContext&) {
    if (!v) return nullptr;
    // Written as a single text: the path when there is one, otherwise the name. FromJson hands
    // either to LoadSound in the same way.
    return v->path.empty() ? Json(v->name) : Json(v->path);
  }
  static void FromJson(SoundClipRef& v, const Json& j, ValueContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) throw ValueError("expected a sound path, got " + EchoValue(j));
    v = ctx.LoadSound(j.get<std::string>());
  }
  static void Remap(SoundClipRef&, const RemapTable&) {}
};

template <class T>
struct FieldTraits<std::vector<T>> {
  using Elem = FieldTraits<T>;
  static constexpr FieldKind kind = FieldKind::List;
  // Lets TypeDescriber record what a list holds, and pick out lists of enums or records, without
  // unpacking the vector type itself.
  static constexpr FieldKind elementKind = Elem::kind;
  static std::string TypeName() { return "list of " + Elem::TypeName(); }
  static Json ToJson(const std::vector<T>& v, ValueContext& ctx) {
    Json a = Json::array();
    for (const auto& e : v)
      a.push_back(Elem::ToJson(e, ctx));
    return a;
  }
  static void FromJson(std::vector<T>& v, const Json& j, ValueContext& ctx) {
    if (!j.is_array()) throw ValueError("expected a list (a JSON array) of " + Elem::TypeName());
    // The items are read into a new list that replaces the old one only at the end, so one bad
    // item leaves `v` untouched. Each item starts from T's defaults, not from the item formerly at
    // that place, so a record in a list gets defaults for the fields it leaves out.
    std::vector<T> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        Elem::FromJson(out[i], j[i], ctx);
      } catch (const ValueError& e) {
        // Items are counted from 1 in messages: in a list of integers, [5, "x"] fails with "item
        // 2: expected a whole number, ...". Nested lists and records each add their own prefix, so
        // the message reads as a path to the bad value.
        throw ValueError("item " + std::to_string(i + 1) + ": " + e.what());
      }
    }
    v = std::move(out);
  }
  static void Remap(std::vector<T>& v, const RemapTable& t) {
    for (auto& e : v)
      Elem::Remap(e, t);
  }
};

// --- plain records

template <class R>
struct RecordField {
  // The three functions hide the field's own type, so that fields of different types can stand in
  // one vector.
  std::string name;
  std::function<Json(const R&, ValueContext&)> get;
  std::function<void(R&, const Json&, ValueContext&)> set;
  std::function<void(R&, const RemapTable&)> remap;
};

template <class R>
class RecordDescriber {
 public:
  RecordDescriber& Name(std::string n) {
    name = std::move(n);
    return *this;
  }
  template <class F>
  RecordDescriber& Field(std::string fieldName, F R::*member) {
    // Each function captures only the member pointer and receives the record at call time, so one
    // description serves all records of type R.
    fields.push_back(
        {fieldName, [member](const R& r, ValueContext& c) { return FieldTraits<F>::ToJson(r.*member, c); },
         [member](R& r, const Json& j, ValueContext& c) { FieldTraits<F>::FromJson(r.*member, j, c); },
         [member](R& r, const RemapTable& t) { FieldTraits<F>::Remap(r.*member, t); }});
    return *this;
  }
  std::string name;
  std::vector<RecordField<R>> fields;
};

template <DescribedRecord R>
struct FieldTraits<R> {
  static constexpr FieldKind kind = FieldKind::Record;
  // Built by R::Describe on first use and shared from then on. The initialisation of a local
  // static is thread-safe, and the result is const, so it can be read without a lock afterwards.
  static const RecordDescriber<R>& Desc() {
    static const RecordDescriber<R> d = [] {
      RecordDescriber<R> x;
      R::Describe(x);
      return x;
    }();
    return d;
  }
  static std::string TypeName() { return Desc().name.empty() ? std::string("record") : Desc().name; }
  // Fields in declaration order, as the record's JSON form.
  static Json ToJson(const R& v, ValueContext& ctx) {
    Json o = Json::object();
    for (auto& f : Desc().fields)
      o[f.name] = f.get(v, ctx);
    return o;
  }
  // Only the keys present are applied, so a field that is left out keeps its current value. Given
  // {"a": 1}, a record with fields a and b changes only a. The keys are written straight into `v`
  // one after another, so those before a failing key have already taken effect.
  static void FromJson(R& v, const Json& j, ValueContext& ctx) {
    if (!j.is_object()) throw ValueError("expected a record (a JSON object) " + TypeName());
    for (auto it = j.begin(); it != j.end(); ++it) {
      const RecordField<R>* f = nullptr;
      for (auto& x : Desc().fields)
        if (x.name == it.key()) f = &x;
      // An unknown key is an error and is not passed over, so a misspelt field name is reported
      // with the valid names instead of leaving the setting silently at its old value.
      if (!f) {
        std::string list;
        std::vector<std::string> names;
        for (auto& x : Desc().fields) {
          list += (list.empty() ? "" : ", ") + x.name;
          names.push_back(x.name);
        }
        throw ValueError("unknown field '" + it.key() + "' of " + TypeName() + DidYouMean(it.key(), names) +
                         " (fields: " + list + ")");
      }
      try {
        f->set(v, it.value(), ctx);
      } catch (const ValueError& e) {
        // Names the field and keeps the inner message, as the list traits do: a bad second item in
        // a field "sizes" reads "field 'sizes': item 2: ...".
        throw ValueError("field '" + it.key() + "': " + e.what());
      }
    }
  }
  static void Remap(R& v, const RemapTable& t) {
    for (auto& f : Desc().fields)
      f.remap(v, t);
  }
};

// --- event lists

struct EventListTraits {
  // These are plain functions, not templates, so they can be declared here and defined in a source
  // file.
  static Json ToJson(const EventList& v, ValueContext& ctx);
  static void FromJson(EventList& v, const Json& j, ValueContext& ctx);
  static void Remap(EventList& v, const RemapTable& t);
};

// Takes the three conversions from EventListTraits and adds the kind and type name that every
// trait must offer to TypeDescriber.
template <>
struct FieldTraits<EventList> : EventListTraits {
  static constexpr FieldKind kind = FieldKind::EventList;
  static std::string TypeName() { return "event list"; }
};

}  // namespace askisi
