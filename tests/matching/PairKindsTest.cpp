// The table of pair kinds: each row's parts agree with one another. A spreadsheet row that
// `askisi new` turns into an element of the kind's list is read back by the controller's field of
// that name, is played as that kind, builds one pair and is named by the kind's title; the list
// fields keep their place in the controller's description.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scenefile/ContentFolder.h"
#include "game/matching/PairKind.h"
#include "tests/matching/MatchingFixture.h"

namespace matching_test {
namespace {

struct KindCase {
  const char* key;
  std::vector<std::string> cells;  // one row of the kind's spreadsheet
  const char* title;               // what the feedback calls the pair
};

const std::vector<KindCase>& KindCases() {
  static const std::vector<KindCase> cases = {
      {"ImageText", {"common/pictures/fruit/μήλο.png", ""}, "μήλο"},
      {"TextText", {"μέρα", "νύχτα"}, "μέρα – νύχτα"},
      {"ImageSound", {"common/pictures/fruit/μήλο.png", "common/sounds/words/μήλο.wav"}, "μήλο"},
      {"ImageImage", {"common/pictures/fruit/μήλο.png", "common/pictures/fruit/κεράσι.png"}, "μήλο – κεράσι"},
      {"TextTextMulti", {"2 + 2", "4", "3", "5"}, "2 + 2"},
  };
  return cases;
}

class PairKindsTest : public MatchingTest {
 protected:
  PairKindsTest() : content(std::string(ASKISI_SOURCE_DIR) + "/content") {
    askisi::AssetResolver::SetCurrent(&content);
  }
  ~PairKindsTest() override { askisi::AssetResolver::SetCurrent(nullptr); }
  askisi::ContentFolder content;
};

TEST_F(PairKindsTest, ARowOfEveryKindBecomesOnePairOfThatKind) {
  const askisi::TypeDesc* type = askisi::TypeRegistry::Get().Find("Zorbel.ZRBGameController");
  ASSERT_NE(type, nullptr);
  for (const Zorbel::PairKind& kind : Zorbel::PairKinds()) {
    SCOPED_TRACE(kind.key);
    auto k = std::find_if(KindCases().begin(), KindCases().end(),
                          [&](const KindCase& c) { return std::string(c.key) == kind.key; });
    ASSERT_NE(k, KindCases().end()) << "a kind without a case here";
    const askisi::FieldDesc* field = type->FindField(kind.field);
    ASSERT_NE(field, nullptr);
    const askisi::Json list = askisi::Json::array({kind.item(k->cells, 0)});
    ZRBGameController* c = Start([&](SceneParts& p) {
      field->set(*p.controller, list, askisi::DefaultValueContext());
      p.controller->pairsCount = 2;
    });
    EXPECT_EQ(c->pairsType, kind.key);
    EXPECT_EQ(kind.listLength(*c), 1u);
    EXPECT_EQ(c->pairsLeft, 1);
    EXPECT_EQ(kind.steps.title(*c, 0), k->title);
    // Both cards of the pair, one in each group; a choices row adds its wrong answers.
    std::vector<std::string> first = ChildNames(c->firstGroup->Owner()),
                             second = ChildNames(c->secondGroup->Owner());
    EXPECT_EQ(first, std::vector<std::string>{"Pair0"});
    EXPECT_EQ(std::count(second.begin(), second.end(), "Pair0"), 1);
    EXPECT_EQ(second.size(), kind.key == std::string("TextTextMulti") ? k->cells.size() - 1 : 1u);
  }
}

TEST_F(PairKindsTest, TheListFieldsAreDescribedInTheOrderTheyAreDeclared) {
  std::vector<std::string> described;
  askisi::TypeRegistry::Get().Find("Zorbel.ZRBGameController")->ForEachField([&](const askisi::FieldDesc& f) {
    for (const Zorbel::PairKind& kind : Zorbel::PairKinds())
      if (f.name == kind.field) described.push_back(f.name);
  });
  EXPECT_EQ(described, (std::vector<std::string>{"pairs", "pairsTextText", "pairsTextTextMulti",
                                                 "pairsImageSound", "pairsImageImage"}));
}

}  // namespace
}  // namespace matching_test
