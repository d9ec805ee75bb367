// GetText..GetText4: one row per line of their own file, the messages for unset settings and a
// missing file (for every viewer), and learner text that shows as typed in a rich row label.
#include <vector>

#include "engine/storage/TextFile.h"
#include "engine/ui/TextLabel.h"
#include "game/records/GetText.h"
#include "game/records/GetText2.h"
#include "game/records/GetText3.h"
#include "game/records/GetText4.h"
#include "game/records/Main.h"
#include "game/records/ResultsTable.h"
#include "tests/records/RecordsFixture.h"

namespace records_test {
namespace {

using askisi::Log;
using askisi::LogLevel;
using askisi::SceneObject;
using askisi::TextLabel;

// Shows log files through the four viewers and compares the rows they make with the lines on disk.
// A test first puts a file in the fresh data directory, either directly or by running the Main
// writer in a scene of its own, then calls InstallViewer, whose start steps fill the list. Rows()
// reads the result back, and the shared Log tells whether the viewer complained. Since the Log
// gathers entries over a whole test, a test that counts them per viewer clears it in between.
class ResultsLogViewerTest : public RecordsTest {
 public:
  // Canvas / List (the container) and Canvas / Row (the template, a rich label), the viewer on Canvas.
  template <class Viewer>
  void InstallViewer(bool setTemplate = true, bool setContainer = true) {
    Install([=](askisi::Scene& s) {
      SceneObject* canvas = Add(s, "Canvas");
      SceneObject* list = Add(s, "List", canvas);
      // The template is a sibling of List, not a child, so Rows() does not count it.
      SceneObject* row = Add(s, "Row", canvas);
      auto* label = row->AddComponent<TextLabel>();
      label->richText = true;
      label->text = "template";
      auto* viewer = canvas->AddComponent<Viewer>();
      // The settings are made while the scene is still being built; after Install they would come
      // too late for the viewer's start steps.
      if (setTemplate) viewer->recallTextObject = row;
      if (setContainer) viewer->contentWindow = &list->GetPlacement();
    });
  }
  // Takes the rows in child order and expects a TextLabel on each child of List.
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    SceneObject* list = engine.Find("List");
    for (SceneObject* row : list->Children())
      out.push_back(row->GetComponent<TextLabel>()->text);
    return out;
  }
};

TEST_F(ResultsLogViewerTest, ARecordWrittenByTheWriterGivesSixRowsInFileOrder) {
  SaveStuff::tutorialText = "Anna";
  UIManager::counter = 3;
  Install([](askisi::Scene& s) { Add(s, "Writer", nullptr, false)->AddComponent<Main>(); });
  InstallViewer<GetText>();
  const std::vector<std::string> rows = Rows();
  // The new file's line feed gives one empty line, then the record gives an empty line, the name,
  // the date, the count and an empty line: six rows, with the name at index 2 and the count at 4.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows, askisi::ReadAllLines(PathOf("/Log.txt")));
  EXPECT_EQ(rows[2], "Anna");
  EXPECT_EQ(rows[4], "λανθασμένες απαντήσεις: 3");
  EXPECT_EQ(Log::Entries().size(), 0u);
}

TEST_F(ResultsLogViewerTest, ANewLogGivesOneEmptyRow) {
  askisi::CreateText(PathOf("/Log.txt"), "\n");
  InstallViewer<GetText>();
  // A line feed ends a line and opens no further one, so "\n" is one empty row and not two.
  EXPECT_EQ(Rows(), std::vector<std::string>{""});
}

struct ViewerCase {
  const char* file;
  // Lets one table hold the instantiations for all viewers. InstallViewer has to be public for
  // this, as a TEST_F body, being in a derived class, may not take the address of a protected
  // member through the base's name. Default arguments are lost through a pointer, so the calls
  // pass both flags.
  void (ResultsLogViewerTest::*install)(bool, bool);
};

TEST_F(ResultsLogViewerTest, EachViewerListsOnlyItsOwnFileLineByLineWhateverItsLineBreaks) {
  const ViewerCase cases[] = {{"/Log.txt", &ResultsLogViewerTest::InstallViewer<GetText>},
                              {"/Log2.txt", &ResultsLogViewerTest::InstallViewer<GetText2>},
                              {"/Log3.txt", &ResultsLogViewerTest::InstallViewer<GetText3>},
                              {"/Log4.txt", &ResultsLogViewerTest::InstallViewer<GetText4>}};
  // All four files exist before any viewer runs, and each begins with its own name, so a viewer
  // that opened another's file would show the wrong first row.
  for (const ViewerCase& c : cases)
    askisi::CreateText(PathOf(c.file), std::string(c.file) + "\nb\r\nc\rlast");
  for (const ViewerCase& c : cases) {
    SCOPED_TRACE(c.file);
    (this->*c.install)(true, true);
    EXPECT_EQ(Rows(), (std::vector<std::string>{c.file, "b", "c", "last"}));
  }
  // A viewer does not need the other files: the fourth lists its own with "/Log.txt" gone.
  std::filesystem::remove(PathOf("/Log.txt"));
  InstallViewer<GetText4>();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"/Log4.txt", "b", "c", "last"}));
  EXPECT_EQ(Log::Entries().size(), 0u);
}

