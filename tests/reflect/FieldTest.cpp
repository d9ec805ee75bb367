// Registered fields: their roles, and the range checks every number goes through.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"

using namespace askisi;

namespace {

// Registers a small component and checks its fields through their descriptors, then feeds the
// number conversions directly. Field() registers a setting and State() a state; both go into one
// ordered list, and both are read and written as Json through get and set. Numbers that do not fit
// the C++ type must throw ValueError instead of being rounded or wrapped.
class Gauge : public Component {
 public:
  float limit = 5;
  int32_t readings = 0;
  std::string label;

  static void Describe(TypeDescriber<Gauge>& d) {
    d.Field("limit", &Gauge::limit).State("readings", &Gauge::readings).Field("label", &Gauge::label);
  }
};

TEST(FieldRoles, SettingsAndStateAreMarkedAndBothStayReadableAndWritable) {
  const TypeDesc& type = TypeRegistry::Get().Add<Gauge>("Test.Gauge");
  struct Row {
    const char* name;
    FieldRole role;
    Json written;
  };
  const Row rows[] = {
      {"limit", FieldRole::Setting, 2.5},
      {"readings", FieldRole::State, 7},
      {"label", FieldRole::Setting, "ζυγός"},
  };
  // One object takes all the writes, so the check after the loop can still see the 7 written by
  // the second row.
  Gauge g;
  for (const Row& row : rows) {
    const FieldDesc* f = type.FindField(row.name);
    ASSERT_NE(f, nullptr) << row.name;
    EXPECT_EQ(f->role, row.role) << row.name;
    EXPECT_EQ(f->IsSetting(), row.role == FieldRole::Setting) << row.name;
    f->set(g, row.written, DefaultValueContext());
    // Exact comparison works because 2.5 has an exact float form; a value such as 0.1 would come
    // back changed.
    EXPECT_EQ(f->get(g, DefaultValueContext()), row.written) << row.name;
  }
  // Reads the member itself, since get and set could agree with each other and still use the wrong
  // place.
  EXPECT_EQ(g.readings, 7);
  // Declaration order is kept across both kinds, as listings and dumps rely on.
  std::vector<std::string> order;
  type.ForEachField([&](const FieldDesc& f) { order.push_back(f.name); });
  EXPECT_EQ(order, (std::vector<std::string>{"limit", "readings", "label"}));
}

TEST(FieldValues, NumbersBeyondTheirFieldsRangeAreRefused) {
  ValueContext ctx;
  float f = 0;
  int32_t i = 0;
  // The largest float is about 3.4028e38, so 3.5e38 is just too big while 3.4e38 below still fits.
  for (const char* text : {"1e300", "-1e39", "3.5e38"})
    EXPECT_THROW(FieldTraits<float>::FromJson(f, Json::parse(text), ctx), ValueError) << text;
  // The first is 2^64 - 1, which would turn into -1 if cut to 32 bits; the next two lie one step
  // outside the int32_t range, and 1.5 is no whole number.
  for (const char* text : {"18446744073709551615", "2147483648", "-2147483649", "1.5"})
    EXPECT_THROW(FieldTraits<int32_t>::FromJson(i, Json::parse(text), ctx), ValueError) << text;
  FieldTraits<float>::FromJson(f, Json::parse("3.4e38"), ctx);
  EXPECT_FLOAT_EQ(f, 3.4e38f);
  FieldTraits<int32_t>::FromJson(i, Json::parse("-2147483648"), ctx);
  EXPECT_EQ(i, INT32_MIN);
}

}  // namespace
