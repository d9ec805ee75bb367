// Shelf packing: an item goes on the lowest shelf of the page that is tall enough without wasting
// more than half its height, into the first gap wide enough; else a new shelf opens under the last.
#include "engine/backend/sdl/AtlasPacker.h"

#include <algorithm>

namespace askisi {

AtlasPacker::AtlasPacker(int pageSize, int gutter, int reserve)
    : size_(std::max(1, pageSize)), gutter_(std::max(0, gutter)), reserve_(std::max(0, reserve)) {
  if (reserve_ > 0 && !Fits(reserve_, reserve_)) reserve_ = 0;
}

AtlasPacker::Page AtlasPacker::EmptyPage() const {
  Page page;
  if (reserve_ > 0) {
    int side = reserve_ + 2 * gutter_;
    Shelf first{0, side, {}};
    if (side < size_) first.free.push_back({side, size_ - side});
    page.shelves.push_back(std::move(first));
    page.nextY = side;
  }
  return page;
}

AtlasPacker::Slot AtlasPacker::Reserved(int page) const {
  Slot s;
  if (reserve_ <= 0 || page < 0 || page >= Pages()) return s;
  s.page = page;
  s.x = s.y = gutter_;
  s.w = s.h = reserve_;
  return s;
}

size_t AtlasPacker::LiveItems() const {
  size_t n = 0;
  for (const Page& p : pages_)
    n += static_cast<size_t>(p.live);
  return n;
}

bool AtlasPacker::TakeSpan(Shelf& shelf, int outerW, int& x) {
  for (size_t i = 0; i < shelf.free.size(); ++i) {
    Span& s = shelf.free[i];
    if (s.w < outerW) continue;
    x = s.x;
    s.x += outerW;
    s.w -= outerW;
    if (s.w == 0) shelf.free.erase(shelf.free.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }
  return false;
}

bool AtlasPacker::Place(Page& page, int outerW, int outerH, int& x, int& y) {
  // The shortest shelf that holds the item, unless it is more than twice as tall as the item and a
  // shelf of the item's own height can still open.
  bool canOpen = page.nextY + outerH <= size_;
  Shelf* best = nullptr;
  for (Shelf& s : page.shelves) {
    if (s.h < outerH || (canOpen && s.h > 2 * outerH)) continue;
    if (best && best->h <= s.h) continue;
    bool room = false;
    for (const Span& sp : s.free)
      if (sp.w >= outerW) room = true;
    if (room) best = &s;
  }
  if (best) {
    TakeSpan(*best, outerW, x);
    y = best->y;
    return true;
  }
  if (!canOpen) return false;
  Shelf shelf{page.nextY, outerH, {{0, size_}}};
  TakeSpan(shelf, outerW, x);
  y = shelf.y;
  page.nextY += outerH;
  page.shelves.push_back(std::move(shelf));
  return true;
}

AtlasPacker::Slot AtlasPacker::AllocateOn(int index, int w, int h) {
  Slot slot;
  if (!Fits(w, h) || index < 0 || index >= Pages()) return slot;
  Page& page = pages_[index];
  int ow = w + 2 * gutter_, oh = h + 2 * gutter_, x = 0, y = 0;
  if (!Place(page, ow, oh, x, y)) return slot;
  ++page.live;
  page.liveArea += static_cast<int64_t>(ow) * oh;
  slot.page = index;
  slot.x = x + gutter_;
  slot.y = y + gutter_;
  slot.w = w;
  slot.h = h;
  return slot;
}

AtlasPacker::Slot AtlasPacker::Allocate(int w, int h) {
  if (!Fits(w, h)) return {};
  for (int i = 0; i < Pages(); ++i) {
    Slot s = AllocateOn(i, w, h);
    if (s.Placed()) return s;
  }
  pages_.push_back(EmptyPage());
  return AllocateOn(Pages() - 1, w, h);
}

int AtlasPacker::AddPage() {
  pages_.push_back(EmptyPage());
  return Pages() - 1;
}

int AtlasPacker::DropEmptyTail() {
  while (pages_.size() > 1 && pages_.back().live == 0)
    pages_.pop_back();
  return Pages();
}

void AtlasPacker::Free(const Slot& slot) {
  if (!slot.Placed() || slot.page >= Pages()) return;
  Page& page = pages_[slot.page];
  int ox = slot.x - gutter_, oy = slot.y - gutter_, ow = slot.w + 2 * gutter_, oh = slot.h + 2 * gutter_;
  auto shelf =
      std::find_if(page.shelves.begin(), page.shelves.end(), [&](const Shelf& s) { return s.y == oy; });
  if (shelf == page.shelves.end() || page.live <= 0 || (reserve_ > 0 && ox == 0 && oy == 0)) return;
  --page.live;
  page.liveArea -= static_cast<int64_t>(ow) * oh;
  if (page.live == 0) {
    // Nothing left: the whole page is free again, shelves and all.
    page = EmptyPage();
    return;
  }
  // Back into the shelf's gaps, joined with the gaps it touches.
  auto& gaps = shelf->free;
  auto at = std::lower_bound(gaps.begin(), gaps.end(), ox, [](const Span& s, int x) { return s.x < x; });
  at = gaps.insert(at, Span{ox, ow});
  if (at + 1 != gaps.end() && at->x + at->w == (at + 1)->x) {
    at->w += (at + 1)->w;
    gaps.erase(at + 1);
  }
  if (at != gaps.begin() && (at - 1)->x + (at - 1)->w == at->x) {
    (at - 1)->w += at->w;
    gaps.erase(at);
  }
  // An empty last shelf gives its height back to the page.
  while (!page.shelves.empty()) {
    Shelf& last = page.shelves.back();
    if (last.free.size() != 1 || last.free[0].w != size_) break;
    page.nextY = last.y;
    page.shelves.pop_back();
  }
}

}  // namespace askisi
