// Script values by field kind, and the comparisons of `expect`.
#include "app/runner/ScriptValue.h"

#include <gtest/gtest.h>

namespace askisi {
namespace {

// The field kind decides how the same text is read: 1 is a number for an enum, and empty text is
// null for an object reference, while a string needs "" to be written as empty.
TEST(ScriptValue, TextToJsonByKind) {
  struct Case {
    const char* text;
    FieldKind kind;
    Json json;
  };
  // Quotes come off a string only when they stand at both ends: " padded " keeps its inner spaces,
  // and "half keeps its lone quote. A Vec3 given as 1, -2.5 yields two numbers; the absent z is
  // not filled in at this stage.
  const Case cases[] = {
      {"true", FieldKind::Bool, true},
      {"false", FieldKind::Bool, false},
      {"-7", FieldKind::Int, -7},
      {"2.5", FieldKind::Float, 2.5},
      {"3", FieldKind::Float, 3.0},
      {"Σωστό! και τα δύο", FieldKind::String, "Σωστό! και τα δύο"},
      {"\" padded \"", FieldKind::String, " padded "},
      {"\"\"", FieldKind::String, ""},
      {"\"half", FieldKind::String, "\"half"},
      {"1 2", FieldKind::Vec2, Json::array({1.0, 2.0})},
      {"1 2 3", FieldKind::Vec3, Json::array({1.0, 2.0, 3.0})},
      {"1, -2.5", FieldKind::Vec3, Json::array({1.0, -2.5})},
      {"[4, 5]", FieldKind::Vec2, Json::array({4, 5})},
      {"#FF000080", FieldKind::Color, "#FF000080"},
      {"LockObject", FieldKind::Enum, "LockObject"},
      {"1", FieldKind::Enum, 1},
      {"Canvas/Item[1]", FieldKind::ObjectRef, "Canvas/Item[1]"},
      {"null", FieldKind::ComponentRef, nullptr},
      {"", FieldKind::ObjectRef, nullptr},
      {"pictures/μήλο.png", FieldKind::Picture, "pictures/μήλο.png"},
      {"{\"file\": \"a.png\", \"name\": \"x\"}", FieldKind::Picture, Json{{"file", "a.png"}, {"name", "x"}}},
      {"null", FieldKind::Sound, nullptr},
      {"[1, 2, 3]", FieldKind::List, Json::array({1, 2, 3})},
      {"{\"word\": \"α\"}", FieldKind::Record, Json{{"word", "α"}}},
      {"[]", FieldKind::EventList, Json::array()},
  };
  // All rows run in one test, so the text is added to the message to show which one failed.
  for (const Case& c : cases)
    EXPECT_EQ(ScriptValueToJson(c.text, c.kind), c.json) << c.text;
}

TEST(ScriptValue, BadTextSaysWhatWasExpected) {
  struct Case {
    const char* text;
    FieldKind kind;
    // Only a piece of the message, looked for with find, so the rest of the wording may change
    // freely.
    const char* message;
  };
  // Several rows sit just past a limit: 3000000000 is above the 32-bit maximum of 2147483647,
  // 1e999 is beyond what a double holds (about 1.8e308), and #12345 is one digit short. A Vec2
  // takes exactly two numbers, while a Vec3 accepts two or three and refuses four. Empty text is
  // refused for an enum, though it means null for an object reference.
  const Case cases[] = {
      {"yes", FieldKind::Bool, "expected true or false, got 'yes'"},
      {"1.5", FieldKind::Int, "expected a whole number"},
      {"3000000000", FieldKind::Int, "32-bit"},
      {"1e999", FieldKind::Float, "decimal number"},
      {"one", FieldKind::Float, "decimal number"},
      {"1", FieldKind::Vec2, "expected a vector 'x y'"},
      {"1 2 3", FieldKind::Vec2, "expected a vector 'x y'"},
      {"1 2 3 4", FieldKind::Vec3, "'x y z'"},
      {"1 b", FieldKind::Vec3, "'x y z'"},
      {"red", FieldKind::Color, "#RRGGBB"},
      {"#12345", FieldKind::Color, "#RRGGBB"},
      {"FF0000", FieldKind::Color, "#RRGGBB"},
      {"", FieldKind::Enum, "enum"},
      {"[1, 2", FieldKind::List, "a list written as JSON"},
      {"word", FieldKind::Record, "a record written as JSON"},
  };
  for (const Case& c : cases) {
    try {
      ScriptValueToJson(c.text, c.kind);
      // Reached only when nothing was thrown. ADD_FAILURE does not leave the function, so the
      // remaining rows are still tried.
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const ValueError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.text << " gave: " << e.what();
    }
  }
}

TEST(ScriptValue, Comparisons) {
  struct Case {
    Json actual;
    CompareOp op;
    Json expected;
    // Picks the rule of equality. Colours ignore letter case and take a missing alpha as FF, a
    // picture matches by its name or its file, and a sound matches by its file name without folder
    // and extension.
    FieldKind kind;
    bool holds;
  };
  // Vectors are compared with a tolerance per number: against this one, 1.0004 is off by 0.0004
  // and still equal, while 1.002 is off by 0.002 and is not.
  const Json v123 = Json::array({1.0, 2.0, 3.0});
  // The float tolerance applies to ordering as well: 0.9999 counts as equal to 1.0, so >= holds
  // and < does not, whereas 0.5 and 0.502 differ. For a Vec3, an expected value of two numbers
  // means z is 0, so [1, 2, 0] equals [1, 2] and [1, 2, 3] does not. Contains looks for a piece of
  // text in a string and for a whole element in a list. Records compare by key, whatever the
  // order, and 1 equals 1.0.
  const Case cases[] = {
      {3, CompareOp::Equal, 3, FieldKind::Int, true},
      {3, CompareOp::NotEqual, 4, FieldKind::Int, true},
      {3, CompareOp::Less, 4, FieldKind::Int, true},
      {4, CompareOp::Less, 4, FieldKind::Int, false},
      {4, CompareOp::LessEqual, 4, FieldKind::Int, true},
      {5, CompareOp::Greater, 4, FieldKind::Int, true},
      {4, CompareOp::GreaterEqual, 5, FieldKind::Int, false},
      // a float field holds 0.1f, the script writes 0.1
      {static_cast<double>(0.1f), CompareOp::Equal, 0.1, FieldKind::Float, true},
      {0.5, CompareOp::Equal, 0.502, FieldKind::Float, false},
      {0.9999, CompareOp::GreaterEqual, 1.0, FieldKind::Float, true},
      {0.9999, CompareOp::Less, 1.0, FieldKind::Float, false},
      {"Σωστό!", CompareOp::Equal, "Σωστό!", FieldKind::String, true},
      {"Σωστό!", CompareOp::Equal, "Σωστό", FieldKind::String, false},
      {"Σωστό!", CompareOp::Contains, "ωστ", FieldKind::String, true},
      {"abc", CompareOp::Less, "abd", FieldKind::String, true},
      {true, CompareOp::Equal, true, FieldKind::Bool, true},
      {true, CompareOp::NotEqual, true, FieldKind::Bool, false},
      {v123, CompareOp::Equal, Json::array({1.0004, 2.0, 3.0}), FieldKind::Vec3, true},
      {v123, CompareOp::Equal, Json::array({1.002, 2.0, 3.0}), FieldKind::Vec3, false},
      {Json::array({1.0, 2.0, 0.0}), CompareOp::Equal, Json::array({1.0, 2.0}), FieldKind::Vec3, true},
      {v123, CompareOp::NotEqual, Json::array({1.0, 2.0}), FieldKind::Vec3, true},
      {"#FF0000", CompareOp::Equal, "#ff0000", FieldKind::Color, true},
      {"#FF0000", CompareOp::Equal, "#FF0000FF", FieldKind::Color, true},
      {"#FF0000", CompareOp::Equal, "#FE0000", FieldKind::Color, false},
      {Json{{"file", "fruit/μήλο.png"}, {"name", "μήλο"}}, CompareOp::Equal, "μήλο", FieldKind::Picture,
       true},
      {Json{{"file", "fruit/μήλο.png"}, {"name", "μήλο"}}, CompareOp::Equal, "fruit/μήλο.png",
       FieldKind::Picture, true},
      {Json{{"file", "fruit/μήλο.png"}, {"name", "μήλο"}}, CompareOp::Equal, "αχλάδι", FieldKind::Picture,
       false},
      {"sounds/beep.wav", CompareOp::Equal, "beep", FieldKind::Sound, true},
      {nullptr, CompareOp::Equal, nullptr, FieldKind::ObjectRef, true},
      {"Canvas/A", CompareOp::Equal, nullptr, FieldKind::ObjectRef, false},
      {"Canvas/A", CompareOp::NotEqual, nullptr, FieldKind::ObjectRef, true},
      {Json::array({1, 2, 3}), CompareOp::Equal, Json::array({1, 2, 3}), FieldKind::List, true},
      {Json::array({1, 2, 3}), CompareOp::Equal, Json::array({1, 2}), FieldKind::List, false},
      {Json::array({"α", "β"}), CompareOp::Contains, "β", FieldKind::List, true},
      {Json::array({"α", "β"}), CompareOp::Contains, "γ", FieldKind::List, false},
      {Json{{"word", "α"}, {"count", 1}}, CompareOp::Equal, Json{{"count", 1.0}, {"word", "α"}},
       FieldKind::Record, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareValues(c.actual, c.op, c.expected, c.kind), c.holds)
        << c.actual.dump() << " " << CompareOpText(c.op) << " " << c.expected.dump();
}

// A comparison that makes no sense for the kind throws instead of giving false, so a mistake in a
// script is not taken for a check that failed. Ordering is refused here for booleans, vectors and
// references, and Contains for whole numbers.
TEST(ScriptValue, ComparisonsThatDoNotApplyAreErrors) {
  EXPECT_THROW(CompareValues(true, CompareOp::Less, false, FieldKind::Bool), ValueError);
  EXPECT_THROW(CompareValues(3, CompareOp::Contains, 3, FieldKind::Int), ValueError);
  EXPECT_THROW(
      CompareValues(Json::array({1.0, 2.0}), CompareOp::Greater, Json::array({1.0, 2.0}), FieldKind::Vec2),
      ValueError);
  EXPECT_THROW(CompareValues("Canvas", CompareOp::Less, "Canvas", FieldKind::ObjectRef), ValueError);
}

TEST(ScriptValue, TextForMessages) {
  // Strings are shown in quotes, so spaces at the ends can be seen and the text "null" differs
  // from a null reference, which is written bare.
  EXPECT_EQ(ScriptValueText("two words", FieldKind::String), "\"two words\"");
  // 0.1f widened to double is about 0.10000000149, so printing the double in full would show
  // digits nobody wrote. The short form is expected, and whole numbers lose their .0.
  EXPECT_EQ(ScriptValueText(Json::array({static_cast<double>(0.1f), 2.0, -3.5}), FieldKind::Vec3),
            "0.1 2 -3.5");
  EXPECT_EQ(ScriptValueText(static_cast<double>(2.5f), FieldKind::Float), "2.5");
  EXPECT_EQ(ScriptValueText(nullptr, FieldKind::ObjectRef), "null");
  // The name comes first with the file in brackets, the two things a script may compare a picture
  // with.
  EXPECT_EQ(ScriptValueText(Json{{"file", "a/μήλο.png"}, {"name", "μήλο"}}, FieldKind::Picture),
            "μήλο (a/μήλο.png)");
  EXPECT_EQ(ScriptValueText(Json::array({1, 2}), FieldKind::List), "[1,2]");
}

}  // namespace
}  // namespace askisi
