// AtlasPacker: where rectangles go on square atlas pages, by shelves (rows of items of about one
// height), with a gutter around each item. Freed items leave gaps that later items of their shelf's
// height reuse; a page whose items are all gone starts again empty. Knows nothing of textures.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace askisi {

class AtlasPacker {
 public:
  // An item's place: its own pixels at (x, y) of `page`, w × h, with `gutter` pixels of the page
  // around them that belong to it too. page -1: not placed.
  struct Slot {
    int page = -1;
    int x = 0, y = 0, w = 0, h = 0;
    bool Placed() const { return page >= 0; }
  };

  // With `reserve` > 0 every page keeps a reserve × reserve item of its own in its top-left corner
  // (Reserved), which is never freed and not counted among the live items.
  AtlasPacker(int pageSize, int gutter, int reserve = 0);

  // A place for a w × h item, on the first page with room, else on a new page; not placed when the
  // item with its gutter is larger than a page.
  Slot Allocate(int w, int h);
  // A place on that page only (not placed when it has no room).
  Slot AllocateOn(int page, int w, int h);
  void Free(const Slot& slot);
  Slot Reserved(int page) const;
  // A new empty page; its index.
  int AddPage();
  // Forgets empty pages at the end, all but the first; the number of pages left.
  int DropEmptyTail();
  bool Fits(int w, int h) const {
    return w > 0 && h > 0 && w + 2 * gutter_ <= size_ && h + 2 * gutter_ <= size_;
  }

  int PageSize() const { return size_; }
  int Gutter() const { return gutter_; }
  int Pages() const { return static_cast<int>(pages_.size()); }
  // Items placed and not freed, on one page or on all.
  int LiveItems(int page) const { return pages_[page].live; }
  size_t LiveItems() const;
  // Pixels of a page under live items, gutters included.
  int64_t LiveArea(int page) const { return pages_[page].liveArea; }

 private:
  struct Span {
    int x, w;
  };
  struct Shelf {
    int y, h;
    std::vector<Span> free;  // gaps along the shelf, by x, never touching one another
  };
  struct Page {
    std::vector<Shelf> shelves;  // by y
    int nextY = 0;               // where the next shelf starts
    int live = 0;
    int64_t liveArea = 0;
  };

  Page EmptyPage() const;
  bool Place(Page& page, int outerW, int outerH, int& x, int& y);
  static bool TakeSpan(Shelf& shelf, int outerW, int& x);

  int size_, gutter_, reserve_;
  std::vector<Page> pages_;
};

}  // namespace askisi
