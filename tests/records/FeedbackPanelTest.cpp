// Rightanswer and Wronganswer: each showing hides the panel again after its own time of scaled
// game time, standing still while time does, and a showing cut short leaves no timer behind.
#include "game/records/Rightanswer.h"
#include "game/records/Wronganswer.h"
#include "tests/records/RecordsFixture.h"

namespace records_test {
namespace {

struct PanelCase {
  const char* name;
  void (*build)(askisi::Scene&);
  float seconds;
};

template <class Panel>
void PanelScene(askisi::Scene& s) {
  Add(s, "Panel")->AddComponent<Panel>();
}

const PanelCase kPanels[] = {{"Rightanswer", PanelScene<Rightanswer>, 1.5f},
                             {"Wronganswer", PanelScene<Wronganswer>, 1.0f}};

class FeedbackPanelTest : public RecordsTest {
 protected:
  bool Shown() { return engine.Find("Panel", true)->ActiveSelf(); }
  void Show(bool shown) { engine.Find("Panel", true)->SetActive(shown); }
};

TEST_F(FeedbackPanelTest, APanelShownAtLoadHidesItselfAfterItsTime) {
  for (const PanelCase& c : kPanels) {
    SCOPED_TRACE(c.name);
    Install(c.build);
    Run(c.seconds - 0.1f);
    EXPECT_TRUE(Shown());
    Run(0.2f);
    EXPECT_FALSE(Shown());
  }
}

TEST_F(FeedbackPanelTest, WithTheTimeScaleAtZeroAPanelStaysUntilTimeRunsAgain) {
  for (const PanelCase& c : kPanels) {
    SCOPED_TRACE(c.name);
    Install(c.build);
    engine.clock.timeScale = 0;
    Run(5.0f);
    EXPECT_TRUE(Shown());
    engine.clock.timeScale = 1;
    Run(c.seconds - 0.1f);
    EXPECT_TRUE(Shown());
    Run(0.2f);
    EXPECT_FALSE(Shown());
  }
}

TEST_F(FeedbackPanelTest, EachShowingStartsAFullWaitOfItsOwn) {
  for (const PanelCase& c : kPanels) {
    SCOPED_TRACE(c.name);
    Install(c.build);
    Run(0.3f);
    Show(false);  // hidden by other means
    Run(0.3f);
    Show(true);
    // The first showing's timer would have hidden the panel by now.
    Run(c.seconds - 0.1f);
    EXPECT_TRUE(Shown());
    Run(0.2f);
    EXPECT_FALSE(Shown());
    // And a panel shown again after hiding itself hides itself again.
    Show(true);
    Run(c.seconds + 0.1f);
    EXPECT_FALSE(Shown());
  }
}

}  // namespace
}  // namespace records_test
