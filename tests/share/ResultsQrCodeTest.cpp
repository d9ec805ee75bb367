// The results code on a results screen: the modules drawn where the code has them, the learner's
// own rows in it, several codes taking turns, and rows handed over left out of the next screen.
#include "game/share/ResultsQrCode.h"

#include "engine/core/Placement.h"
#include "engine/storage/PreferenceStore.h"
#include "game/records/ResultsTable.h"
#include "game/share/ResultsCode.h"
#include "tests/ui/UiFixture.h"

namespace {

using askisi::ResultRow;
using askisi::ResultsTable;

ResultRow Row(const std::string& learner, int minute) {
  ResultRow r;
  r.learner = learner;
  r.exercise = "MP_Opposites";
  char at[40];
  std::snprintf(at, sizeof at, "2027-01-04T%02d:%02d:00+02:00", 9 + minute / 60, minute % 60);
  r.started = at;
  r.seconds = 30;
  r.score = minute % 11;
  r.maxScore = 10;
  r.level = 1;
  r.finished = true;
  return r;
}

class ResultsQrCodeTest : public ui_test::UiTest {
 protected:
  ResultsQrCodeTest() {
    ResultsTable::Kept().clear();
    askisi::PreferenceStore::Current().SetString("tutorialTextKeyName", "Άννα");
    askisi::PreferenceStore::Current().SetString(ResultsQrCode::kHandedOverKey, "");
    // 300 × 300 at (640, 360): the code, quiet zone included, fills it.
    askisi::SceneObject* o = Element("Qr", {640, 360}, {300, 300});
    o->SetActive(false);
    qr = o->AddComponent<ResultsQrCode>();
  }
  ~ResultsQrCodeTest() override {
    ResultsTable::Kept().clear();
    askisi::PreferenceStore::Current().SetString("tutorialTextKeyName", "");
  }
  // Shows the screen as an end panel is shown: the row of the exercise is written after.
  void ShowAfter(const std::vector<ResultRow>& rows) {
    qr->Owner().SetActive(true);
    for (const ResultRow& r : rows)
      ResultsTable::Record(r);
    Frame();
  }
  // The code as drawn: each module's centre looked up among the shown black rectangles.
  std::vector<uint8_t> Drawn(int size) const {
    std::vector<askisi::Rect2> dark;
    for (askisi::SceneObject* m : engine.FindByPath("Canvas/Qr/Code")->Children())
      if (m->ActiveSelf() && m->name == "Module") dark.push_back(m->GetUiRect()->WorldRect());
    const askisi::Rect2 whole = engine.FindByPath("Canvas/Qr/Code")->GetUiRect()->WorldRect();
    const float module = whole.width / static_cast<float>(size + 8);
    std::vector<uint8_t> out;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Rows run down from the top; the UI's y runs up.
        const float cx = whole.x + (x + 4.5f) * module, cy = whole.y + whole.height - (y + 4.5f) * module;
        bool in = false;
        for (const askisi::Rect2& r : dark)
          in = in || (cx > r.x && cx < r.x + r.width && cy > r.y && cy < r.y + r.height);
        out.push_back(in ? 1 : 0);
      }
    return out;
  }
  std::string Caption() const {
    return engine.FindByPath("Canvas/Qr/Caption")->GetComponent<askisi::TextLabel>()->text;
  }
  ResultsQrCode* qr = nullptr;
};

TEST_F(ResultsQrCodeTest, TheCodeDrawnHoldsTheLearnersRowsIncludingTheOneJustFinished) {
  ShowAfter({Row("Νίκος", 1), Row("Άννα", 2), Row("Άννα", 3)});
  ASSERT_EQ(qr->parts, 1);
  EXPECT_EQ(qr->rows, 2);
  const askisi::ResultsCode decoded = askisi::DecodeResultsCode(qr->text);
  EXPECT_EQ(decoded.rows, (std::vector<ResultRow>{Row("Άννα", 2), Row("Άννα", 3)}));
  const auto matrix = askisi::MakeQrCode(qr->text);
  ASSERT_TRUE(matrix);
  EXPECT_EQ(Drawn(matrix->size), matrix->dark);
  EXPECT_EQ(Caption(), qr->caption);
}

TEST_F(ResultsQrCodeTest, RowsTooManyForOneCodeTakeTurnsEachCodeDrawnInItsTurn) {
  std::vector<ResultRow> rows;
  for (int i = 0; i < 30; ++i)
    rows.push_back(Row("Άννα", i));
  ShowAfter(rows);
  ASSERT_GE(qr->parts, 2);
  std::vector<ResultRow> seen;
  for (int k = 1; k <= qr->parts; ++k) {
    ASSERT_EQ(qr->part, k);
    EXPECT_NE(Caption().find(std::to_string(k) + "/" + std::to_string(qr->parts)), std::string::npos)
        << Caption();
    const auto matrix = askisi::MakeQrCode(qr->text, askisi::QrLevel::medium, askisi::kResultsQrMaxVersion);
    ASSERT_TRUE(matrix) << "a code larger than a phone reads";
    EXPECT_EQ(Drawn(matrix->size), matrix->dark) << "part " << k;
    const auto part = askisi::DecodeResultsCode(qr->text).rows;
    seen.insert(seen.end(), part.begin(), part.end());
    // The next code once its time is up, and not before.
    const std::string shown = qr->text;
    float waited = 0;
    while (qr->text == shown && waited < 3 * qr->secondsPerPart) {
      Frame(0.1f);
      waited += 0.1f;
    }
    EXPECT_NEAR(waited, qr->secondsPerPart, 0.15f);
  }
  EXPECT_EQ(qr->part, 1) << "after the last, the first again";
  EXPECT_EQ(seen, rows);
}

TEST_F(ResultsQrCodeTest, RowsHandedOverAreLeftOutOfTheNextCode) {
  ShowAfter({Row("Άννα", 1), Row("Άννα", 2)});
  qr->emptyText = "Τίποτα νέο";
  qr->HandedOver();
  EXPECT_EQ(qr->parts, 0);
  EXPECT_FALSE(engine.FindByPath("Canvas/Qr/Code")->ActiveSelf());
  EXPECT_EQ(Caption(), "Τίποτα νέο");

  qr->Owner().SetActive(false);
  ShowAfter({Row("Άννα", 3)});
  EXPECT_EQ(askisi::DecodeResultsCode(qr->text).rows, std::vector<ResultRow>{Row("Άννα", 3)});
}

}  // namespace
