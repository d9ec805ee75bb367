// The progress screen on a small results table: the list newest first with the exercises'
// titles, one chart per learner of the last scores, the learner filter, the kind words of an
// empty table, and the export offered through the file offer with the table's own CSV bytes.
#include "game/records/ProgressScreen.h"

#include <cstdio>
#include <regex>

#include "engine/storage/FileOffer.h"
#include "engine/ui/BarChart.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "tests/records/RecordsFixture.h"

namespace {

using askisi::ResultRow;
using askisi::ResultsTable;
using askisi::SceneObject;
using records_test::Add;

// Takes the offered file as a browser would take a download.
class TakenDownload : public askisi::FileOffer {
 public:
  askisi::OfferedFile Offer(const std::string& fileName, std::string_view bytes,
                            const std::string& mimeType) override {
    name = fileName;
    taken = bytes;
    type = mimeType;
    askisi::OfferedFile f;
    f.ok = f.downloaded = true;
    f.path = fileName;
    return f;
  }
  std::string name, taken, type;
};

class ProgressScreenTest : public records_test::RecordsTest {
 protected:
  ProgressScreenTest() { ResultsTable::Kept().clear(); }
  ~ProgressScreenTest() override {
    ResultsTable::Kept().clear();
    askisi::FileOffer::Install(nullptr);
  }

  static ResultRow Row(std::string learner, std::string exercise, std::string started, int score,
                       bool finished) {
    ResultRow r;
    r.learner = std::move(learner);
    r.exercise = std::move(exercise);
    r.started = std::move(started);
    r.seconds = 42.5;
    r.score = score;
    r.mistakes = score % 3;
    r.level = 2;
    r.finished = finished;
    return r;
  }

  // The screen as the shipped scene builds it: a list, charts, the notice, the filter's and the
  // export's labels, and hidden templates.
  void Build() {
    Install([this](askisi::Scene& s) {
      SceneObject* canvas = Add(s, "Canvas");
      SceneObject* o = Add(s, "Screen", canvas);
      list = Add(s, "List", canvas);
      charts = Add(s, "Charts", canvas);
      empty = Add(s, "Empty", canvas);
      learnerLabel = Add(s, "Learner", canvas)->AddComponent<askisi::TextLabel>();
      note = Add(s, "Note", canvas)->AddComponent<askisi::TextLabel>();
      SceneObject* templates = Add(s, "Templates", canvas);
      templates->SetActive(false);
      SceneObject* row = Add(s, "Row", templates);
      row->AddComponent<askisi::Image>();
      for (const char* column : {"Learner", "Exercise", "Date", "Score", "Mistakes", "Level", "Finished"})
        Add(s, column, row)->AddComponent<askisi::TextLabel>();
      SceneObject* block = Add(s, "Block", templates);
      Add(s, "Name", block)->AddComponent<askisi::TextLabel>();
      Add(s, "Chart", block)->AddComponent<askisi::BarChart>();

      screen = o->AddComponent<ProgressScreen>();
      screen->titles = {{"MP_TextText", "Λέξη και λέξη"}, {"RC_Quiz", "Κουίζ"}};
      screen->listContent = list->GetUiRect();
      screen->rowTemplate = row;
      screen->rowColors = {{1, 1, 1, 1}, {0.9f, 0.9f, 0.9f, 1}};
      screen->emptyNotice = empty;
      screen->chartsContent = charts->GetUiRect();
      screen->chartTemplate = block;
      screen->chartLength = 2;
      screen->learnerLabel = learnerLabel;
      screen->exportLabel = note;
      screen->savedText = "Στο {path}";
    });
  }
  std::string Cell(int row, const char* column) const {
    return engine.FindByPath("Canvas/List/Row[" + std::to_string(row) + "]/" + column)
        ->GetComponent<askisi::TextLabel>()
        ->text;
  }
  askisi::BarChart* Chart(int k) const {
    return engine.FindByPath("Canvas/Charts/Block[" + std::to_string(k) + "]/Chart")
        ->GetComponent<askisi::BarChart>();
  }
  std::string ChartName(int k) const {
    return engine.FindByPath("Canvas/Charts/Block[" + std::to_string(k) + "]/Name")
        ->GetComponent<askisi::TextLabel>()
        ->text;
  }
  int ActiveChildren(const SceneObject* o) const {
    int n = 0;
    for (const SceneObject* c : o->Children())
      n += c->ActiveSelf();
    return n;
  }
  void KeepFourRows() {
    ResultsTable::Kept() = {Row("Άννα", "MP_TextText", "2026-12-20T10:00:00", 3, false),
                            Row("", "RC_Quiz", "2026-12-21T09:00:00", 5, true),
                            Row("Άννα", "DD_New", "2026-12-22T08:05:31", 7, true),
                            Row("Άννα", "MP_TextText", "2026-12-19T12:00:00", 1, true)};
  }

