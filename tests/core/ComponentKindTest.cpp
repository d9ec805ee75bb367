// Finding components by kind: the remembered answer must be what a dynamic_cast gives, for a
// class, its bases and unrelated classes, on originals and copies, in attach order.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/CoreTypes.h"
#include "engine/reflect/TypeRegistry.h"

using namespace askisi;

namespace {

class Base : public Component {};
class Middle : public Base {};
class Leaf : public Middle {};
class Other : public Component {};
// A mix-in outside the component tree: found by a cross cast.
class Speaks {
 public:
  virtual ~Speaks() = default;
};
class Talker : public Component, public Speaks {};

TEST(ComponentKindTest, AKindIsFoundAsItselfAndAsEachBaseAndNothingElse) {
  SceneObject o("O");
  Leaf* leaf = o.AddComponent<Leaf>();
  Other* other = o.AddComponent<Other>();
  Talker* talker = o.AddComponent<Talker>();
  // Ask twice: the second answer comes from what the first one remembered.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(o.GetComponent<Leaf>(), leaf);
    EXPECT_EQ(o.GetComponent<Middle>(), leaf);
    EXPECT_EQ(o.GetComponent<Base>(), leaf);
    EXPECT_EQ(o.GetComponent<Other>(), other);
    EXPECT_EQ(o.GetComponent<Speaks>(), static_cast<Speaks*>(talker));
    EXPECT_EQ(o.GetComponent<Talker>(), talker);
    EXPECT_EQ(o.GetComponent<UiRect>(), nullptr);  // a plain object's placement is no UiRect
    EXPECT_EQ(o.GetComponent<Placement>(), &o.GetPlacement());
    EXPECT_EQ(other->As<Base>(), nullptr);
    EXPECT_EQ(leaf->As<Other>(), nullptr);
    const Component* c = leaf;
    EXPECT_EQ(c->As<Middle>(), leaf);
  }
}

TEST(ComponentKindTest, GetComponentsKeepsAttachOrderAcrossSubclasses) {
  SceneObject o("O");
  Middle* a = o.AddComponent<Middle>();
  o.AddComponent<Other>();
  Leaf* b = o.AddComponent<Leaf>();
  Base* c = o.AddComponent<Base>();
  EXPECT_EQ(o.GetComponents<Base>(), (std::vector<Base*>{a, b, c}));
  EXPECT_EQ(o.GetComponents<Middle>(), (std::vector<Middle*>{a, b}));
  EXPECT_EQ(o.GetComponents<Leaf>(), (std::vector<Leaf*>{b}));
}

// The placement swap and copies: what was remembered for one component is never taken for another.
TEST(ComponentKindTest, AReplacedPlacementAndACopyAnswerForThemselves) {
  RegisterCoreTypes(TypeRegistry::Get());
  Engine engine;
  SceneObject* plain = engine.CreateObject("Plain");
  EXPECT_EQ(plain->GetUiRect(), nullptr);
  UiRect& rect = plain->MakeUiRect();
  EXPECT_EQ(plain->GetUiRect(), &rect);
  EXPECT_EQ(plain->GetComponent<Placement>(), &rect);

  SceneObject* copy = engine.Instantiate(*plain);
  ASSERT_NE(copy->GetUiRect(), nullptr);
  EXPECT_NE(copy->GetUiRect(), &rect);
  EXPECT_EQ(engine.Instantiate(*engine.CreateObject("Other"))->GetUiRect(), nullptr);
}

}  // namespace
