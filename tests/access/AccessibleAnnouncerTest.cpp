// The live region's queue and the texts of a judged pair.
#include "engine/ui/AccessibleAnnouncer.h"

#include <gtest/gtest.h>

#include "tests/ui/UiFixture.h"

namespace {

class AnnouncerTest : public ui_test::UiTest {
 protected:
  AnnouncerTest() { askisi::ClearAnnouncements(); }
  ~AnnouncerTest() override { askisi::ClearAnnouncements(); }

  askisi::SceneObject* Card(const std::string& word) {
    askisi::SceneObject* card = Element("Card", {0, 0}, {10, 10});
    if (!word.empty())
      Element("Text", {0, 0}, {10, 10}, card)->AddComponent<askisi::TextLabel>()->text = word;
    return card;
  }
};

TEST_F(AnnouncerTest, OneEventSaysItsTextOnceAndInOrder) {
  askisi::Announce("Επίπεδο 1");
  askisi::Announce("Επίπεδο 1");  // the same event told twice in a frame
  askisi::Announce("");
  askisi::Announce("Σωστό!");
  askisi::Announce("Επίπεδο 1");  // said again after something else: a new event
  EXPECT_EQ(askisi::TakeAnnouncements(), (std::vector<std::string>{"Επίπεδο 1", "Σωστό!", "Επίπεδο 1"}));
  EXPECT_TRUE(askisi::TakeAnnouncements().empty());
  // Taken texts leave the queue, and the next frame's same text is said again.
  askisi::Announce("Σωστό!");
  EXPECT_EQ(askisi::TakeAnnouncements(), (std::vector<std::string>{"Σωστό!"}));
  EXPECT_EQ(askisi::RecentAnnouncements().size(), 4u);
}

TEST_F(AnnouncerTest, APairIsSaidByTheWordsItsCardsShow) {
  struct Case {
    const char *a, *b, *want;
  };
  for (const Case& c : std::vector<Case>{{"μήλο", "μήλο", "Σωστό! μήλο"},
                                         {"μεγάλος", "μικρός", "Σωστό! μεγάλος – μικρός"},
                                         {"", "σκύλος", "Σωστό! σκύλος"},
                                         {"γάτα", "", "Σωστό! γάτα"},
                                         {"", "", "Σωστό!"}}) {
    SCOPED_TRACE(std::string(c.a) + "/" + c.b);
    EXPECT_EQ(askisi::WithNames("Σωστό!", Card(c.a), Card(c.b)), c.want);
  }
  EXPECT_EQ(askisi::WithNames("Λάθος", nullptr, Card("πάπια")), "Λάθος πάπια");
}

}  // namespace
