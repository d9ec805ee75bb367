// ProgressScreen: rows and charts are copies of the scene's templates, kept and reused when the
// learner shown changes or the list scrolls (surplus copies are hidden), so switching never waits
// on destruction and a path to a shown row always finds a live one. The list is windowed: the
// content is as high as every row, but only the rows in the view have copies, placed at their own
// row's height and filled again when the scroll moves past a row.
#include "game/records/ProgressScreen.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TextForms.h"
#include "engine/storage/FileOffer.h"
#include "engine/ui/BarChart.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"

using askisi::ResultRow;
using askisi::ResultsTable;
using askisi::SceneObject;

namespace {

// Replaces from left to right and resumes the search behind the inserted value, so a value that
// itself contains the key is not expanded again. The key must not be empty, because an empty key
// matches at any position.
std::string Replace(std::string text, const std::string& key, const std::string& value) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

// Looks at direct children, not deeper, and returns the first match or null.
SceneObject* ChildNamed(const SceneObject& o, const std::string& name) {
  for (SceneObject* c : o.Children())
    if (c->name == name) return c;
  return nullptr;
}

// A missing child or label is passed over, so a template may leave out a column. Text for a
// rich-text label is escaped first, so that a name containing markup characters shows as it was
// typed.
void SetLabel(const SceneObject& row, const char* child, const std::string& text) {
  if (SceneObject* c = ChildNamed(row, child))
    if (auto* label = c->GetComponent<askisi::TextLabel>())
      label->text = label->richText ? askisi::RichText::Escape(text) : text;
}

// Seconds since 1970 of an ISO 8601 start ("2026-12-24T08:05:31+02:00"), read digit by digit
// since a table may hold a million of them; one without an offset counts as UTC, close enough
// to order it among the others. Anything else sorts as the oldest.
int64_t StartKey(const std::string& s) {
  // Reads exactly count digits starting at a position and fails if the text is too short or holds
  // anything else there; digits(5, 2, mo) on "2026-12-24" gives 12. After a failure the output may
  // hold a partial number.
  auto digits = [&](size_t at, size_t count, int64_t& out) {
    if (at + count > s.size()) return false;
    out = 0;
    for (size_t i = at; i < at + count; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      out = out * 10 + (s[i] - '0');
    }
    return true;
  };
  int64_t y, mo, d, h, mi, se;
  // The digit checks must stay ahead of the separator checks: the last one succeeds only if the
  // text has at least 19 characters, which keeps s[4] to s[16] in range.
  if (!digits(0, 4, y) || !digits(5, 2, mo) || !digits(8, 2, d) || !digits(11, 2, h) || !digits(14, 2, mi) ||
      !digits(17, 2, se) || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':')
    return INT64_MIN;
  // Days from the civil date (the proleptic Gregorian calendar), as in Howard Hinnant's algorithm.
  y -= mo <= 2;
  // The year is counted from March, so the leap day falls at its end. For 2026-12-24: era 5, yoe
  // 26, doy 298 and doe 9794, which makes 5 * 146097 + 9794 - 719468 = 20811 days since 1970.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // With 08:05:31 on day 20811 this gives 20811 * 86400 + 29131 = 1798099531, still in the local
  // time of the text.
  int64_t t = (era * 146097 + doe - 719468) * 86400 + h * 3600 + mi * 60 + se;
  int64_t oh, om;
  // An offset counts only in the exact 25-character form. Time ahead of UTC is subtracted: +02:00
  // takes 7200 seconds off, so 08:05:31 becomes 06:05:31 UTC. This lets results written under
  // different offsets be compared.
  if (s.size() == 25 && (s[19] == '+' || s[19] == '-') && s[22] == ':' && digits(20, 2, oh) &&
      digits(23, 2, om))
    t -= (s[19] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
  return t;
}

}  // namespace

void ProgressScreen::OnStart() {
  Refresh();
}

// Rearranges the text without converting the time zone: "2026-12-24T08:05:31+02:00" becomes
// "24/12/2026 08:05", the clock time where it was recorded.
std::string ProgressScreen::ShownDate(const std::string& iso) {
  // YYYY-MM-DDTHH:MM:SS: anything else is shown as it was stored.
  if (iso.size() < 16 || iso[4] != '-' || iso[7] != '-' || iso[10] != 'T' || iso[13] != ':') return iso;
  return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4) + " " + iso.substr(11, 5);
}