TEST_F(ResultsLogViewerTest, EveryViewerGivesTheWarningAndAnEmptyListForAMissingFile) {
  const ViewerCase cases[] = {{"/Log.txt", &ResultsLogViewerTest::InstallViewer<GetText>},
                              {"/Log2.txt", &ResultsLogViewerTest::InstallViewer<GetText2>},
                              {"/Log3.txt", &ResultsLogViewerTest::InstallViewer<GetText3>},
                              {"/Log4.txt", &ResultsLogViewerTest::InstallViewer<GetText4>}};
  for (const ViewerCase& c : cases) {
    SCOPED_TRACE(c.file);
    // Without this the second case would find two entries and fail the count below.
    Log::Clear();
    (this->*c.install)(true, true);
    EXPECT_TRUE(Rows().empty());
    ASSERT_EQ(Log::Entries().size(), 1u);
    EXPECT_EQ(Log::Entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(Log::Entries()[0].text, "File not found: " + PathOf(c.file));
  }
}

TEST_F(ResultsLogViewerTest, GetTextReportsAnUnsetTemplateFirstThenAnUnsetContainerAndMakesNoRows) {
  // The file exists and has lines, so the empty list comes from the unset setting and not from a
  // missing file.
  askisi::CreateText(PathOf("/Log.txt"), "\nx\n");
  InstallViewer<GetText>(false, false);
  EXPECT_TRUE(Rows().empty());
  // Both settings are unset but there is one entry: the viewer stops at the first one it finds
  // missing.
  ASSERT_EQ(Log::Entries().size(), 1u);
  EXPECT_EQ(Log::Entries()[0].level, LogLevel::Error);
  EXPECT_EQ(Log::Entries()[0].text, "recallTextObject is not assigned in the inspector.");

  Log::Clear();
  InstallViewer<GetText>(true, false);
  ASSERT_EQ(Log::Entries().size(), 1u);
  EXPECT_EQ(Log::Entries()[0].text, "ContentWindow is not assigned in the inspector.");
  EXPECT_TRUE(Rows().empty());
}

TEST_F(ResultsLogViewerTest, AMarkupLikeNameShowsAsTypedInARichRow) {
  const std::string name = "<color=#FF0000><b>Anna</b></color> & <size=90>";
  SaveStuff::tutorialText = name;
  Install([](askisi::Scene& s) { Add(s, "Writer", nullptr, false)->AddComponent<Main>(); });
  InstallViewer<GetText>();
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_NE(rows[2], name);                           // the label holds the escaped form ...
  EXPECT_EQ(askisi::RichText::Strip(rows[2]), name);  // ... which a reader sees exactly as typed
  // The date is still at index 3, so the name took up exactly one row.
  EXPECT_EQ(rows[3], DateTime());
}

// By record, the review says what each number is: a round played without a mistake after five
// wrong answers elsewhere shows «0» for the exercise and «5» for the run until it began, and never
// a bare «λανθασμένες απαντήσεις: 5» that reads as the round's own. A record without a name has
// no blank name line, and the exercise is named where the results table knows it.
TEST_F(ResultsLogViewerTest, ByRecordEachNumberIsNamedForWhatItCountsAndTheExerciseIsNamed) {
  askisi::ResultsTable::Kept().clear();
  const auto first = now;
  SaveStuff::tutorialText = "Μαρία";
  UIManager::counter = 5;
  Install([](askisi::Scene& s) { Add(s, "Writer", nullptr, false)->AddComponent<Main>(); });
  const std::string firstWhen = DateTime();
  // The exercise marks its start a second after its scene (and the writer) started.
  askisi::ResultsTable::Kept().push_back({"Μαρία", "MP_TextText",
                                          askisi::ResultsTable::IsoTime(first + std::chrono::seconds(1)), 40,
                                          12, 0, 3, true, 12});
  now = first + std::chrono::minutes(5);
  SaveStuff::tutorialText.clear();
  UIManager::counter = 7;
  Install([](askisi::Scene& s) { Add(s, "Writer", nullptr, false)->AddComponent<Main>(); });
  const std::string secondWhen = DateTime();
  // A row of another learner at the same moment is not this record's.
  askisi::ResultsTable::Kept().push_back(
      {"Νίκος", "RC_Quiz", askisi::ResultsTable::IsoTime(now), 30, 8, 1, 1, true, 8});

  Install(
      [](askisi::Scene& s) {
        SceneObject* canvas = Add(s, "Canvas");
        SceneObject* list = Add(s, "List", canvas);
        SceneObject* row = Add(s, "Row", canvas);
        row->AddComponent<TextLabel>();
        auto* viewer = canvas->AddComponent<GetText>();
        viewer->recallTextObject = row;
        viewer->contentWindow = &list->GetPlacement();
        viewer->byRecord = true;
      },
      "Review");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Μαρία", firstWhen + " · MP_TextText", "Λάθη στην άσκηση: 0",
                                              "Λάθη όλου του παιχνιδιού ως την έναρξη: 5", "", secondWhen,
                                              "Λάθη όλου του παιχνιδιού ως την έναρξη: 7"}));
  // The file itself keeps its bytes: the label and the count as the writer wrote them.
  EXPECT_EQ(askisi::ReadAllLines(PathOf("/Log.txt"))[4], "λανθασμένες απαντήσεις: 5");
  askisi::ResultsTable::Kept().clear();
}

