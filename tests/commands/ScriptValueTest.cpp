// Script values by field kind, and the comparisons of `expect`.
#include "app/commands/ScriptValue.h"

#include <limits>
#include <span>

#include <gtest/gtest.h>

#include "engine/scenefile/SceneLoader.h"

namespace askisi {
namespace {

TEST(ScriptValue, TextToJsonByKind) {
  struct Case {
    const char* text;
    FieldKind kind;
    Json json;
  };
  // The kind decides what the same text means: "1" is a number for an enum, and "null" or an empty
  // text is no reference for an object. A text loses its quotes when both are there, so "half with
  // its single quote stays whole. A Vec3 may be given two numbers and keeps just those two; the
  // comparison below treats the absent z as 0. An enum name passes through unchecked, as the kind
  // does not tell which enum it is.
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
  for (const Case& c : cases)
    EXPECT_EQ(ScriptValueToJson(c.text, c.kind), c.json) << c.text;
}

TEST(ScriptValue, BadTextSaysWhatWasExpected) {
  struct Case {
    const char* text;
    FieldKind kind;
    const char* message;
  };
  // 3000000000 is a whole number but exceeds 2147483647, the largest 32-bit value, and 1e999
  // exceeds the largest double. The vector rows mark the limits: Vec2 takes neither one number nor
  // three, and Vec3 refuses four. A colour needs both the # and a full set of digits. An empty
  // text, which means no reference for an object, is an error for an enum.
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
    // The exception is caught by hand because its message is checked as well as its type. A row
    // that is accepted adds a failure and the loop goes on, so one run shows every bad row.
    try {
      ScriptValueToJson(c.text, c.kind);
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const ValueError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.text << " gave: " << e.what();
    }
  }
}

// One row of `actual OP expected` for a field of some kind, and whether it must hold.
struct Comparison {
  Json actual;
  CompareOp op;
  Json expected;
  // Selects the rule of comparison. As a Sound, "sounds/beep.wav" equals "beep", while a String
  // has to match in full.
  FieldKind kind;
  bool holds;
};

// Takes a span so that tables of different lengths can share the loop. A failed row prints both
// values and the operator, since the line reported is the same for all rows.
void ExpectComparisons(std::span<const Comparison> cases) {
  for (const Comparison& c : cases)
    EXPECT_EQ(CompareValues(c.actual, c.op, c.expected, c.kind), c.holds)
        << c.actual.dump() << " " << CompareOpText(c.op) << " " << c.expected.dump();
}

TEST(ScriptValue, Comparisons) {
  // Shared by the Vec3 rows. Against it 1.0004 still passes for 1 and 1.002 does not, so the
  // tolerance of a component lies between those two differences.
  const Json v123 = Json::array({1.0, 2.0, 3.0});
  // Number comparisons allow a small difference, and the ordering operators follow the same rule:
  // 0.9999 counts as equal to 1, so >= holds and < does not. An absent z counts as 0, so [1, 2, 0]
  // equals [1, 2] but [1, 2, 3] does not. Colours ignore letter case and take absent alpha as FF.
  // A picture matches by name or by file, and a sound by its path or by the file name without
  // folder and extension. Records ignore the order of their keys, while lists depend on the order
  // of their elements.
  const Comparison cases[] = {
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
      // Every kind also has rows that must not hold, so a comparison that always holds fails here.
      {"sounds/beep.wav", CompareOp::Equal, "sounds/beep.wav", FieldKind::Sound, true},
      {"sounds/beep.wav", CompareOp::Equal, "boop", FieldKind::Sound, false},
      {"sounds/beep.wav", CompareOp::Equal, "sounds/boop.wav", FieldKind::Sound, false},
      {"sounds/beep.wav", CompareOp::NotEqual, "beep", FieldKind::Sound, false},
      {"sounds/beep.wav", CompareOp::Contains, "eep", FieldKind::Sound, true},
      {"sounds/beep.wav", CompareOp::Contains, "oop", FieldKind::Sound, false},
      {nullptr, CompareOp::Equal, "beep", FieldKind::Sound, false},
      {Json{{"word", "α"}, {"count", 1}}, CompareOp::Equal, Json{{"word", "β"}, {"count", 1}},
       FieldKind::Record, false},
      {Json{{"word", "α"}, {"count", 1}}, CompareOp::Equal, Json{{"word", "α"}, {"count", 2}},
       FieldKind::Record, false},
      {Json{{"word", "α"}, {"count", 1}}, CompareOp::Equal, Json{{"word", "α"}}, FieldKind::Record, false},
      {Json{{"word", "α"}}, CompareOp::Equal, Json{{"text", "α"}}, FieldKind::Record, false},
      {Json{{"word", "α"}}, CompareOp::NotEqual, Json{{"word", "β"}}, FieldKind::Record, true},
      {Json::array({Json{{"target", "A"}, {"call", "T.Run"}}}), CompareOp::Equal,
       Json::array({Json{{"target", "A"}, {"call", "T.Run"}}}), FieldKind::EventList, true},
      {Json::array({Json{{"target", "A"}, {"call", "T.Run"}}}), CompareOp::Equal,
       Json::array({Json{{"target", "B"}, {"call", "T.Run"}}}), FieldKind::EventList, false},
      {Json::array({Json{{"target", "A"}, {"call", "T.Run"}}}), CompareOp::Contains,
       Json{{"target", "A"}, {"call", "T.Stop"}}, FieldKind::EventList, false},
      {"busy", CompareOp::Equal, "busy", FieldKind::Enum, true},
      {"busy", CompareOp::Equal, "calm", FieldKind::Enum, false},
      {2, CompareOp::NotEqual, 2, FieldKind::Enum, false},
      {Json::array({1.0, 2.0}), CompareOp::Equal, Json::array({1.0, 2.5}), FieldKind::Vec2, false},
      {Json::array({1.0, 2.0}), CompareOp::NotEqual, Json::array({1.0, 2.0}), FieldKind::Vec2, false},
      {"Canvas/A", CompareOp::Equal, "Canvas/B", FieldKind::ComponentRef, false},
      {"Canvas/A", CompareOp::Equal, "Canvas/A", FieldKind::ComponentRef, true},
      {false, CompareOp::Equal, true, FieldKind::Bool, false},
      {"#FF0000", CompareOp::NotEqual, "#ff0000", FieldKind::Color, false},
      {Json{{"file", "fruit/μήλο.png"}, {"name", "μήλο"}}, CompareOp::Contains, "ήλ", FieldKind::Picture,
       true},
      {Json{{"file", "fruit/μήλο.png"}, {"name", "μήλο"}}, CompareOp::NotEqual, "μήλο", FieldKind::Picture,
       false},
      {Json::array({"α", "β"}), CompareOp::NotEqual, Json::array({"α", "β"}), FieldKind::List, false},
      {Json::array({"α", "β"}), CompareOp::Equal, Json::array({"β", "α"}), FieldKind::List, false},
      {"abc", CompareOp::Greater, "abd", FieldKind::String, false},
      {"Σωστό!", CompareOp::Contains, "Λάθος", FieldKind::String, false},
      {3, CompareOp::Equal, 4, FieldKind::Int, false},
      {3, CompareOp::GreaterEqual, 4, FieldKind::Int, false},
  };
  // Contains depends on the kind as well. For texts, sounds and pictures a part is enough, as
  // "eep" in "sounds/beep.wav". For a list of events the whole element has to match: an entry with
  // the same target but a different call is not contained. When you add a kind or a rule, add a
  // row that holds and one that does not.
  ExpectComparisons(cases);
}

// An infinity equals only itself, and a NaN nothing: a value that went infinite or NaN never
// passes for a number the script expects.
TEST(ScriptValue, InfinitiesAndNaNsHoldOnlyWhenExactlyEqual) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Infinity needs rows of its own because a tolerance that grows with the larger value would
  // itself become infinite, and then any number would pass as equal. NaN fails each operator tried
  // here except !=, even against itself. The last rows put these values inside a vector, a list
  // and a record, where the same rules have to apply to each element.
  const Comparison cases[] = {
      {inf, CompareOp::Equal, 123456, FieldKind::Float, false},
      {inf, CompareOp::Equal, 123456.0, FieldKind::Int, false},
      {123456.0, CompareOp::Equal, inf, FieldKind::Float, false},
      {inf, CompareOp::NotEqual, 123456, FieldKind::Float, true},
      {inf, CompareOp::Equal, inf, FieldKind::Float, true},
      {inf, CompareOp::Equal, -inf, FieldKind::Float, false},
      {inf, CompareOp::Greater, 1e30, FieldKind::Float, true},
      {-inf, CompareOp::Less, -1e30, FieldKind::Float, true},
      {inf, CompareOp::LessEqual, 1e30, FieldKind::Float, false},
      {nan, CompareOp::Equal, nan, FieldKind::Float, false},
      {nan, CompareOp::Equal, 0.0, FieldKind::Float, false},
      {nan, CompareOp::NotEqual, 0.0, FieldKind::Float, true},
      {nan, CompareOp::Greater, 0.0, FieldKind::Float, false},
      {nan, CompareOp::Less, 0.0, FieldKind::Float, false},
      {nan, CompareOp::GreaterEqual, 0.0, FieldKind::Float, false},
      {Json::array({inf, 0.0, 0.0}), CompareOp::Equal, Json::array({1.0, 0.0, 0.0}), FieldKind::Vec3, false},
      {Json::array({nan, 0.0}), CompareOp::Equal, Json::array({nan, 0.0}), FieldKind::Vec2, false},
      {Json::array({inf}), CompareOp::Equal, Json::array({5.0}), FieldKind::List, false},
      {Json{{"score", inf}}, CompareOp::Equal, Json{{"score", 7.0}}, FieldKind::Record, false},
  };
  ExpectComparisons(cases);
  EXPECT_FALSE(NearlyEqual(inf, 1e300));
  // The two numbers are about 1e291 apart, yet differ by one part in a billion. For large values
  // the tolerance must therefore scale with their size; a fixed one would fail here.
  EXPECT_TRUE(NearlyEqual(1e300, 1e300 * (1 + 1e-9)));
}

