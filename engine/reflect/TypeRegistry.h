// The type registry: for each component class its fields (designer settings and internal state),
// its public operations (for messages, delayed calls, event lists and scripts) and its shared
// operations. Filled once by RegisterAllTypes(): each class lists itself in a static Describe function:
//   static void Describe(TypeDescriber<ZRBGameController>& d) {
//     d.Field("pairsCount", &ZRBGameController::pairsCount)     // a designer setting
//         .State("currentLevel", &ZRBGameController::currentLevel)  // internal state
//         .Operation("Pause", &ZRBGameController::Pause);
//   }
// Both kinds of field are read and written the same way (scene files, scripts, the state dump);
// the role says what a designer is meant to set, for listings and checks.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TimedRoutine.h"
#include "engine/reflect/FieldTraits.h"

namespace askisi {

// What a field is for: a designer setting (given in scene files, with a default in C++), or state
// the component keeps while it runs (shown in dumps and read by scripts, not meant to be set).
enum class FieldRole { Setting, State };

struct FieldDesc {
  std::string name;
  FieldRole role = FieldRole::Setting;
  FieldKind kind;
  std::string typeName;
  std::optional<FieldKind> elementKind;  // for lists
  std::function<Json(const Component&, ValueContext&)> get;
  std::function<void(Component&, const Json&, ValueContext&)> set;
  std::function<void(Component&, const RemapTable&)> remap;
  // For designers (listings, the scene-file schema): the heading the setting is shown under and
  // what it does; the smallest and largest sensible value of a number; an enum's member names.
  std::string header, help;
  std::optional<double> min, max;
  std::vector<std::string> enumMembers;  // also for a list of an enum
  Json recordSample;                     // a new record's fields, for a list of records
  // For a list of a fixed length (a picture's four borders): how many items, and the smallest
  // value an item may have.
  std::optional<size_t> itemCount;
  std::optional<double> itemMin;

  bool IsSetting() const { return role == FieldRole::Setting; }
};

// Operation calls nest (an event list calls an operation that invokes another list, a message
// answered by sending one): past this depth a chain is taken for a wiring that calls itself, and
// stopped with a CallNestingError naming the object and the call, instead of recursing until the
// stack runs out.
inline constexpr int kMaxOperationNesting = 32;

class CallNestingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Held while one operation call runs; counts the nesting on this thread. Throws CallNestingError
// when the call would go past kMaxOperationNesting.
class OperationCallScope {
 public:
  OperationCallScope(const Component& c, const std::string& call);
  ~OperationCallScope();
  OperationCallScope(const OperationCallScope&) = delete;
  OperationCallScope& operator=(const OperationCallScope&) = delete;
  static int Depth();
};

struct OperationDesc {
  std::string name;
  std::optional<FieldKind> arg;  // none: takes no argument
  std::string argTypeName;
  std::function<void(Component&, const Json&, ValueContext&)> invoke;
  std::string help;
  // False for the component's own steps (a level builder, the delayed half of a load): code,
  // delayed calls and messages reach them, a scene file's event list is not meant to.
  bool sceneWirable = true;
};

struct StaticOperationDesc {
  std::string name;
  std::vector<FieldKind> params;
  std::vector<std::string> paramTypeNames;
  std::function<Json(const std::vector<Json>&, ValueContext&)> invoke;
};

struct TypeDesc {
  std::string name;       // full, namespaces joined by dots: "Zorbel.ZRBGameController"
  std::string shortName;  // after the last dot
  std::type_index type = typeid(void);
  const TypeDesc* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;                 // empty for abstract classes
  std::function<std::unique_ptr<Component>(const Component&)> clone;  // empty when not copyable
  std::function<bool(const Component&)> isInstance;
  std::vector<FieldDesc> fields;
  std::vector<OperationDesc> operations;
  std::vector<StaticOperationDesc> statics;
  std::string help;  // what the component is for, in a designer's words

  // Own fields first, then the bases'.
  const FieldDesc* FindField(std::string_view n) const;
  const OperationDesc* FindOperation(std::string_view n) const;
  const StaticOperationDesc* FindStatic(std::string_view n) const;
  bool IsA(const TypeDesc* other) const;
  // Base fields first, in declaration order.
  void ForEachField(const std::function<void(const FieldDesc&)>& f) const;
};

template <class T>
class TypeDescriber;

// What a type name found: one class, or why none (no class of that name, or several classes
// sharing that short name).
struct TypeLookup {
  std::string name;                         // as asked for
  const TypeDesc* type = nullptr;           // the class, when the name picks exactly one
  std::vector<const TypeDesc*> candidates;  // when ambiguous: each class with that short name
  bool Ambiguous() const { return !type && candidates.size() > 1; }
  explicit operator bool() const { return type != nullptr; }
  // Why nothing was found: "unknown component type 'X'", or "the component type 'X' is ambiguous
  // (A.X, B.X): write the full name". Empty when a class was found.
  std::string Problem() const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Get();