TEST_F(ResultsLogViewerTest, ByRecordTheExerciseShowsByItsTitleAndLinesOutsideRecordsAreLeftOut) {
  GetText viewer;
  const askisi::ResultRow row{"", "MP_Babies", "2026-12-24T08:05:31+02:00", 1, 4, 2, 1, true, 4};
  const std::vector<std::string> lines = {
      "", "", "",     "24/12/2026 08:05:31", "λανθασμένες απαντήσεις: 3",
      "", "", "Άννα", "24/12/2026 09:00:00", "λανθασμένες απαντήσεις: 100",
      ""};
  const auto rows = viewer.RecordRows(
      lines,
      [&](const std::string& learner, const std::string& when) {
        return learner.empty() && when == "24/12/2026 08:05:31" ? &row : nullptr;
      },
      [](const std::string& scene) { return scene == "MP_Babies" ? "Ζώα και μωρά" : ""; });
  EXPECT_EQ(rows,
            (std::vector<std::string>{"24/12/2026 08:05:31 · Ζώα και μωρά", "Λάθη στην άσκηση: 2",
                                      "Λάθη όλου του παιχνιδιού ως την έναρξη: 3", "", "Άννα",
                                      "24/12/2026 09:00:00", "Λάθη όλου του παιχνιδιού ως την έναρξη: 100"}));
}

}  // namespace
}  // namespace records_test