// The first entry for a scene wins, and a scene without an entry shows by its own name.
std::string ProgressScreen::TitleOf(const std::string& scene) const {
  for (const ExerciseTitle& t : titles)
    if (t.scene == scene) return t.title;
  return scene;
}

std::string ProgressScreen::NameOf(const std::string& learner) const {
  return learner.empty() ? noNameText : learner;
}

// Copies are recognised by the template's name alone, hidden ones included, so nothing else
// directly under the parent may carry that name. Objects awaiting destruction are still children
// and must be skipped, or a row would be bound to one about to vanish.
std::vector<SceneObject*> ProgressScreen::CopiesUnder(const askisi::UiRect& parent, const std::string& name) {
  std::vector<SceneObject*> out;
  for (SceneObject* c : parent.Owner().Children())
    if (c->name == name && !c->MarkedForDestruction()) out.push_back(c);
  return out;
}

// Rebuilds the rows, the learner indexes and both views from the results table. The selected
// learner is carried over by name, because positions in learners can shift when the table has
// changed.
void ProgressScreen::Refresh() {
  rows_ = ResultsTable::Current();
  const size_t n = rows_.size();
  // Newest first: by the moment each began, and among equal moments the row added last first. The
  // table is written in the order things happen, so reversed it is nearly always in order already.
  std::reverse(rows_.begin(), rows_.end());
  std::vector<int64_t> keys(n);
  for (size_t i = 0; i < n; ++i)
    keys[i] = StartKey(rows_[i].started);
  // Equal neighbours pass this test, so a table already in descending order skips the sort.
  if (!std::is_sorted(keys.begin(), keys.end(), std::greater<>())) {
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i)
      order[i] = static_cast<uint32_t>(i);
    // Sorting indexes avoids moving whole rows during the sort. It must be stable: equal moments
    // keep the reversed order from above, which puts the row added last first.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keys[a] > keys[b]; });
    std::vector<ResultRow> sorted;
    sorted.reserve(n);
    for (uint32_t i : order)
      sorted.push_back(std::move(rows_[i]));
    // The keys are not reordered along with the rows, so they no longer match rows_ from here on.
    rows_ = std::move(sorted);
  }

  // One pass: each row's learner, and each learner's rows as a chain from the newest.
  std::unordered_map<std::string, uint32_t> idOf;
  // These point at the map's own keys. An unordered_map keeps its elements in place when it grows,
  // so the pointers hold as long as idOf lives and nothing is erased from it.
  std::vector<const std::string*> names;
  std::vector<uint32_t> idOfRow(n), newest, oldest;
  // For each row, the index of the same learner's next older row; kNone ends the chain. With rows
  // of learners A, B, A, older_ becomes {2, kNone, kNone}.
  older_.assign(n, kNone);
  for (size_t i = 0; i < n; ++i) {
    // The id offered is the current size of names, so a new learner gets the next free number and
    // a known one keeps the number it has.
    auto [it, added] = idOf.try_emplace(rows_[i].learner, static_cast<uint32_t>(names.size()));
    const uint32_t id = it->second;
    if (added) {
      names.push_back(&it->first);
      // Rows run from newest to oldest, so the first row met for a learner is the newest. It is
      // also the end of the chain until an older one is linked behind it.
      newest.push_back(static_cast<uint32_t>(i));
      oldest.push_back(static_cast<uint32_t>(i));
    } else {
      older_[oldest[id]] = static_cast<uint32_t>(i);
      oldest[id] = static_cast<uint32_t>(i);
    }
    idOfRow[i] = id;
  }
  // Learners in name order; a row's learner is its place there.
  std::vector<uint32_t> byName(names.size());
  for (size_t k = 0; k < byName.size(); ++k)
    byName[k] = static_cast<uint32_t>(k);
  // This is plain string order, not a language's alphabet: an empty name comes first and capitals
  // come before small Latin letters.
  std::sort(byName.begin(), byName.end(), [&](uint32_t a, uint32_t b) { return *names[a] < *names[b]; });
  // The inverse of byName, from a learner's id to the position in learners. If B was met first and
  // A second, byName is {1, 0} and placeOf is {1, 0}.
  std::vector<uint32_t> placeOf(names.size());
  // The name has to be saved before learners is cleared below, since learnerIndex refers to the
  // old list.
  const std::string shown =
      learnerIndex >= 0 && learnerIndex < static_cast<int32_t>(learners.size()) ? learners[learnerIndex] : "";
  // Kept apart from the saved name because an empty name is a valid learner and cannot stand for
  // "everyone".
  const bool wasAll = learnerIndex < 0 || learnerIndex >= static_cast<int32_t>(learners.size());
  learners.clear();
  learners.reserve(names.size());
  newestOf_.assign(names.size(), kNone);
  for (size_t k = 0; k < byName.size(); ++k) {
    placeOf[byName[k]] = static_cast<uint32_t>(k);
    learners.push_back(*names[byName[k]]);
    newestOf_[k] = newest[byName[k]];
  }
  learnerOf_.resize(n);
  for (size_t i = 0; i < n; ++i)
    learnerOf_[i] = placeOf[idOfRow[i]];
  // A learner who no longer has a row in the table falls back to the view of everyone.
  learnerIndex = -1;
  if (!wasAll)
    if (auto it = idOf.find(shown); it != idOf.end())
      learnerIndex = static_cast<int32_t>(placeOf[it->second]);

  // Filled for a single learner by following the chain, so newest first. For everyone it stays
  // empty and Listed() uses positions in rows_ directly.
  listed_.clear();
  if (learnerIndex >= 0)
    for (uint32_t i = newestOf_[static_cast<size_t>(learnerIndex)]; i != kNone; i = older_[i])
      listed_.push_back(i);
  if (listView) listView->scrollPosition = 0;  // another learner's list starts at its top
  if (chartsView) chartsView->scrollPosition = 0;
  // The fill steps read rows_, listed_, learners and the chains, so they must come after all of
  // these are rebuilt.
  FillList();
  FillCharts();
  ShowLearnerLabel();
  if (emptyNotice) emptyNotice->SetActive(ListedCount() == 0);
}