  ProgressScreen* screen = nullptr;
  SceneObject *list = nullptr, *charts = nullptr, *empty = nullptr;
  askisi::TextLabel *learnerLabel = nullptr, *note = nullptr;
};

TEST_F(ProgressScreenTest, ListsNewestFirstByTitleAndChartsEachLearnersLastScores) {
  KeepFourRows();
  Build();
  ASSERT_EQ(screen->rowsShown, 4);
  EXPECT_FALSE(empty->ActiveSelf());
  struct Expected {
    const char *learner, *exercise, *date, *score, *finished;
  };
  const Expected rows[] = {{"Άννα", "DD_New", "22/12/2026 08:05", "7", "ναι"},  // no title: the scene's name
                           {"Χωρίς όνομα", "Κουίζ", "21/12/2026 09:00", "5", "ναι"},
                           {"Άννα", "Λέξη και λέξη", "20/12/2026 10:00", "3", "όχι"},
                           {"Άννα", "Λέξη και λέξη", "19/12/2026 12:00", "1", "ναι"}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Cell(i, "Learner"), rows[i].learner);
    EXPECT_EQ(Cell(i, "Exercise"), rows[i].exercise);
    EXPECT_EQ(Cell(i, "Date"), rows[i].date);
    EXPECT_EQ(Cell(i, "Score"), rows[i].score);
    EXPECT_EQ(Cell(i, "Finished"), rows[i].finished);
    EXPECT_EQ(Cell(i, "Level"), "2");
  }
  EXPECT_EQ(Cell(0, "Mistakes"), "1");
  // Rows take the colours in turn.
  EXPECT_EQ(engine.FindByPath("Canvas/List/Row[1]")->GetComponent<askisi::Image>()->color,
            (askisi::Color{0.9f, 0.9f, 0.9f, 1}));

  // A chart a learner, in name order; of Άννα's three results the last two, the newest on the right,
  // a bar of an unfinished exercise in its own colour.
  EXPECT_EQ(screen->learners, (std::vector<std::string>{"", "Άννα"}));
  ASSERT_EQ(screen->chartsShown, 2);
  EXPECT_EQ(ChartName(0), "Χωρίς όνομα");
  EXPECT_EQ(Chart(0)->values, std::vector<float>{5});
  EXPECT_EQ(ChartName(1), "Άννα");
  EXPECT_EQ(Chart(1)->values, (std::vector<float>{3, 7}));
  EXPECT_EQ(Chart(1)->labels, (std::vector<std::string>{"20/12", "22/12"}));
  EXPECT_EQ(Chart(1)->colors, (std::vector<askisi::Color>{screen->unfinishedColor, screen->finishedColor}));
  EXPECT_EQ(Chart(1)->bars, 2);  // drawn at once, not a frame later
  EXPECT_EQ(learnerLabel->text, "Όλοι οι μαθητές");
}

