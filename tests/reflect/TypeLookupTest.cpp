// Finding a registered class by name, and saying why a name finds none.
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

using namespace askisi;

namespace {

// Registers three empty components, two of which share the short name LookupTwin under different
// prefixes, and looks them up by full, short and wrong names. Lookup returns a result that carries
// the type or the reason there is none; Find returns just the pointer. The types are empty because
// only their registered names matter here.
struct LookupTwinA : Component {
  static void Describe(TypeDescriber<LookupTwinA>&) {}
};
struct LookupTwinB : Component {
  static void Describe(TypeDescriber<LookupTwinB>&) {}
};
struct LookupSingle : Component {
  static void Describe(TypeDescriber<LookupSingle>&) {}
};

TEST(TypeLookup, FullAndUniqueShortNamesFindTheClassAndOtherNamesSayWhy) {
  TypeRegistry& r = TypeRegistry::Get();
  // The rows compare addresses, so a description must stay where it is while further types are
  // added.
  const TypeDesc& a = r.Add<LookupTwinA>("LookupA.LookupTwin");
  const TypeDesc& b = r.Add<LookupTwinB>("LookupB.LookupTwin");
  const TypeDesc& single = r.Add<LookupSingle>("LookupC.Single");
  struct Row {
    const char* name;
    const TypeDesc* found;
    bool ambiguous;
    const char* problem;
  };
  // Only a whole full name or a whole short name counts: LookupTwine is one letter too long, and
  // LookupA is just a prefix, so both are unknown and not ambiguous.
  const Row rows[] = {
      {"LookupA.LookupTwin", &a, false, ""},
      {"LookupB.LookupTwin", &b, false, ""},
      {"Single", &single, false, ""},
      {"LookupC.Single", &single, false, ""},
      {"LookupTwin", nullptr, true,
       "the component type 'LookupTwin' is ambiguous (LookupA.LookupTwin, LookupB.LookupTwin): write the "
       "full "
       "name"},
      {"LookupTwine", nullptr, false, "unknown component type 'LookupTwine'"},
      {"", nullptr, false, "unknown component type ''"},
      {"LookupA", nullptr, false, "unknown component type 'LookupA'"},
  };
  for (const Row& row : rows) {
    TypeLookup found = r.Lookup(row.name);
    EXPECT_EQ(found.type, row.found) << row.name;
    EXPECT_EQ(static_cast<bool>(found), row.found != nullptr) << row.name;
    EXPECT_EQ(found.Ambiguous(), row.ambiguous) << row.name;
    EXPECT_EQ(found.Problem(), row.problem) << row.name;
    // Find gives null for unknown and ambiguous names alike; Lookup is needed to tell them apart.
    EXPECT_EQ(r.Find(row.name), row.found) << row.name;
  }
}

}  // namespace