int32_t ProgressScreen::ListedCount() const {
  return static_cast<int32_t>(learnerIndex >= 0 ? listed_.size() : rows_.size());
}

// Turns a position in the shown list into an index in rows_. The position must lie between 0 and
// ListedCount() - 1; it is not checked here.
uint32_t ProgressScreen::Listed(int32_t k) const {
  return learnerIndex >= 0 ? listed_[static_cast<size_t>(k)] : static_cast<uint32_t>(k);
}

void ProgressScreen::FillList() {
  if (!listContent || !rowTemplate) {
    askisi::Log::Error("ProgressScreen on '" + Owner().Path() + "': listContent and rowTemplate must be set");
    return;
  }
  rowsShown = ListedCount();
  // Pinned to the top, as high as every row: the scroll view scrolls through all of them.
  listContent->anchorMin.y = listContent->anchorMax.y = 1;
  listContent->pivot.y = 1;
  // Remembered so that OnUpdate() can tell when the screen has turned and the row height may have
  // changed.
  portraitShown_ = askisi::LayoutGroup::ScreenIsPortrait();
  // The height comes before Apply(), and FirstInSight() is asked last because it reads the
  // content's position. Forty rows of height 50 make a content 2000 high.
  listContent->sizeDelta.y = RowHeight() * static_cast<float>(rowsShown);
  if (listView) listView->Apply();
  BindRows(FirstInSight());
}

// The distance the content has moved up, divided by the row height and rounded down: 130 with rows
// of 50 gives index 2. A content pulled below its top gives 0. The upper end is limited in
// BindRows().
int32_t ProgressScreen::FirstInSight() const {
  if (!listView || !listContent) return 0;
  return static_cast<int32_t>(std::max(0.0f, listContent->anchoredPosition.y) / RowHeight());
}