TEST_F(ProgressScreenTest, TheFilterStepsThroughTheLearnersAndBackToAll) {
  KeepFourRows();
  Build();
  screen->NextLearner();
  EXPECT_EQ(learnerLabel->text, "Χωρίς όνομα");
  EXPECT_EQ(screen->rowsShown, 1);
  EXPECT_EQ(Cell(0, "Exercise"), "Κουίζ");
  // The rows made before are kept for later and hidden.
  EXPECT_EQ(list->Children().size(), 4u);
  EXPECT_EQ(ActiveChildren(list), 1);
  EXPECT_EQ(ActiveChildren(charts), 1);
  EXPECT_EQ(ChartName(0), "Χωρίς όνομα");

  screen->NextLearner();
  EXPECT_EQ(learnerLabel->text, "Άννα");
  EXPECT_EQ(screen->rowsShown, 3);
  EXPECT_EQ(ActiveChildren(list), 3);
  EXPECT_EQ(Cell(2, "Date"), "19/12/2026 12:00");

  // A new result read in keeps the learner chosen.
  ResultsTable::Kept().push_back(Row("Άννα", "RC_Quiz", "2026-12-23T08:00:00", 8, true));
  screen->Refresh();
  EXPECT_EQ(learnerLabel->text, "Άννα");
  EXPECT_EQ(screen->rowsShown, 4);
  EXPECT_EQ(Chart(0)->values, (std::vector<float>{7, 8}));

  screen->NextLearner();
  EXPECT_EQ(learnerLabel->text, "Όλοι οι μαθητές");
  EXPECT_EQ(screen->rowsShown, 5);
  screen->PreviousLearner();
  EXPECT_EQ(learnerLabel->text, "Άννα");
}

// With its scroll view the list makes copies for the rows in sight only, and fills them again as
// the list scrolls: a thousand results cost a screenful of rows.
TEST_F(ProgressScreenTest, AScrolledListFillsTheRowsInSightOnly) {
  // One a minute from 00:00: the newest, number 999, comes first, so row j shows score 999 - j.
  for (int i = 0; i < 1000; ++i) {
    char started[32];
    std::snprintf(started, sizeof started, "2026-12-01T%02d:%02d:00", i / 60, i % 60);
    ResultsTable::Kept().push_back(Row("Άννα", "RC_Quiz", started, i, true));
  }
  askisi::ScrollView* view = nullptr;
  Install([&](askisi::Scene& s) {
    SceneObject* canvas = Add(s, "Canvas");
    SceneObject* viewObject = Add(s, "View", canvas);
    viewObject->GetUiRect()->sizeDelta = {600, 100};  // room for three rows of 34 and a bit
    view = viewObject->AddComponent<askisi::ScrollView>();
    list = Add(s, "List", viewObject);
    view->content = list->GetUiRect();
    SceneObject* templates = Add(s, "Templates", canvas);
    templates->SetActive(false);
    SceneObject* row = Add(s, "Row", templates);
    Add(s, "Score", row)->AddComponent<askisi::TextLabel>();
    screen = Add(s, "Screen", canvas)->AddComponent<ProgressScreen>();
    screen->listContent = list->GetUiRect();
    screen->listView = view;
    screen->rowTemplate = row;
    screen->rowHeight = 34;
  });
  engine.Step(0.05f);
  EXPECT_EQ(screen->rowsShown, 1000);
  EXPECT_NEAR(list->GetUiRect()->Size().y, 34000, 0.01);  // the scroll runs through every row
  ASSERT_EQ(ActiveChildren(list), 4);
  EXPECT_EQ(list->Children().size(), 4u);
  auto score = [&](int k) {
    return engine.FindByPath("Canvas/View/List/Row[" + std::to_string(k) + "]/Score")
        ->GetComponent<askisi::TextLabel>()
        ->text;
  };
  EXPECT_EQ(score(0), "999");
  EXPECT_EQ(score(3), "996");

  view->ScrollBy(34 * 500 + 10);  // row 500 at the top, cut by 10 pixels
  engine.Step(0.05f);
  EXPECT_EQ(screen->firstRow, 500);
  EXPECT_EQ(list->Children().size(), 4u);  // the same copies, filled again
  SceneObject* first = engine.FindByPath("Canvas/View/List/Row[0]");
  EXPECT_NEAR(first->GetUiRect()->anchoredPosition.y, -34 * 500, 0.01);
  EXPECT_EQ(score(0), "499");
  EXPECT_EQ(score(3), "496");

  view->ScrollBy(1e9f);  // to the end: the last rows, none past them
  engine.Step(0.05f);
  EXPECT_EQ(screen->firstRow, 996);
  EXPECT_NEAR(engine.FindByPath("Canvas/View/List/Row[3]")->GetUiRect()->anchoredPosition.y, -34 * 999, 0.01);
  EXPECT_EQ(score(3), "0");

  // A taller view (a window made bigger) gets copies for its rows at once.
  engine.FindByPath("Canvas/View")->GetUiRect()->sizeDelta = {600, 200};
  engine.Step(0.05f);
  EXPECT_EQ(ActiveChildren(list), 7);
  EXPECT_EQ(score(6), "0");
}

