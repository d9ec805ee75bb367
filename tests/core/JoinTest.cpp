// Joining texts into message lists.
#include "engine/core/Join.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

using namespace askisi;

namespace {

// Checks that Join and AppendItem put a separator between neighbouring items and nowhere else, for
// plain texts and for items whose text comes from a projection.
TEST(Join, ListsWithSeparatorsOnlyBetweenItems) {
  struct Row {
    std::vector<std::string> items;
    std::string_view separator;
    std::string joined;
  };
  const Row rows[] = {
      {{}, ", ", ""},
      {{"a"}, ", ", "a"},
      {{"a", "b", "c"}, ", ", "a, b, c"},
      {{"", "b"}, ", ", ", b"},  // an empty item still takes its place
      {{"x", "y"}, " | ", "x | y"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Join(row.items, row.separator), row.joined) << row.joined;
}

TEST(Join, TakesTheTextOfEachItemThroughAProjection) {
  struct Named {
    std::string name;
    int n;
  };
  std::vector<Named> items{{"θέση", 1}, {"χρόνος", 2}};
  EXPECT_EQ(Join(items, ", ", [](const Named& x) { return x.name; }), "θέση, χρόνος");
  EXPECT_EQ(Join(items, "+", [](const Named& x) { return std::to_string(x.n); }), "1+2");
  // A plain array of C strings needs no projection, and the separator left out here is a comma and
  // a space.
  const char* raw[] = {"p", "q"};
  EXPECT_EQ(Join(raw), "p, q");
}

TEST(Join, AppendItemBuildsTheSameListInsideAVisit) {
  // AppendItem gets no index, so the list so far must tell it whether a separator is due: the
  // empty list becomes "one", then "one, two".
  std::string list;
  for (const char* item : {"one", "two", "three"})
    AppendItem(list, item);
  EXPECT_EQ(list, "one, two, three");
  std::string slashes;
  AppendItem(slashes, "a", "/");
  AppendItem(slashes, "b", "/");
  EXPECT_EQ(slashes, "a/b");
}

}  // namespace
