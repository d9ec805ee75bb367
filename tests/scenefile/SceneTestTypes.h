// Component classes for the scene-file tests: one field of every supported kind, a target with
// operations for event lists, a base/derived pair and an abstract class, registered under "SceneTest.".
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scenefile/EngineTypes.h"

namespace scenetest {

enum class Mood { calm = 0, busy = 2 };
inline const askisi::EnumNames& DescribeEnum(Mood) {
  static const askisi::EnumNames n{"Mood", {{"calm", 0}, {"busy", 2}}};
  return n;
}

struct Pair {
  std::string word;
  int32_t count = 0;
  static void Describe(askisi::RecordDescriber<Pair>& d) {
    d.Name("SceneTest.Pair").Field("word", &Pair::word).Field("count", &Pair::count);
  }
};

class Target : public askisi::Component {
 public:
  int32_t hits = 0;
  int32_t added = 0;
  void Hit() { ++hits; }
  void Add(int32_t n) { added += n; }
  static void Describe(askisi::TypeDescriber<Target>& d) {
    d.Field("hits", &Target::hits)
        .Field("added", &Target::added)
        .Operation("Hit", &Target::Hit)
        .Operation("Add", &Target::Add);
  }
};

// A component with what the checks that teach look at: a setting and a look-alike, a ranged
// number, internal state, a scene-name setting, and an operation a scene file may not wire.
class Teach : public askisi::Component {
 public:
  int32_t timeBonus = 0;
  int32_t timeLimit = 0;
  float returnSpeed = 1;
  int32_t score = 0;
  std::string levelName;
  int32_t steps = 0;
  void Go() {}
  void Step() { ++steps; }
  static void Describe(askisi::TypeDescriber<Teach>& d) {
    d.Field("timeBonus", &Teach::timeBonus)
        .Field("timeLimit", &Teach::timeLimit)
        .Field("returnSpeed", &Teach::returnSpeed)
        .Range(0.1, 2)
        .State("score", &Teach::score)
        .Field("levelName", &Teach::levelName)
        .Operation("Go", &Teach::Go)
        .Operation("Step", &Teach::Step)
        .Internal();
  }
};

class Kinds : public askisi::Component {
 public:
  bool flag = false;
  int32_t count = 0;
  float speed = 0;
  std::string text;
  askisi::Vec2 size{};
  askisi::Vec3 offset{};
  askisi::Color tint{};
  Mood mood = Mood::calm;
  askisi::Ref<askisi::SceneObject> other;
  askisi::Ref<Target> target;
  Target* targetPtr = nullptr;
  askisi::PictureRef picture;
  askisi::SoundClipRef sound;
  std::vector<int32_t> numbers;
  std::vector<askisi::Ref<askisi::SceneObject>> objects;
  std::vector<askisi::PictureRef> pictures;
  Pair pair;
  std::vector<Pair> pairs;
  askisi::EventList onDone;

  static void Describe(askisi::TypeDescriber<Kinds>& d) {
    d.Field("flag", &Kinds::flag)
        .Field("count", &Kinds::count)
        .Field("speed", &Kinds::speed)
        .Field("text", &Kinds::text)
        .Field("size", &Kinds::size)
        .Field("offset", &Kinds::offset)
        .Field("tint", &Kinds::tint)
        .Field("mood", &Kinds::mood)
        .Field("other", &Kinds::other)
        .Field("target", &Kinds::target)
        .Field("targetPtr", &Kinds::targetPtr)
        .Field("picture", &Kinds::picture)
        .Field("sound", &Kinds::sound)
        .Field("numbers", &Kinds::numbers)
        .Field("objects", &Kinds::objects)
        .Field("pictures", &Kinds::pictures)
        .Field("pair", &Kinds::pair)
        .Field("pairs", &Kinds::pairs)
        .Field("onDone", &Kinds::onDone);
  }
};

class Base : public askisi::Component {
 public:
  int32_t baseValue = 1;
  std::string label = "base";
  static void Describe(askisi::TypeDescriber<Base>& d) {
    d.Field("baseValue", &Base::baseValue).Field("label", &Base::label);
  }
};

// Redeclares "label" as a number: the derived declaration is the one a scene sets.
class Derived : public Base {
 public:
  float label2 = 0;
  int32_t ownValue = 0;
  static void Describe(askisi::TypeDescriber<Derived>& d) {
    d.Base<Base>().Field("ownValue", &Derived::ownValue).Field("label", &Derived::label2);
  }
};

// Fields whose setters note the order they run in, declared out of alphabetical order (a file's
// keys come out of the document alphabetically): values are set base first, in declaration order.
class OrderBase : public askisi::Component {
 public:
  std::vector<std::string> setOrder;
  int32_t Zeta() const { return 0; }
  void SetZeta(int32_t) { setOrder.push_back("zeta"); }
  int32_t Alpha() const { return 0; }
  void SetAlpha(int32_t) { setOrder.push_back("alpha"); }
  static void Describe(askisi::TypeDescriber<OrderBase>& d) {
    d.Property("zeta", &OrderBase::Zeta, &OrderBase::SetZeta)
        .Property("alpha", &OrderBase::Alpha, &OrderBase::SetAlpha);
  }
};
class OrderDerived : public OrderBase {
 public:
  int32_t Mid() const { return 0; }
  void SetMid(int32_t) { setOrder.push_back("mid"); }
  int32_t Beta() const { return 0; }
  void SetBeta(int32_t) { setOrder.push_back("beta"); }
  static void Describe(askisi::TypeDescriber<OrderDerived>& d) {
    d.Base<OrderBase>()
        .Property("mid", &OrderDerived::Mid, &OrderDerived::SetMid)
        .Property("beta", &OrderDerived::Beta, &OrderDerived::SetBeta);
  }
};

class Abstract : public askisi::Component {
 public:
  virtual void Must() = 0;
  static void Describe(askisi::TypeDescriber<Abstract>&) {}
};

// Two classes with the same short name, so that the short name alone is ambiguous.
class TwinA : public askisi::Component {
 public:
  static void Describe(askisi::TypeDescriber<TwinA>&) {}
};
class TwinB : public askisi::Component {
 public:
  static void Describe(askisi::TypeDescriber<TwinB>&) {}
};

// Registers the engine types and the test types once per process (registering again would replace
// descriptions that loaded scenes point at).
inline void RegisterSceneTestTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  askisi::TypeRegistry& r = askisi::TypeRegistry::Get();
  askisi::RegisterEngineTypes(r);
  r.Add<Target>("SceneTest.Target");
  r.Add<Kinds>("SceneTest.Kinds");
  r.Add<Teach>("SceneTest.Teach");
  r.Add<Base>("SceneTest.Base");
  r.Add<Derived>("SceneTest.Derived");
  r.Add<OrderBase>("SceneTest.OrderBase");
  r.Add<OrderDerived>("SceneTest.OrderDerived");
  r.Add<Abstract>("SceneTest.Abstract");
  r.Add<TwinA>("SceneTest.A.SceneTwin");
  r.Add<TwinB>("SceneTest.B.SceneTwin");
}

inline std::filesystem::path DataDir() {
  return std::filesystem::path(ASKISI_SOURCE_DIR) / "tests/scenefile/data";
}

}  // namespace scenetest