float ProgressScreen::RowHeight() const {
  const float h =
      portraitRowHeight > 0 && askisi::LayoutGroup::ScreenIsPortrait() ? portraitRowHeight : rowHeight;
  // At least 1, because FirstInSight() and RowsInSight() divide by it.
  return std::max(h, 1.0f);
}

// Fills one copy for each row in the window that starts at first, reusing the copies already under
// the content. It sets position, texts and colour anew each time, as a copy may have shown a
// different row before.
void ProgressScreen::BindRows(int32_t first) {
  const int32_t n = ListedCount();
  const float height = RowHeight();
  // Copies for the rows in sight (one more for a row cut at both edges), or for all without a view.
  const int32_t wanted = RowsInSight();
  // Keeps the window inside the list: with 40 rows and 9 copies, a first of 38 becomes 31. A list
  // shorter than the window starts at 0.
  first = std::clamp(first, 0, std::max(0, n - wanted));
  firstRow = first;
  boundRows_ = wanted;
  askisi::Engine& engine = askisi::Engine::Current();
  std::vector<SceneObject*> copies = CopiesUnder(*listContent, rowTemplate->name);
  for (int32_t k = 0; k < wanted; ++k) {
    const int32_t index = first + k;
    const ResultRow& r = rows_[Listed(index)];
    // Existing copies are taken in child order, and a new one is made only when they run out.
    SceneObject* row = k < static_cast<int32_t>(copies.size())
                           ? copies[k]
                           : engine.Instantiate(*rowTemplate, &listContent->Owner());
    // A reused copy may have been hidden as surplus by an earlier call.
    row->SetActive(true);
    askisi::UiRect* rect = row->GetUiRect();
    // Stretched across the content and pinned to its top edge, so a row's place depends on its
    // index alone: with height 50, index 3 sits at -150.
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
    // The colour follows the index in the list, not the copy, so the stripes stay with their rows
    // during scrolling. With two colours, index 7 takes the second.
    if (!rowColors.empty())
      if (auto* image = row->GetComponent<askisi::Image>())
        image->color = rowColors[static_cast<size_t>(index) % rowColors.size()];
  }
  for (size_t k = static_cast<size_t>(wanted); k < copies.size(); ++k)
    copies[k]->SetActive(false);
}

void ProgressScreen::OnUpdate() {
  // A scroll past a row or a chart, or a view grown or shrunk with the window, binds the copies again.
  if (listContent && rowTemplate && askisi::LayoutGroup::ScreenIsPortrait() != portraitShown_) FillList();
  // When the screen has turned, the whole list is filled first, because a new row height also
  // changes the content's height and not just which rows are bound.
  if (listView && listContent && rowTemplate) {
    const int32_t first = FirstInSight();
    if (first != firstRow || RowsInSight() != boundRows_) BindRows(first);
  }
  if (chartsView && chartsContent && chartTemplate) {
    const int32_t first = FirstChartInSight();
    if (first != firstChart || ChartsInSight() != boundCharts_) BindCharts(first);
  }
}

// A view 400 high with rows of 50 needs 8 + 1 = 9 copies, or fewer if the list is shorter. Without
// a scroll view, every listed row gets a copy.
int32_t ProgressScreen::RowsInSight() const {
  const int32_t n = ListedCount();
  if (!listView) return n;
  const askisi::UiRect* view = listView->Owner().GetUiRect();
  const float viewHeight = view ? view->Size().y : 0;
  return std::min(n, static_cast<int32_t>(std::ceil(viewHeight / RowHeight())) + 1);
}

// Turns a chart's position into a position in learners. With one learner selected there is a
// single chart, so k plays no part.
uint32_t ProgressScreen::ChartLearner(int32_t k) const {
  return learnerIndex >= 0 ? static_cast<uint32_t>(learnerIndex) : static_cast<uint32_t>(k);
}

void ProgressScreen::FillCharts() {
  // Set to 0 before the early return, so a screen without charts reports none.
  chartsShown = 0;
  if (!chartsContent || !chartTemplate) return;  // a screen may show the list alone
  // Every learner has a result, so each learner shown has a chart.
  chartsShown = learnerIndex >= 0 ? 1 : static_cast<int32_t>(learners.size());
  // Without a scroll view, neither the content nor the charts are sized or placed here; they keep
  // the layout the scene gives them.
  if (chartsView) {
    chartsContent->anchorMin.y = chartsContent->anchorMax.y = 1;
    chartsContent->pivot.y = 1;
    // With chartsTop 20 and chartHeight 200, three charts need 620.
    chartsContent->sizeDelta.y = chartsTop + std::max(chartHeight, 1.0f) * static_cast<float>(chartsShown);
    chartsView->Apply();
  }
  BindCharts(FirstChartInSight());
}

