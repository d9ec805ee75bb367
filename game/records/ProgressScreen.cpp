// ProgressScreen: rows and charts are copies of the scene's templates, kept and reused when the
// learner shown changes or the list scrolls (surplus copies are hidden), so switching never waits
// on destruction and a path to a shown row always finds a live one. The list is windowed: the
// content is as high as every row, but only the rows in the view have copies, placed at their own
// row's height and filled again when the scroll moves past a row.
#include "game/records/ProgressScreen.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TextForms.h"
#include "engine/storage/FileOffer.h"
#include "engine/ui/BarChart.h"
#include "engine/ui/Image.h"

using askisi::ResultRow;
using askisi::ResultsTable;
using askisi::SceneObject;

namespace {

std::string Replace(std::string text, const std::string& key, const std::string& value) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

SceneObject* ChildNamed(const SceneObject& o, const std::string& name) {
  for (SceneObject* c : o.Children())
    if (c->name == name) return c;
  return nullptr;
}

void SetLabel(const SceneObject& row, const char* child, const std::string& text) {
  if (SceneObject* c = ChildNamed(row, child))
    if (auto* label = c->GetComponent<askisi::TextLabel>())
      label->text = label->richText ? askisi::RichText::Escape(text) : text;
}

}  // namespace

void ProgressScreen::OnStart() {
  Refresh();
}

std::string ProgressScreen::ShownDate(const std::string& iso) {
  // YYYY-MM-DDTHH:MM:SS: anything else is shown as it was stored.
  if (iso.size() < 16 || iso[4] != '-' || iso[7] != '-' || iso[10] != 'T' || iso[13] != ':') return iso;
  return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4) + " " + iso.substr(11, 5);
}

std::string ProgressScreen::TitleOf(const std::string& scene) const {
  for (const ExerciseTitle& t : titles)
    if (t.scene == scene) return t.title;
  return scene;
}

std::string ProgressScreen::NameOf(const std::string& learner) const {
  return learner.empty() ? noNameText : learner;
}

std::vector<SceneObject*> ProgressScreen::CopiesUnder(const askisi::UiRect& parent, const std::string& name) {
  std::vector<SceneObject*> out;
  for (SceneObject* c : parent.Owner().Children())
    if (c->name == name && !c->MarkedForDestruction()) out.push_back(c);
  return out;
}

void ProgressScreen::Refresh() {
  rows_ = ResultsTable::Current();
  // Newest first: by start time, and among equal times the row added last first.
  std::reverse(rows_.begin(), rows_.end());
  std::stable_sort(rows_.begin(), rows_.end(),
                   [](const ResultRow& a, const ResultRow& b) { return a.started > b.started; });
  std::set<std::string> names;
  for (const ResultRow& r : rows_)
    names.insert(r.learner);
  const std::string shown =
      learnerIndex >= 0 && learnerIndex < static_cast<int32_t>(learners.size()) ? learners[learnerIndex] : "";
  const bool wasAll = learnerIndex < 0 || learnerIndex >= static_cast<int32_t>(learners.size());
  learners.assign(names.begin(), names.end());
  learnerIndex = -1;
  if (!wasAll)
    for (size_t i = 0; i < learners.size(); ++i)
      if (learners[i] == shown) learnerIndex = static_cast<int32_t>(i);

  listed_.clear();
  for (const ResultRow& r : rows_)
    if (learnerIndex < 0 || r.learner == learners[learnerIndex]) listed_.push_back(r);
  if (listView) listView->scrollPosition = 0;  // another learner's list starts at its top
  FillList();
  FillCharts(listed_);
  ShowLearnerLabel();
  if (emptyNotice) emptyNotice->SetActive(listed_.empty());
}

void ProgressScreen::FillList() {
  if (!listContent || !rowTemplate) {
    askisi::Log::Error("ProgressScreen on '" + Owner().Path() + "': listContent and rowTemplate must be set");
    return;
  }
  rowsShown = static_cast<int32_t>(listed_.size());
  // Pinned to the top, as high as every row: the scroll view scrolls through all of them.
  listContent->anchorMin.y = listContent->anchorMax.y = 1;
  listContent->pivot.y = 1;
  listContent->sizeDelta.y = std::max(rowHeight, 1.0f) * static_cast<float>(listed_.size());
  if (listView) listView->Apply();
  BindRows(FirstInSight());
}

int32_t ProgressScreen::FirstInSight() const {
  if (!listView || !listContent) return 0;
  return static_cast<int32_t>(std::max(0.0f, listContent->anchoredPosition.y) / std::max(rowHeight, 1.0f));
}

