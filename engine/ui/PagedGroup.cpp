// PagedGroup: which children a page shows, the page controls, and turning pages by keys and swipes.
#include "engine/ui/PagedGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"

namespace askisi {
namespace {

// An object counts as within itself, and a null `o` gives false. Callers rely on the first: an
// item that is itself the selected button is matched as well as one that holds it.
bool Within(const SceneObject* o, const SceneObject* ancestor) {
  for (; o; o = o->Parent())
    if (o == ancestor) return true;
  return false;
}

// Takes null, so unset button references can be passed straight in. An object already in the
// wanted state is left alone, so that applying the same page again makes no needless SetActive
// calls.
void Show(SceneObject* o, bool shown) {
  if (o && o->ActiveSelf() != shown) o->SetActive(shown);
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// expanded again. `from` must not be empty, or the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

Vec2 CentreOf(const UiRect& r) {
  Rect2 s = ScreenRectOf(r);
  return {s.x + s.width / 2, s.y + s.height / 2};
}

}  // namespace

bool PagedGroup::Hidden::Has(const SceneObject* o) const {
  return ids.contains(o->Id());
}

// The leading true differs from a default Applied, whose `done` is false, so the first comparison
// in OnUpdate is sure to call Apply. A value whose change alone should refresh the pages has to be
// part of this snapshot.
PagedGroup::Applied PagedGroup::Now() const {
  return {true, SceneObject::TreeVersion(), page, PageSizeNow(), pageText};
}

void PagedGroup::OnUpdate() {
  if (Now() != applied_) Apply();
}

void PagedGroup::Describe(TypeDescriber<PagedGroup>& d) {
  d.Help(
       "shows its children a page at a time (a layout group on the same object arranges the page); "
       "the arrow keys and a pad's D-pad cross to the next page at the group's right edge and back "
       "at its left")
      .Field("pageSize", &PagedGroup::pageSize)
      .Help("children on a page")
      .Range(1, 10000)
      .Field("portraitPageSize", &PagedGroup::portraitPageSize)
      .Help("children on a page while the screen is taller than wide (0: as pageSize)")
      .Range(0, 10000)
      .Field("previousButton", &PagedGroup::previousButton)
      .Help("a button outside the group wired to PreviousPage; hidden on the first page")
      .Field("nextButton", &PagedGroup::nextButton)
      .Help("a button outside the group wired to NextPage; hidden on the last page")
      .Field("pageLabel", &PagedGroup::pageLabel)
      .Help("a text label outside the group that shows pageText")
      .Field("pageText", &PagedGroup::pageText)
      .Help("the label's text: {page} is the page shown, {pages} how many there are")
      .Field("hideControlsOnOnePage", &PagedGroup::hideControlsOnOnePage)
      .Help("hide the buttons and the label while every child fits on one page")
      .Field("wrap", &PagedGroup::wrap)
      .Help("the page after the last is the first (the buttons then never hide)")
      .Field("swipeDistance", &PagedGroup::swipeDistance)
      .Help(
          "how far, in the group's units, a press on the group moves sideways to turn the page (left: "
          "the next, right: the previous) instead of clicking; 0: no swiping")
      .Range(0, 100000)
      .State("page", &PagedGroup::page)
      .Help("the page shown, from 1")
      .State("pageCount", &PagedGroup::pageCount)
      .Help("how many pages the children fill")
      .Operation("NextPage", &PagedGroup::NextPage)
      .Help("show the next page")
      .Operation("PreviousPage", &PagedGroup::PreviousPage)
      .Help("show the previous page")
      .Operation("ShowPage", &PagedGroup::ShowPage)
      .Help("show the page of this number, from 1");
}

// The search begins at the parent of `o`, so a group does not hold its own object. The nearest
// enabled group wins; a disabled one is passed over and the search goes on outward.
PagedGroup* PagedGroup::Holding(const SceneObject& o) {
  for (const SceneObject* child = &o; child && child->Parent(); child = child->Parent())
    if (auto* g = child->Parent()->GetComponent<PagedGroup>(); g && g->IsActiveAndEnabled()) return g;
  return nullptr;
}

// Children this group hid must still count, or each Apply would lose the other pages and shrink
// the list to the page shown. After a copy the ids are unknown, so until the next Apply every
// inactive child is taken as hidden by the group.
std::vector<SceneObject*> PagedGroup::Items() const {
  std::vector<SceneObject*> out;
  for (SceneObject* c : Owner().Children())
    if (!c->MarkedForDestruction() && (c->ActiveSelf() || hidden_.adoptInactive || hidden_.Has(c)))
      out.push_back(c);
  return out;
}

int32_t PagedGroup::PageSizeNow() const {
  int32_t size = LayoutGroup::ScreenIsPortrait() && portraitPageSize > 0 ? portraitPageSize : pageSize;
  // At least 1, because callers divide by this.
  return std::max(size, 1);
}

void PagedGroup::NextPage() {
  ShowPage(page + 1);
}

void PagedGroup::PreviousPage() {
  ShowPage(page - 1);
}

// With a group 400 units wide drawn 800 pixels wide, a unit is 2 pixels, so a swipeDistance of 80
// needs a move of 160 pixels.
bool PagedGroup::IsSwipe(Vec2 screenMove) const {
  const UiRect* own = Owner().GetUiRect();
  if (swipeDistance <= 0 || !own || own->Size().x <= 0) return false;
  // Screen pixels to the group's own units: its screen width over its own width.
  float perUnit = ScreenRectOf(*own).width / own->Size().x;
  // Written as a negation so that NaN is refused along with zero and negative scales.
  if (!(perUnit > 0)) return false;
  float across = std::fabs(screenMove.x), upDown = std::fabs(screenMove.y);
  return across > upDown && across / perUnit >= swipeDistance;
}

bool PagedGroup::Swipe(Vec2 screenMove) {
  if (!IsSwipe(screenMove)) return false;
  const int32_t before = page;
  // Like a sheet pushed aside: dragging it left brings the page to its right.
  ShowPage(screenMove.x < 0 ? page + 1 : page - 1);
  return page != before;
}

void PagedGroup::ShowPage(int32_t n) {
  std::vector<SceneObject*> items = Items();
  const int32_t size = PageSizeNow();
  // Division rounded up: 17 items at 8 a page give (17 + 7) / 8 = 3. With no items the result is
  // 0, raised to one empty page.
  const int32_t count = std::max<int32_t>(1, (static_cast<int32_t>(items.size()) + size - 1) / size);
  // The remainder of a negative number is negative in C++, hence the added count: with 3 pages, n
  // = 0 gives (-1 + 3) % 3 + 1 = 3, and n = 4 gives 1.
  n = wrap ? ((n - 1) % count + count) % count + 1 : std::clamp(n, 1, count);
  // A selection on the page that goes keeps its place on the page that comes.
  EventSystem* es = EventSystem::Current();
  SceneObject* selected = es ? es->Selected() : nullptr;
  int32_t slot = -1;
  // Measured against the old page, so this has to come before `page` changes. A selection outside
  // the old page gives a slot out of range, which the check below ignores.
  for (size_t i = 0; selected && i < items.size(); ++i)
    if (Within(selected, items[i])) slot = static_cast<int32_t>(i) - (page - 1) * size;
  page = n;
  Apply();
  // Runs after Apply, which may already have moved a hidden selection to the page's first child;
  // this puts it in its old slot instead. A short page takes its last item: slot 5 on a third page
  // holding only item 16 gives min(21, 16) = 16.
  if (slot >= 0 && slot < size) {
    size_t first = static_cast<size_t>((page - 1) * size);
    size_t last = std::min(items.size(), first + static_cast<size_t>(size)) - 1;
    Select(es, items[std::min(first + static_cast<size_t>(slot), last)]);
  }
}

void PagedGroup::Apply() {
  std::vector<SceneObject*> items = Items();
  const int32_t size = PageSizeNow();
  pageCount = std::max<int32_t>(1, (static_cast<int32_t>(items.size()) + size - 1) / size);
  // Children may have gone since the page was set, so the page is brought back into range before
  // anything is shown.
  page = std::clamp(page, 1, pageCount);
  // Rebuilt from the items, so ids of children gone since are dropped.
  std::unordered_set<uint64_t> hidden;
  for (size_t i = 0; i < items.size(); ++i) {
    bool shown = static_cast<int32_t>(i) / size == page - 1;
    if (!shown) hidden.insert(items[i]->Id());
    Show(items[i], shown);
  }
  hidden_.ids = std::move(hidden);
  // The ids now record what this group hid, so a child that something else deactivates later is
  // left out again.
  hidden_.adoptInactive = false;
  UpdateControls();
  // Taken after the children and controls were switched; an earlier snapshot would hold an
  // outdated tree version and make the next OnUpdate apply again.
  applied_ = Now();

  // A selection that the page hid moves to something shown: the other page button, else the
  // page's first child.
  EventSystem* es = EventSystem::Current();
  SceneObject* selected = es ? es->Selected() : nullptr;
  if (!selected || selected->ActiveInHierarchy()) return;
  bool control = selected == previousButton.get() || selected == nextButton.get();
  // A hidden selection that belongs neither to the group nor to its buttons is left as it is.
  if (!control && !Within(selected, OwnerPtr())) return;
  SceneObject* other = selected == previousButton.get() ? nextButton.get() : previousButton.get();
  if (control && other && other->ActiveInHierarchy())
    Select(es, other);
  else if (!items.empty())
    Select(es, items[static_cast<size_t>((page - 1) * size)]);
}

// Needs `page` and `pageCount` already settled by Apply. With one page and hideControlsOnOnePage
// off, the label stays ("1 / 1" by default) but both buttons hide, even with `wrap`, since there
// is no page to turn to.
void PagedGroup::UpdateControls() {
  bool controls = pageCount > 1 || !hideControlsOnOnePage;
  bool turns = pageCount > 1;
  Show(previousButton.get(), controls && turns && (page > 1 || wrap));
  Show(nextButton.get(), controls && turns && (page < pageCount || wrap));
  if (TextLabel* label = pageLabel.get()) {
    Show(label->OwnerPtr(), controls);
    std::string text = ReplaceAll(ReplaceAll(pageText, "{pages}", std::to_string(pageCount)), "{page}",
                                  std::to_string(page));
    if (label->text != text) label->text = std::move(text);
  }
}

int32_t PagedGroup::Columns(int32_t itemsOnPage) const {
  // Keeps the upper bound of the clamp at the end from falling below its lower bound, which
  // std::clamp does not allow.
  itemsOnPage = std::max(itemsOnPage, 1);
  if (Owner().GetComponent<VerticalLayout>()) return 1;
  const GridLayout* grid = Owner().GetComponent<GridLayout>();
  if (!grid) return itemsOnPage;  // no layout: a page is one row
  bool portrait = LayoutGroup::ScreenIsPortrait();
  int32_t cols = portrait && grid->portraitColumns > 0 ? grid->portraitColumns : grid->columns;
  if (cols <= 0) {
    // As many as fit, as the grid counts them.
    Vec2 cell = portrait && grid->portraitCellSize.x > 0 && grid->portraitCellSize.y > 0
                    ? grid->portraitCellSize
                    : grid->cellSize;
    const UiRect* own = Owner().GetUiRect();
    float padding =
        (grid->padding.size() > 0 ? grid->padding[0] : 0) + (grid->padding.size() > 1 ? grid->padding[1] : 0);
    float inner = own ? own->Size().x - padding : 0;
    float pitch = cell.x + grid->spacing.x;
    // n cells take n widths but only n - 1 gaps, so one spacing is added before dividing: inner
    // width 320, cell 100 and spacing 10 give 330 / 110 = 3. The small constant keeps a quotient
    // just under a whole number, through rounding, from losing a column.
    cols =
        pitch > 0 ? static_cast<int32_t>(std::floor((inner + grid->spacing.x) / pitch + 1e-4f)) : itemsOnPage;
  }
  // A row has no more columns than the page has items: 4 columns with 3 items count as 3, which
  // CrossPage needs to find the end of a row.
  return std::clamp(cols, 1, itemsOnPage);
}

void PagedGroup::Select(EventSystem* es, SceneObject* o) {
  if (!es || !o) return;
  // A child that is a container gives the selection to the first thing in it that takes one.
  Selectable* s = o->GetComponent<Selectable>();
  if (!s) s = o->GetComponentInChildren<Selectable>();
  es->SetSelected(s ? s->OwnerPtr() : o);
}

bool PagedGroup::CrossPage(SceneObject& from, Vec2 dir, EventSystem& es) {
  if (dir.x == 0 || pageCount <= 1) return false;
  std::vector<SceneObject*> items = Items();
  const int32_t size = PageSizeNow();
  int32_t index = -1;
  for (size_t i = 0; i < items.size(); ++i)
    if (Within(&from, items[i])) index = static_cast<int32_t>(i);
  // The slot is the place within the page shown; `from` must be in an item of that page, or the
  // move is left to the caller.
  const int32_t slot = index - (page - 1) * size;
  if (index < 0 || slot < 0 || slot >= size) return false;

  // Anything of the group ahead keeps the move on this page (the UI's own rule finds it).
  const UiRect* fromRect = from.GetUiRect();
  if (!fromRect) return false;
  Vec2 centre = CentreOf(*fromRect);
  // Looks at the whole group, not just the row of `from`: in a short last row, an item further
  // along in the row above still stops the crossing. Half a pixel of tolerance keeps items in the
  // same column from counting as ahead.
  for (Selectable* s : Selectable::All()) {
    if (s->OwnerPtr() == &from || !s->IsSelectable() || !Within(s->OwnerPtr(), OwnerPtr())) continue;
    if (const UiRect* r = s->Owner().GetUiRect(); r && (CentreOf(*r).x - centre.x) * dir.x > 0.5f)
      return false;
  }

  int32_t target = page + (dir.x > 0 ? 1 : -1);
  if (target < 1 || target > pageCount) {
    if (!wrap) return false;
    target = target < 1 ? pageCount : 1;
  }
  // Items on page p; the last page may be short: with 11 items at 8 a page, page 2 has min(8, 11 -
  // 8) = 3.
  auto onPage = [&](int32_t p) {
    return std::min<int32_t>(size, static_cast<int32_t>(items.size()) - (p - 1) * size);
  };
  const int32_t fromCols = Columns(onPage(page));
  const int32_t count = onPage(target), cols = Columns(count);
  // Keeps the row where the target page has one, else takes its last row. From slot 7 of a page
  // with 4 columns the row is 1; a target of 3 items in 3 columns has only row 0, so the move
  // lands there, at slot 0 going right.
  const int32_t row = std::min(slot / fromCols, (count + cols - 1) / cols - 1);
  // Entering from the left lands in the row's first column, from the right in its last.
  const int32_t targetSlot = dir.x > 0 ? row * cols : std::min(row * cols + cols - 1, count - 1);
  // Sets the page directly, since ShowPage would keep the selection's slot rather than move it to
  // the opposite edge. Select comes after Apply, so the item is switched on by then and any
  // selection Apply chose is replaced.
  page = target;
  Apply();
  Select(&es, items[static_cast<size_t>((target - 1) * size + targetSlot)]);
  return true;
}

}  // namespace askisi