// The space above the first chart is taken off before dividing: scrolled by 450 with chartsTop 20
// and chartHeight 200, 430 / 200 gives index 2.
int32_t ProgressScreen::FirstChartInSight() const {
  if (!chartsView || !chartsContent) return 0;
  return static_cast<int32_t>(std::max(0.0f, chartsContent->anchoredPosition.y - chartsTop) /
                              std::max(chartHeight, 1.0f));
}

int32_t ProgressScreen::ChartsInSight() const {
  if (!chartsView) return chartsShown;
  const askisi::UiRect* view = chartsView->Owner().GetUiRect();
  const float viewHeight = view ? view->Size().y : 0;
  return std::min(chartsShown, static_cast<int32_t>(std::ceil(viewHeight / std::max(chartHeight, 1.0f))) + 1);
}

// Works as BindRows() does, with one block for each learner in the window. The blocks' order is
// the name order of learners, or the selected learner alone.
void ProgressScreen::BindCharts(int32_t first) {
  const int32_t wanted = ChartsInSight();
  first = std::clamp(first, 0, std::max(0, chartsShown - wanted));
  firstChart = first;
  boundCharts_ = wanted;
  askisi::Engine& engine = askisi::Engine::Current();
  std::vector<SceneObject*> copies = CopiesUnder(*chartsContent, chartTemplate->name);
  // At least 1, so the newest result is shown even if chartLength is 0 or negative.
  const size_t length = static_cast<size_t>(std::max(chartLength, 1));
  for (int32_t k = 0; k < wanted; ++k) {
    const uint32_t learner = ChartLearner(first + k);
    SceneObject* block = k < static_cast<int32_t>(copies.size())
                             ? copies[static_cast<size_t>(k)]
                             : engine.Instantiate(*chartTemplate, &chartsContent->Owner());
    block->SetActive(true);
    if (chartsView) {
      askisi::UiRect* rect = block->GetUiRect();
      const float height = std::max(chartHeight, 1.0f);
      rect->SetAnchors({0, 1, 1, 1});
      rect->pivot = {0.5f, 1};
      // A template lower than the spacing keeps its height, and a taller one is cut to it so that
      // neighbours do not overlap: with a spacing of 200, 120 stays 120 and 260 becomes 200. A
      // height of 0 or less takes the whole spacing.
      rect->sizeDelta = {0, rect->sizeDelta.y > 0 ? std::min(rect->sizeDelta.y, height) : height};
      rect->anchoredPosition = {0, -chartsTop - height * static_cast<float>(first + k)};
    }
    SetLabel(*block, "Name", NameOf(learners[learner]));
    SceneObject* chartObject = ChildNamed(*block, "Chart");
    askisi::BarChart* chart = chartObject ? chartObject->GetComponent<askisi::BarChart>() : nullptr;
    // The block keeps its name label and the loop goes on, so the remaining blocks are still
    // bound.
    if (!chart) {
      askisi::Log::Error("ProgressScreen on '" + Owner().Path() + "': the chart template '" +
                         chartTemplate->name + "' needs a child Chart with a BarChart");
      continue;
    }
    // The learner's last results, oldest of them first, so the newest bar is on the right.
    std::vector<const ResultRow*> last;
    // The chain runs from newest to oldest, so stopping at length keeps the latest results: with a
    // length of 10, a learner with 25 results has the oldest 15 left out.
    for (uint32_t i = newestOf_[learner]; i != kNone && last.size() < length; i = older_[i])
      last.push_back(&rows_[i]);
    std::reverse(last.begin(), last.end());
    // A reused block still holds the bars of the learner it showed before. The three lists run in
    // parallel, one entry a result.
    chart->values.clear();
    chart->labels.clear();
    chart->colors.clear();
    for (const ResultRow* r : last) {
      chart->values.push_back(static_cast<float>(r->score));
      // The first five characters of the shown date are day and month, as in "24/12". A start in
      // another form gives its own first five characters.
      chart->labels.push_back(ShownDate(r->started).substr(0, 5));
      chart->colors.push_back(r->finished ? finishedColor : unfinishedColor);
    }
    // Called once all three lists are complete.
    chart->Refresh();
  }
  for (size_t i = static_cast<size_t>(wanted); i < copies.size(); ++i)
    copies[i]->SetActive(false);
}