void ProgressScreen::BindRows(int32_t first) {
  const int32_t n = static_cast<int32_t>(listed_.size());
  const float height = std::max(rowHeight, 1.0f);
  // Copies for the rows in sight (one more for a row cut at both edges), or for all without a view.
  const int32_t wanted = RowsInSight();
  first = std::clamp(first, 0, std::max(0, n - wanted));
  firstRow = first;
  boundRows_ = wanted;
  askisi::Engine& engine = askisi::Engine::Current();
  std::vector<SceneObject*> copies = CopiesUnder(*listContent, rowTemplate->name);
  for (int32_t k = 0; k < wanted; ++k) {
    const int32_t index = first + k;
    const ResultRow& r = listed_[index];
    SceneObject* row = k < static_cast<int32_t>(copies.size())
                           ? copies[k]
                           : engine.Instantiate(*rowTemplate, &listContent->Owner());
    row->SetActive(true);
    askisi::UiRect* rect = row->GetUiRect();
    rect->SetAnchors({0, 1, 1, 1});
    rect->pivot = {0.5f, 1};
    rect->sizeDelta = {0, height};
    rect->anchoredPosition = {0, -height * static_cast<float>(index)};
    SetLabel(*row, "Learner", NameOf(r.learner));
    SetLabel(*row, "Exercise", TitleOf(r.exercise));
    SetLabel(*row, "Date", ShownDate(r.started));
    SetLabel(*row, "Score", std::to_string(r.score));
    SetLabel(*row, "Mistakes", std::to_string(r.mistakes));
    SetLabel(*row, "Level", std::to_string(r.level));
    SetLabel(*row, "Finished", r.finished ? yesText : noText);
    if (!rowColors.empty())
      if (auto* image = row->GetComponent<askisi::Image>())
        image->color = rowColors[static_cast<size_t>(index) % rowColors.size()];
  }
  for (size_t k = static_cast<size_t>(wanted); k < copies.size(); ++k)
    copies[k]->SetActive(false);
}

void ProgressScreen::OnUpdate() {
  if (!listView || !listContent || !rowTemplate) return;
  // A scroll past a row, or a view grown or shrunk with the window, binds the copies again.
  const int32_t first = FirstInSight();
  if (first != firstRow || RowsInSight() != boundRows_) BindRows(first);
}

int32_t ProgressScreen::RowsInSight() const {
  const int32_t n = static_cast<int32_t>(listed_.size());
  if (!listView) return n;
  const askisi::UiRect* view = listView->Owner().GetUiRect();
  const float viewHeight = view ? view->Size().y : 0;
  return std::min(n, static_cast<int32_t>(std::ceil(viewHeight / std::max(rowHeight, 1.0f))) + 1);
}

void ProgressScreen::FillCharts(const std::vector<ResultRow>& newestFirst) {
  chartsShown = 0;
  if (!chartsContent || !chartTemplate) return;  // a screen may show the list alone
  askisi::Engine& engine = askisi::Engine::Current();
  std::vector<SceneObject*> copies = CopiesUnder(*chartsContent, chartTemplate->name);
  size_t k = 0;
  for (const std::string& learner : learners) {
    if (learnerIndex >= 0 && learner != learners[learnerIndex]) continue;
    // The learner's last results, oldest of them first, so the newest bar is on the right.
    std::vector<const ResultRow*> last;
    for (const ResultRow& r : newestFirst)
      if (r.learner == learner && static_cast<int32_t>(last.size()) < std::max(chartLength, 1))
        last.push_back(&r);
    if (last.empty()) continue;
    std::reverse(last.begin(), last.end());
    SceneObject* block =
        k < copies.size() ? copies[k] : engine.Instantiate(*chartTemplate, &chartsContent->Owner());
    ++k;
    block->SetActive(true);
    SetLabel(*block, "Name", NameOf(learner));
    SceneObject* chartObject = ChildNamed(*block, "Chart");
    askisi::BarChart* chart = chartObject ? chartObject->GetComponent<askisi::BarChart>() : nullptr;
    if (!chart) {
      askisi::Log::Error("ProgressScreen on '" + Owner().Path() + "': the chart template '" +
                         chartTemplate->name + "' needs a child Chart with a BarChart");
      continue;
    }
    chart->values.clear();
    chart->labels.clear();
    chart->colors.clear();
    for (const ResultRow* r : last) {
      chart->values.push_back(static_cast<float>(r->score));
      chart->labels.push_back(ShownDate(r->started).substr(0, 5));
      chart->colors.push_back(r->finished ? finishedColor : unfinishedColor);
    }
    chart->Refresh();
  }
  for (size_t i = k; i < copies.size(); ++i)
    copies[i]->SetActive(false);
  chartsShown = static_cast<int32_t>(k);
}

void ProgressScreen::ShowLearnerLabel() {
  if (!learnerLabel) return;
  const std::string text = learnerIndex < 0 ? allLearnersText : NameOf(learners[learnerIndex]);
  learnerLabel->text = learnerLabel->richText ? askisi::RichText::Escape(text) : text;
}

void ProgressScreen::NextLearner() {
  const int32_t n = static_cast<int32_t>(learners.size());
  learnerIndex = learnerIndex + 1 >= n ? -1 : learnerIndex + 1;
  Refresh();
}