// Values come as deep as scene files may nest them, and no deeper: deeper ones are refused before
// anything walks them.
TEST(ScriptValue, NestingDeeperThanSceneFilesIsRefused) {
  // Repeats the opening text and then the closing text, so depth 3 with brackets gives [[[]]].
  // With {"a": as the opening, the innermost pair has no value, so the depth has to be refused
  // before a JSON reader gets as far as the middle.
  auto nested = [](int depth, const char* open, const char* close) {
    std::string s;
    for (int i = 0; i < depth; ++i)
      s += open;
    for (int i = 0; i < depth; ++i)
      s += close;
    return s;
  };
  // The limit itself is still allowed; the first row of the table below goes one level further and
  // must fail.
  EXPECT_NO_THROW(ScriptValueToJson(nested(kMaxSceneNesting, "[", "]"), FieldKind::List));
  // Brackets inside a text do not count.
  EXPECT_NO_THROW(ScriptValueToJson("[\"" + std::string(1000, '[') + "\"]", FieldKind::List));
  // The text is an owned string here, unlike in the other tables, because the rows are built at
  // run time.
  struct Case {
    std::string text;
    FieldKind kind;
  };
  // At 100,000 levels, code that calls itself once per level could run out of stack, so the check
  // has to come before any such walk. Vec3 and Color never need nesting, but JSON text given for
  // them must meet the same check and report the depth, not a badly written vector or colour. In
  // the Picture row the nesting sits inside a field of an object.
  const Case cases[] = {
      {nested(kMaxSceneNesting + 1, "[", "]"), FieldKind::List},
      {nested(100'000, "[", "]"), FieldKind::List},
      {nested(100'000, "{\"a\":", "}"), FieldKind::Record},
      {nested(100'000, "[", "]"), FieldKind::EventList},
      {nested(100'000, "[", "]"), FieldKind::Vec3},
      {nested(100'000, "[", "]"), FieldKind::Color},
      {"{\"file\":" + nested(100'000, "[", "]") + "}", FieldKind::Picture},
  };
  for (const Case& c : cases) {
    try {
      ScriptValueToJson(c.text, c.kind);
      // Prints the size instead of the text, which for the bracket rows of 100,000 levels is
      // 200,000 bytes long.
      ADD_FAILURE() << FieldKindName(c.kind) << " of " << c.text.size() << " bytes was accepted";
    } catch (const ValueError& e) {
      // The message gives the limit as 256, so a change of kMaxSceneNesting has to be matched
      // here.
      EXPECT_NE(std::string(e.what()).find("nested at most 256 levels deep"), std::string::npos) << e.what();
    }
  }
}

TEST(ScriptValue, ComparisonsThatDoNotApplyAreErrors) {
  // An operator that makes no sense for a kind throws instead of returning false. Returned as
  // false, it would look like an expectation that did not hold, and the script's author would
  // search for the fault in the scene.
  EXPECT_THROW(CompareValues(true, CompareOp::Less, false, FieldKind::Bool), ValueError);
  EXPECT_THROW(CompareValues(3, CompareOp::Contains, 3, FieldKind::Int), ValueError);
  EXPECT_THROW(
      CompareValues(Json::array({1.0, 2.0}), CompareOp::Greater, Json::array({1.0, 2.0}), FieldKind::Vec2),
      ValueError);
  // Both sides are equal, so the refusal comes from the operator and the kind, not from the
  // values.
  EXPECT_THROW(CompareValues("Canvas", CompareOp::Less, "Canvas", FieldKind::ObjectRef), ValueError);
}

TEST(ScriptValue, TextForMessages) {
  // Quotes around a text make its spaces and its ends visible in a message.
  EXPECT_EQ(ScriptValueText("two words", FieldKind::String), "\"two words\"");
  // As a double, 0.1f is about 0.10000000149. The message must show the short 0.1 that a script
  // would write, and the numbers are separated by spaces as in a script.
  EXPECT_EQ(ScriptValueText(Json::array({static_cast<double>(0.1f), 2.0, -3.5}), FieldKind::Vec3),
            "0.1 2 -3.5");
  EXPECT_EQ(ScriptValueText(static_cast<double>(2.5f), FieldKind::Float), "2.5");
  EXPECT_EQ(ScriptValueText(nullptr, FieldKind::ObjectRef), "null");
  // A picture shows its name first and the file in brackets, the two forms by which an expectation
  // can match it.
  EXPECT_EQ(ScriptValueText(Json{{"file", "a/μήλο.png"}, {"name", "μήλο"}}, FieldKind::Picture),
            "μήλο (a/μήλο.png)");
  EXPECT_EQ(ScriptValueText(Json::array({1, 2}), FieldKind::List), "[1,2]");
}

}  // namespace
}  // namespace askisi