void ProgressScreen::ShowLearnerLabel() {
  if (!learnerLabel) return;
  // Refresh() has already set learnerIndex to -1 or to a valid position, so the lookup needs no
  // check of its own.
  const std::string text = learnerIndex < 0 ? allLearnersText : NameOf(learners[learnerIndex]);
  learnerLabel->text = learnerLabel->richText ? askisi::RichText::Escape(text) : text;
}

// Steps through everyone (-1) and then the learners: with three of them, -1, 0, 1, 2 and back to
// -1. With none it stays at -1. Refresh() then looks the chosen name up again, so the index can
// differ afterwards if the table has gained or lost learners.
void ProgressScreen::NextLearner() {
  const int32_t n = static_cast<int32_t>(learners.size());
  learnerIndex = learnerIndex + 1 >= n ? -1 : learnerIndex + 1;
  Refresh();
}

// The same round backwards: from everyone to the last learner, and from the first learner to
// everyone. Without learners, n - 1 is -1, which is still everyone.
void ProgressScreen::PreviousLearner() {
  const int32_t n = static_cast<int32_t>(learners.size());
  learnerIndex = learnerIndex < 0 ? n - 1 : learnerIndex - 1;
  Refresh();
}

// Writes the whole table whichever learner is selected, and reads it afresh instead of using
// rows_, which is sorted for display.
void ProgressScreen::Export() {
  // The table in the order it was written, as `askisi export` writes it, with the titles known here.
  const std::string bytes = ResultsTable::Csv(ResultsTable::Current(), [this](const std::string& scene) {
    // Unlike TitleOf(), an unknown scene gives an empty title here and not its name.
    for (const ExerciseTitle& t : titles)
      if (t.scene == scene) return t.title;
    return std::string();
  });
  const std::string file = ResultsTable::CsvFileName(askisi::Now());
  const askisi::OfferedFile offered =
      askisi::FileOffer::Current().Offer(file, bytes, "text/csv;charset=utf-8");
  std::string message;
  // After a failure, exported keeps the path of the last export that succeeded.
  if (!offered.ok) {
    askisi::Log::Error("Export of the results as '" + file + "' failed: " + offered.error);
    message = Replace(failedText, "{error}", offered.error);
  } else {
    exported = offered.path.string();
    askisi::Log::Info("Results exported: " + exported);
    message =
        Replace(Replace(offered.downloaded ? downloadedText : savedText, "{path}", exported), "{file}", file);
  }
  // The label is optional; the outcome is in the log either way. The message is escaped because a
  // path or an error text may contain markup characters.
  if (exportLabel) exportLabel->text = exportLabel->richText ? askisi::RichText::Escape(message) : message;
}

// A Help or Range belongs to the entry just before it, so it must move together with that entry;
// the first Help describes the component itself.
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
      .Field("portraitRowHeight", &ProgressScreen::portraitRowHeight)
      .Help("the height of a row on a screen taller than wide (0: rowHeight)")
      .Range(0, 1000)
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
      .Field("chartsView", &ProgressScreen::chartsView)
      .Help(
          "the scroll view of the charts: only the learners in sight get a chart (placed chartHeight apart, "
          "so chartsContent needs no layout group), so thousands of learners stay quick")
      .Field("chartHeight", &ProgressScreen::chartHeight)
      .Help("with chartsView: how far apart the charts are placed")
      .Range(1, 10000)
      .Field("chartsTop", &ProgressScreen::chartsTop)
      .Help("with chartsView: the space above the first chart")
      .Range(0, 10000)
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
      .State("firstChart", &ProgressScreen::firstChart)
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