void ProgressScreen::PreviousLearner() {
  const int32_t n = static_cast<int32_t>(learners.size());
  learnerIndex = learnerIndex < 0 ? n - 1 : learnerIndex - 1;
  Refresh();
}

void ProgressScreen::Export() {
  // The table in the order it was written, as `askisi export` writes it, with the titles known here.
  const std::string bytes = ResultsTable::Csv(ResultsTable::Current(), [this](const std::string& scene) {
    for (const ExerciseTitle& t : titles)
      if (t.scene == scene) return t.title;
    return std::string();
  });
  const std::string file = ResultsTable::CsvFileName(askisi::Now());
  const askisi::OfferedFile offered =
      askisi::FileOffer::Current().Offer(file, bytes, "text/csv;charset=utf-8");
  std::string message;
  if (!offered.ok) {
    askisi::Log::Error("Export of the results as '" + file + "' failed: " + offered.error);
    message = Replace(failedText, "{error}", offered.error);
  } else {
    exported = offered.path.string();
    askisi::Log::Info("Results exported: " + exported);
    message =
        Replace(Replace(offered.downloaded ? downloadedText : savedText, "{path}", exported), "{file}", file);
  }
  if (exportLabel) exportLabel->text = exportLabel->richText ? askisi::RichText::Escape(message) : message;
}

void ProgressScreen::Describe(askisi::TypeDescriber<ProgressScreen>& d) {
  d.Help("the progress screen: the results table as a list and a bar chart a learner, and its CSV export")
      .Field("titles", &ProgressScreen::titles)
      .Help("the title shown for each exercise scene; a scene not listed shows by its name")
      .Field("listContent", &ProgressScreen::listContent)
      .Help("where the rows go: the content of a scroll view, made as high as all rows")
      .Field("rowTemplate", &ProgressScreen::rowTemplate)
      .Help(
          "copied for each result; its child labels Learner, Exercise, Date, Score, Mistakes, Level, "
          "Finished get the values")
      .Field("rowHeight", &ProgressScreen::rowHeight)
      .Help("the height of a row; rows are placed this far apart")
      .Range(1, 1000)
      .Field("listView", &ProgressScreen::listView)
      .Help("the scroll view of the list: only the rows in sight are made, so long lists stay quick")
      .Field("rowColors", &ProgressScreen::rowColors)
      .Help("the rows' background colours in turn (the Image on a row)")
      .Field("emptyNotice", &ProgressScreen::emptyNotice)
      .Help("shown when there are no results")
      .Field("chartsContent", &ProgressScreen::chartsContent)
      .Help("where the charts go, one for each learner shown")
      .Field("chartTemplate", &ProgressScreen::chartTemplate)
      .Help("copied for each learner: a child label Name and a child Chart with a BarChart")
      .Field("chartLength", &ProgressScreen::chartLength)
      .Help("how many of a learner's last results the chart shows")
      .Range(1, 100)
      .Field("finishedColor", &ProgressScreen::finishedColor)
      .Help("the bar of a finished exercise")
      .Field("unfinishedColor", &ProgressScreen::unfinishedColor)
      .Help("the bar of an exercise left unfinished")
      .Field("learnerLabel", &ProgressScreen::learnerLabel)
      .Help("shows which learner is shown")
      .Field("allLearnersText", &ProgressScreen::allLearnersText)
      .Field("noNameText", &ProgressScreen::noNameText)
      .Help("the name shown for a result saved before a name was given")
      .Field("yesText", &ProgressScreen::yesText)
      .Field("noText", &ProgressScreen::noText)
      .Field("exportLabel", &ProgressScreen::exportLabel)
      .Help("says where the exported file went")
      .Field("savedText", &ProgressScreen::savedText)
      .Help("{path}: where the file was saved; {file}: its name")
      .Field("downloadedText", &ProgressScreen::downloadedText)
      .Help("in a browser; {file}: the downloaded file's name")
      .Field("failedText", &ProgressScreen::failedText)
      .Help("{error}: why the export failed")
      .State("learners", &ProgressScreen::learners)
      .State("learnerIndex", &ProgressScreen::learnerIndex)
      .State("rowsShown", &ProgressScreen::rowsShown)
      .State("firstRow", &ProgressScreen::firstRow)
      .State("chartsShown", &ProgressScreen::chartsShown)
      .State("exported", &ProgressScreen::exported)
      .Operation("Refresh", &ProgressScreen::Refresh)
      .Help("reads the results again")
      .Operation("NextLearner", &ProgressScreen::NextLearner)
      .Help("shows the next learner (after the last one: every learner)")
      .Operation("PreviousLearner", &ProgressScreen::PreviousLearner)
      .Help("shows the learner before")
      .Operation("Export", &ProgressScreen::Export)
      .Help("offers the results as a CSV file and says where it went");
}
