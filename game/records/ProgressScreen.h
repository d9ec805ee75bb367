// ProgressScreen: the «Πρόοδος» screen's component. It reads the results table and fills a
// scrolling list (one copy of a row template a result, newest first) and one bar chart a learner
// (the last results' scores), for every learner or for the one chosen; Export offers the table as
// a CSV file (the same bytes as `askisi export`) through the engine's file offer.
//   ExerciseTitle   a scene name and the title the list shows for it
//   ProgressScreen  the component
#pragma once
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Placement.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextLabel.h"
#include "game/records/ResultsTable.h"

struct ExerciseTitle {
  std::string scene;
  std::string title;

  static void Describe(askisi::RecordDescriber<ExerciseTitle>& d) {
    d.Name("ExerciseTitle").Field("scene", &ExerciseTitle::scene).Field("title", &ExerciseTitle::title);
  }
};

class ProgressScreen : public askisi::Component {
 public:
  // The list shows an exercise by its title here; a scene not listed shows by its name.
  std::vector<ExerciseTitle> titles;
  // The rows go under listContent, rowHeight apart from its top, each a copy of rowTemplate; the
  // copy's child text labels named Learner, Exercise, Date, Score, Mistakes, Level and Finished
  // get the row's values (a missing one is left out). listContent is made as high as every row.
  askisi::Ref<askisi::UiRect> listContent;
  askisi::Ref<askisi::SceneObject> rowTemplate;
  float rowHeight = 34;
  // The height of a row on a screen taller than wide (0: rowHeight), where a row may lay its
  // values out on two lines.
  float portraitRowHeight = 0;
  // The scroll view showing listContent: with it only the rows in sight have copies, filled
  // again as the list scrolls, so a list of thousands costs what a screenful does.
  askisi::Ref<askisi::ScrollView> listView;
  // The rows' background colours in turn (an Image on the row), for reading across a line.
  std::vector<askisi::Color> rowColors;
  // Shown when there is nothing to list, hidden otherwise.
  askisi::Ref<askisi::SceneObject> emptyNotice;
  // One copy of chartTemplate a learner shown, under chartsContent: its child label Name gets the
  // learner's name, the BarChart on its child Chart the scores of the last chartLength results.
  askisi::Ref<askisi::UiRect> chartsContent;
  askisi::Ref<askisi::SceneObject> chartTemplate;
  // The scroll view showing chartsContent: with it only the learners in sight have a chart, each
  // chartHeight below the one before (from chartsTop), filled again as the charts scroll; without
  // it every learner's chart is made and a layout group places them.
  askisi::Ref<askisi::ScrollView> chartsView;
  float chartHeight = 184;
  float chartsTop = 4;
  int32_t chartLength = 10;
  askisi::Color finishedColor{0.18f, 0.43f, 0.71f, 1};    // a bar of a finished exercise
  askisi::Color unfinishedColor{0.55f, 0.58f, 0.62f, 1};  // one left unfinished
  // Shows which learner is shown: allLearnersText, or the learner's name.
  askisi::Ref<askisi::TextLabel> learnerLabel;
  std::string allLearnersText = "Όλοι οι μαθητές";
  std::string noNameText = "Χωρίς όνομα";  // a result saved before a name was given
  std::string yesText = "ναι";
  std::string noText = "όχι";
  // What Export says: {path} is where the file was saved, {file} its name, {error} why it failed.
  askisi::Ref<askisi::TextLabel> exportLabel;
  std::string savedText = "Αποθηκεύτηκε: {path}";
  std::string downloadedText = "Το αρχείο {file} κατέβηκε.";
  std::string failedText = "Η εξαγωγή δεν έγινε: {error}";

  std::vector<std::string> learners;  // every learner with a result, in name order
  int32_t learnerIndex = -1;          // the learner shown (-1: all)
  int32_t rowsShown = 0;              // the results listed (scrolled through)
  int32_t firstRow = 0;               // the result the first copy shows
  int32_t chartsShown = 0;            // learners with a chart (scrolled through)
  int32_t firstChart = 0;             // the learner the first chart copy shows
  std::string exported;               // where the last export went ("" before one)

  void OnStart() override;
  // Fills the copies again when the list has scrolled to other rows.
  void OnUpdate() override;
  // Reads the results again and fills the list and the charts for the learner shown.
  void Refresh();
  // The next learner (after the last: all of them again), and the one before.
  void NextLearner();
  void PreviousLearner();
  // Offers the whole results table as a CSV file and says on exportLabel where it went.
  void Export();

  // "2026-12-24T08:05:31" as the list shows it: "24/12/2026 08:05" (other texts as given).
  static std::string ShownDate(const std::string& iso);
  static void Describe(askisi::TypeDescriber<ProgressScreen>& d);

 private:
  std::string TitleOf(const std::string& scene) const;
  std::string NameOf(const std::string& learner) const;
  void FillList();
  bool portraitShown_ = false;  // the screen's turn when the rows were last laid out
  // The copies shown for the list scrolled to `first`.
  void BindRows(int32_t first);
  int32_t FirstInSight() const;
  // The row height for the screen as it is turned now.
  float RowHeight() const;
  // How many copies the list needs: the rows the view can show (all of them without a view).
  int32_t RowsInSight() const;
  void FillCharts();
  // The chart copies for the charts scrolled to `first`.
  void BindCharts(int32_t first);
  int32_t FirstChartInSight() const;
  int32_t ChartsInSight() const;
  // The rows of the list: index k of the list is row Listed(k) of rows_.
  int32_t ListedCount() const;
  uint32_t Listed(int32_t k) const;
  // The learner of chart k (an index into learners).
  uint32_t ChartLearner(int32_t k) const;
  void ShowLearnerLabel();
  // The children of `parent` that are copies this screen made (named as the template).
  static std::vector<askisi::SceneObject*> CopiesUnder(const askisi::UiRect& parent, const std::string& name);

  // Every result, newest first, and for each its learner and the learner's next older result, so
  // that a learner's list and last results are found without looking at anyone else's.
  static constexpr uint32_t kNone = UINT32_MAX;
  std::vector<askisi::ResultRow> rows_;
  std::vector<uint32_t> learnerOf_;  // per row: its learner in `learners`
  std::vector<uint32_t> older_;      // per row: the learner's next older row, or kNone
  std::vector<uint32_t> newestOf_;   // per learner: the newest row
  std::vector<uint32_t> listed_;     // the learner's rows when one is shown (all rows: empty)
  int32_t boundRows_ = 0;            // copies filled by the last BindRows
  int32_t boundCharts_ = 0;          // chart copies filled by the last BindCharts
};