// With a scroll view of their own the charts are made for the learners in sight only: ten thousand
// learners cost a screenful of charts, each chart still the right learner's last results, read
// without going through anyone else's rows.
TEST_F(ProgressScreenTest, ScrolledChartsAreMadeForTheLearnersInSightOnly) {
  // Learner k (named with four digits, so name order is number order) has results k and k + 10000,
  // the second the newer; rows are added oldest first, mixed among the learners.
  const int learners = 10000;
  for (int pass = 0; pass < 2; ++pass)
    for (int k = 0; k < learners; ++k) {
      char name[16], started[32];
      std::snprintf(name, sizeof name, "Μ%04d", k);
      const int minute = pass * learners + k;
      std::snprintf(started, sizeof started, "2026-12-%02dT%02d:%02d:00+02:00", 1 + minute / 1440,
                    minute / 60 % 24, minute % 60);
      ResultsTable::Kept().push_back(Row(name, "RC_Quiz", started, minute, true));
    }
  askisi::ScrollView* view = nullptr;
  Install([&](askisi::Scene& s) {
    SceneObject* canvas = Add(s, "Canvas");
    list = Add(s, "List", canvas);
    SceneObject* viewObject = Add(s, "View", canvas);
    viewObject->GetUiRect()->sizeDelta = {400, 400};  // two charts of 184 and a bit
    view = viewObject->AddComponent<askisi::ScrollView>();
    charts = Add(s, "Charts", viewObject);
    view->content = charts->GetUiRect();
    SceneObject* templates = Add(s, "Templates", canvas);
    templates->SetActive(false);
    SceneObject* row = Add(s, "Row", templates);
    SceneObject* block = Add(s, "Block", templates);
    Add(s, "Name", block)->AddComponent<askisi::TextLabel>();
    Add(s, "Chart", block)->AddComponent<askisi::BarChart>();
    screen = Add(s, "Screen", canvas)->AddComponent<ProgressScreen>();
    screen->listContent = list->GetUiRect();
    screen->rowTemplate = row;
    screen->chartsContent = charts->GetUiRect();
    screen->chartTemplate = block;
    screen->chartsView = view;
    screen->chartHeight = 184;
    screen->chartsTop = 4;
  });
  auto block = [&](int k) {
    return engine.FindByPath("Canvas/View/Charts/Block[" + std::to_string(k) + "]");
  };
  auto name = [&](int k) { return block(k)->Children()[0]->GetComponent<askisi::TextLabel>()->text; };
  auto values = [&](int k) { return block(k)->Children()[1]->GetComponent<askisi::BarChart>()->values; };
  engine.Step(0.05f);
  EXPECT_EQ(screen->chartsShown, learners);
  EXPECT_NEAR(charts->GetUiRect()->Size().y, 4 + 184.0 * learners, 0.5);
  ASSERT_EQ(charts->Children().size(), 4u);  // ceil(400 / 184) + 1
  EXPECT_EQ(name(0), "Μ0000");
  EXPECT_EQ(values(0), (std::vector<float>{0, 10000}));
  EXPECT_EQ(name(3), "Μ0003");

  view->ScrollBy(4 + 184 * 7000 + 20);
  engine.Step(0.05f);
  EXPECT_EQ(screen->firstChart, 7000);
  EXPECT_EQ(charts->Children().size(), 4u);  // the same copies, filled again
  EXPECT_EQ(name(0), "Μ7000");
  EXPECT_EQ(values(0), (std::vector<float>{7000, 17000}));
  EXPECT_NEAR(block(0)->GetUiRect()->anchoredPosition.y, -4 - 184 * 7000, 0.5);

  // One learner: one chart, at the top again.
  screen->learnerIndex = 1233;
  screen->NextLearner();
  EXPECT_EQ(screen->chartsShown, 1);
  EXPECT_EQ(ActiveChildren(charts), 1);
  EXPECT_EQ(name(0), "Μ1234");
  EXPECT_EQ(values(0), (std::vector<float>{1234, 11234}));
  EXPECT_EQ(screen->rowsShown, 2);
}

