// The bar chart: bars as high as their share of the largest value (or of maxValue), in their
// slots (at least minSlots of them), coloured in turn, with their values above and labels below; new values
// rebuild it in place, hiding the bars no longer needed.
#include "engine/ui/BarChart.h"

#include "engine/core/Placement.h"
#include "tests/ui/UiFixture.h"

namespace {

using askisi::BarChart;
using askisi::Color;
using askisi::SceneObject;
using ui_test::UiTest;

class BarChartTest : public UiTest {
 protected:
  BarChartTest() {
    // 400 x 140 with 20 above for values and 20 below for labels: a plot of 400 x 100 at y 120..220.
    SceneObject* o = Element("Chart", {300, 170}, {400, 140});
    chart = o->AddComponent<BarChart>();
    chart->valueHeight = 20;
    chart->labelHeight = 20;
    chart->barGap = 0.5f;
  }
  SceneObject* Piece(const std::string& path) const { return engine.FindByPath("Canvas/Chart/Plot/" + path); }
  askisi::Rect2 RectOf(const std::string& path) const { return Piece(path)->GetUiRect()->WorldRect(); }
  std::string TextOf(const std::string& path) const {
    return Piece(path)->GetComponent<askisi::TextLabel>()->text;
  }

  BarChart* chart = nullptr;
};

TEST_F(BarChartTest, BarsStandInTheirSlotsAsHighAsTheirShareWithValuesAboveAndLabelsBelow) {
  const Color red{0.8f, 0.1f, 0.1f, 1}, blue{0.1f, 0.2f, 0.8f, 1};
  chart->values = {2, 0, 4, -1};
  chart->labels = {"α", "", "γ"};
  chart->colors = {red, blue};
  Frame();
  ASSERT_EQ(chart->bars, 4);

  // Slots of 100 px; half of each is gap, a quarter either side.
  struct Expected {
    const char* bar;
    float x, height;
  };
  for (const Expected& e : {Expected{"Bar[0]", 125, 50}, Expected{"Bar[1]", 225, 2},
                            Expected{"Bar[2]", 325, 100}, Expected{"Bar[3]", 425, 2}}) {
    SCOPED_TRACE(e.bar);
    const askisi::Rect2 r = RectOf(e.bar);
    EXPECT_NEAR(r.x, e.x, 0.01);
    EXPECT_NEAR(r.width, 50, 0.01);
    EXPECT_NEAR(r.y, 120, 0.01);  // every bar stands on the axis
    EXPECT_NEAR(r.height, e.height, 0.01);
  }
  EXPECT_EQ(Piece("Bar[2]")->GetComponent<askisi::Image>()->color, red);
  EXPECT_EQ(Piece("Bar[3]")->GetComponent<askisi::Image>()->color, blue);

  EXPECT_EQ(TextOf("Value[0]"), "2");
  EXPECT_EQ(TextOf("Value[3]"), "0");                // a negative value shows as 0
  EXPECT_NEAR(RectOf("Value[2]").y, 222, 0.01);      // just above the tallest bar's top
  EXPECT_NEAR(RectOf("Value[2]").width, 100, 0.01);  // the whole slot, wider than the bar
  EXPECT_EQ(TextOf("Label[0]"), "α");
  EXPECT_NEAR(RectOf("Label[0]").y + RectOf("Label[0]").height, 118, 0.01);  // just under the axis
  EXPECT_FALSE(Piece("Label[1]")->ActiveSelf());  // an empty label and a missing one show nothing
  EXPECT_FALSE(Piece("Label[3]")->ActiveSelf());
}

TEST_F(BarChartTest, NewValuesRebuildInPlaceAndMaxValueSetsTheFullHeight) {
  chart->values = {1, 2, 3};
  Frame();
  SceneObject* first = Piece("Bar[0]");
  chart->values = {5};
  chart->maxValue = 10;
  chart->showValues = false;
  Frame();
  EXPECT_EQ(chart->bars, 1);
  EXPECT_EQ(Piece("Bar[0]"), first);  // the same object, not a copy waiting to be destroyed
  EXPECT_NEAR(RectOf("Bar[0]").height, 50, 0.01);
  EXPECT_NEAR(RectOf("Bar[0]").width, 200, 0.01);  // one slot spans the plot now
  EXPECT_FALSE(Piece("Value[0]")->ActiveSelf());
  EXPECT_FALSE(Piece("Bar[1]")->ActiveSelf());
  EXPECT_FALSE(Piece("Bar[2]")->ActiveSelf());
  EXPECT_FALSE(Piece("Value[2]")->ActiveSelf());

  // Room kept for four bars: the one bar takes the first quarter.
  chart->minSlots = 4;
  Frame();
  EXPECT_NEAR(RectOf("Bar[0]").x, 100 + 25, 0.01);
  EXPECT_NEAR(RectOf("Bar[0]").width, 50, 0.01);

  chart->values.clear();
  Frame();
  EXPECT_EQ(chart->bars, 0);
  EXPECT_FALSE(Piece("Bar[0]")->ActiveSelf());
}

TEST_F(BarChartTest, ValueTextsKeepTheDecimalsAsked) {
  chart->decimals = 1;
  EXPECT_EQ(chart->ValueText(3.14f), "3.1");
  chart->decimals = 0;
  EXPECT_EQ(chart->ValueText(12.0f), "12");
  EXPECT_EQ(chart->ValueText(-4.0f), "0");
}

}  // namespace