  template <class T>
  TypeDesc& Add(const std::string& fullName);
  // By full name, or by short name when only one registered class has it; Lookup says why not.
  TypeLookup Lookup(std::string_view name) const;
  // The class Lookup finds, or nullptr (for an unknown and for an ambiguous name alike).
  const TypeDesc* Find(std::string_view name) const { return Lookup(name).type; }
  const TypeDesc* Of(const std::type_index& t) const;
  const TypeDesc* Of(const Component& c) const { return Of(typeid(c)); }
  template <class T>
  const TypeDesc* Of() const {
    return Of(typeid(T));
  }
  const std::vector<std::unique_ptr<TypeDesc>>& All() const { return types_; }
  // The first component on `o` that is an instance of `type`.
  static Component* FindOn(const SceneObject& o, const TypeDesc& type);

 private:
  TypeDesc& Insert(std::unique_ptr<TypeDesc> d);
  std::vector<std::unique_ptr<TypeDesc>> types_;
};

namespace detail {
template <class A>
using ArgOf = std::remove_cvref_t<A>;
template <class... A>
struct FirstOf {
  using type = void;
};
template <class A, class... Rest>
struct FirstOf<A, Rest...> {
  using type = A;
};

template <class A>
ArgOf<A> ConvertArg(const Json& j, ValueContext& ctx) {
  ArgOf<A> v{};
  FieldTraits<ArgOf<A>>::FromJson(v, j, ctx);
  return v;
}

template <class R>
Json ConvertResult(R&& r, ValueContext& ctx) {
  using T = std::remove_cvref_t<R>;
  return FieldTraits<T>::ToJson(r, ctx);
}
}  // namespace detail

template <class T>
class TypeDescriber {
 public:
  explicit TypeDescriber(TypeDesc& d) : d_(d) {}

  template <class B>
  TypeDescriber& Base() {
    d_.base = TypeRegistry::Get().Of<B>();
    return *this;
  }

  // Texts for designers. Help and Header apply to the field or operation described last (to the
  // type itself before any); Range and Items to the field described last; Internal to the
  // operation last.
  TypeDescriber& Help(const std::string& text) {
    if (last_ == Last::Field)
      d_.fields.back().help = text;
    else if (last_ == Last::Operation)
      d_.operations.back().help = text;
    else
      d_.help = text;
    return *this;
  }
  TypeDescriber& Header(const std::string& text) {
    if (last_ == Last::Field) d_.fields.back().header = text;
    return *this;
  }
  TypeDescriber& Range(double lo, double hi) {
    if (last_ == Last::Field) {
      d_.fields.back().min = lo;
      d_.fields.back().max = hi;
    }
    return *this;
  }
  // To the list field described last: it holds exactly `count` items, each at least `min` if given.
  TypeDescriber& Items(size_t count, std::optional<double> min = std::nullopt) {
    if (last_ == Last::Field) {
      d_.fields.back().itemCount = count;
      d_.fields.back().itemMin = min;
    }
    return *this;
  }
  TypeDescriber& Internal() {
    if (last_ == Last::Operation) d_.operations.back().sceneWirable = false;
    return *this;
  }

  // A designer setting.
  template <class F>
  TypeDescriber& Field(const std::string& name, F T::*member) {
    return Member(name, member, FieldRole::Setting);
  }
  // Internal state: reachable like a setting, but not one a designer gives.
  template <class F>
  TypeDescriber& State(const std::string& name, F T::*member) {
    return Member(name, member, FieldRole::State);
  }

  // A field read and written through accessors (a value that is computed, such as a position).
  template <class F>
  TypeDescriber& Property(const std::string& name, F (T::*getter)() const, void (T::*setter)(F),
                          FieldRole role = FieldRole::Setting) {
    using Tr = FieldTraits<F>;
    FieldDesc f = FieldOfType<F>(name, role);
    f.get = [getter](const Component& c, ValueContext& ctx) {
      return Tr::ToJson((static_cast<const T&>(c).*getter)(), ctx);
    };
    f.set = [getter, setter](Component& c, const Json& j, ValueContext& ctx) {
      F v = (static_cast<T&>(c).*getter)();
      Tr::FromJson(v, j, ctx);
      (static_cast<T&>(c).*setter)(v);
    };
    f.remap = [](Component&, const RemapTable&) {};
    d_.fields.push_back(std::move(f));
    last_ = Last::Field;
    return *this;
  }