// Newest first by the moment each began, not by the text: the night summer time ends, 03:10 at
// +02:00 comes after 03:30 at +03:00; a row of an earlier version (no offset) and one whose time
// cannot be read keep a place too (the unreadable one last).
TEST_F(ProgressScreenTest, RowsAreOrderedByTheMomentTheyBeganWhateverTheirOffset) {
  ResultsTable::Kept() = {Row("Άννα", "RC_Quiz", "2026-10-25T03:30:00+03:00", 1, true),
                          Row("Άννα", "RC_Quiz", "κάποτε", 2, true),
                          Row("Άννα", "RC_Quiz", "2026-10-25T03:10:00+02:00", 3, true),
                          Row("Άννα", "RC_Quiz", "2026-10-26T09:00:00-05:00", 4, true),
                          Row("Άννα", "RC_Quiz", "2026-10-24T12:00:00", 5, true)};
  Build();
  ASSERT_EQ(screen->rowsShown, 5);
  std::vector<std::string> scores;
  for (int i = 0; i < 5; ++i)
    scores.push_back(Cell(i, "Score"));
  EXPECT_EQ(scores, (std::vector<std::string>{"4", "3", "1", "5", "2"}));
}

TEST_F(ProgressScreenTest, AnEmptyTableShowsTheNoticeAlone) {
  Build();
  EXPECT_TRUE(empty->ActiveSelf());
  EXPECT_EQ(screen->rowsShown, 0);
  EXPECT_EQ(screen->chartsShown, 0);
  EXPECT_TRUE(list->Children().empty());
  EXPECT_TRUE(charts->Children().empty());
  screen->NextLearner();  // nobody to step to
  EXPECT_EQ(screen->learnerIndex, -1);
}

TEST_F(ProgressScreenTest, ExportOffersTheTablesCsvInTableOrderAndSaysWhereItWent) {
  KeepFourRows();
  Build();
  auto offer = std::make_unique<TakenDownload>();
  TakenDownload* taken = offer.get();
  askisi::FileOffer::Install(std::move(offer));
  screen->Export();
  EXPECT_TRUE(std::regex_match(taken->name, std::regex(R"(askisi-apotelesmata-\d{4}-\d{2}-\d{2}\.csv)")))
      << taken->name;
  // What `askisi export` writes, with each exercise's title beside its name where the screen has one.
  EXPECT_EQ(taken->taken, ResultsTable::Csv(ResultsTable::Kept(), [](const std::string& scene) {
              return scene == "MP_TextText" ? "Λέξη και λέξη" : scene == "RC_Quiz" ? "Κουίζ" : "";
            }));
  EXPECT_NE(taken->taken.find(",MP_TextText,Λέξη και λέξη,"), std::string::npos) << taken->taken;
  EXPECT_EQ(taken->type.rfind("text/csv", 0), 0u);
  EXPECT_EQ(note->text, "Το αρχείο " + taken->name + " κατέβηκε.");
  const std::string name = taken->name;  // the offer goes with the next Install

  // Saved into a folder: the note names the path.
  askisi::FileOffer::Install(std::make_unique<askisi::FolderFileOffer>(data.path() / "out"));
  screen->Export();
  EXPECT_EQ(note->text, "Στο " + (data.path() / "out" / name).string());
  EXPECT_EQ(screen->exported, (data.path() / "out" / name).string());

  // A folder that cannot be made: the note and the log say why, the game goes on.
  { std::ofstream(data.path() / "blocked") << "a file, not a folder"; }
  askisi::FileOffer::Install(std::make_unique<askisi::FolderFileOffer>(data.path() / "blocked"));
  screen->Export();
  EXPECT_EQ(note->text.rfind("Η εξαγωγή δεν έγινε: cannot make the folder", 0), 0u) << note->text;
  EXPECT_TRUE(askisi::Log::Contains(askisi::LogLevel::Error, "blocked"));
}

}  // namespace