  template <class R, class... A>
  TypeDescriber& Operation(const std::string& name, R (T::*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "an operation takes at most one argument");
    OperationDesc op;
    op.name = name;
    std::string call = d_.shortName + "." + name;  // as event lists write it
    if constexpr (sizeof...(A) == 1) {
      using Arg = detail::ArgOf<typename detail::FirstOf<A...>::type>;
      op.arg = FieldTraits<Arg>::kind;
      op.argTypeName = FieldTraits<Arg>::TypeName();
      op.invoke = [fn, call](Component& c, const Json& j, ValueContext& ctx) {
        if (j.is_null()) throw ValueError("the operation needs an argument");
        auto value = detail::ConvertArg<typename detail::FirstOf<A...>::type>(j, ctx);
        OperationCallScope scope(c, call);
        (static_cast<T&>(c).*fn)(std::move(value));
      };
    } else {
      op.invoke = [fn, call](Component& c, const Json&, ValueContext&) {
        OperationCallScope scope(c, call);
        (static_cast<T&>(c).*fn)();
      };
    }
    d_.operations.push_back(std::move(op));
    last_ = Last::Operation;
    return *this;
  }

  // A shared operation (a static function), with any number of arguments and an optional result.
  template <class R, class... A>
  TypeDescriber& Static(const std::string& name, R (*fn)(A...)) {
    StaticOperationDesc op;
    op.name = name;
    (op.params.push_back(FieldTraits<detail::ArgOf<A>>::kind), ...);
    (op.paramTypeNames.push_back(FieldTraits<detail::ArgOf<A>>::TypeName()), ...);
    op.invoke = [fn](const std::vector<Json>& args, ValueContext& ctx) -> Json {
      if (args.size() != sizeof...(A))
        throw ValueError("expected " + std::to_string(sizeof...(A)) + " argument(s), got " +
                         std::to_string(args.size()));
      return Call(fn, args, ctx, std::index_sequence_for<A...>{});
    };
    d_.statics.push_back(std::move(op));
    last_ = Last::None;
    return *this;
  }

 private:
  // A field's name, role and kinds, as its value type's traits give them.
  template <class F>
  static FieldDesc FieldOfType(const std::string& name, FieldRole role) {
    using Tr = FieldTraits<F>;
    FieldDesc f;
    f.name = name;
    f.role = role;
    f.kind = Tr::kind;
    f.typeName = Tr::TypeName();
    if constexpr (Tr::kind == FieldKind::List) f.elementKind = Tr::elementKind;
    if constexpr (Tr::kind == FieldKind::Enum)
      for (auto& m : Tr::Names().members)
        f.enumMembers.push_back(m.first);
    if constexpr (Tr::kind == FieldKind::List) {
      if constexpr (Tr::elementKind == FieldKind::Enum)
        for (auto& m : Tr::Elem::Names().members)
          f.enumMembers.push_back(m.first);
      if constexpr (Tr::elementKind == FieldKind::Record)
        f.recordSample = Tr::Elem::ToJson(typename F::value_type{}, DefaultValueContext());
    }
    return f;
  }

  template <class F>
  TypeDescriber& Member(const std::string& name, F T::*member, FieldRole role) {
    using Tr = FieldTraits<F>;
    FieldDesc f = FieldOfType<F>(name, role);
    f.get = [member](const Component& c, ValueContext& ctx) {
      return Tr::ToJson(static_cast<const T&>(c).*member, ctx);
    };
    f.set = [member](Component& c, const Json& j, ValueContext& ctx) {
      Tr::FromJson(static_cast<T&>(c).*member, j, ctx);
    };
    f.remap = [member](Component& c, const RemapTable& t) { Tr::Remap(static_cast<T&>(c).*member, t); };
    d_.fields.push_back(std::move(f));
    last_ = Last::Field;
    return *this;
  }
  template <class R, class... A, size_t... I>
  static Json Call(R (*fn)(A...), const std::vector<Json>& args, ValueContext& ctx,
                   std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      fn(detail::ConvertArg<A>(args[I], ctx)...);
      return nullptr;
    } else {
      return detail::ConvertResult(fn(detail::ConvertArg<A>(args[I], ctx)...), ctx);
    }
  }
  TypeDesc& d_;
  enum class Last { None, Field, Operation } last_ = Last::None;
};

template <class T>
TypeDesc& TypeRegistry::Add(const std::string& fullName) {
  static_assert(std::is_base_of_v<Component, T>);
  auto d = std::make_unique<TypeDesc>();
  d->name = fullName;
  auto dot = fullName.rfind('.');
  d->shortName = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
  d->type = typeid(T);
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    d->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  if constexpr (!std::is_abstract_v<T> && std::is_copy_constructible_v<T>)
    d->clone = [](const Component& c) {
      return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(c)));
    };
  d->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  TypeDesc& ref = Insert(std::move(d));
  TypeDescriber<T> describer(ref);
  T::Describe(describer);
  return ref;
}

// Calls a registered operation by name on a component; false when it has no such operation.
bool CallOperation(Component& c, const std::string& operation, const Json& arg = nullptr);
// Sends a message: every component of `target` with that operation runs it. A message that no
// component answers is logged as an error.
void SendMessage(SceneObject& target, const std::string& operation, const Json& arg = nullptr);

}  // namespace askisi
