// Shelf packing on atlas pages: items with their gutters never overlap and stay on the page, a
// full page leads to a new one, freed places are used again, and an emptied page starts afresh.
#include "engine/backend/sdl/AtlasPacker.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

using namespace askisi;

namespace {

// The item's rectangle with its gutter.
struct Box {
  int page, x0, y0, x1, y1;
};

Box Outer(const AtlasPacker::Slot& s, int g) {
  return {s.page, s.x - g, s.y - g, s.x + s.w + g, s.y + s.h + g};
}

bool Overlap(const Box& a, const Box& b) {
  return a.page == b.page && a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

void ExpectDisjointAndInside(const std::vector<AtlasPacker::Slot>& slots, const AtlasPacker& p) {
  std::vector<Box> boxes;
  for (const auto& s : slots) {
    ASSERT_TRUE(s.Placed());
    Box b = Outer(s, p.Gutter());
    EXPECT_GE(b.x0, 0);
    EXPECT_GE(b.y0, 0);
    EXPECT_LE(b.x1, p.PageSize());
    EXPECT_LE(b.y1, p.PageSize());
    for (const Box& o : boxes)
      ASSERT_FALSE(Overlap(b, o)) << "items overlap on page " << b.page << " at " << b.x0 << "," << b.y0;
    boxes.push_back(b);
  }
}

TEST(AtlasPackerTest, ItemsAndTheirGuttersNeverOverlapAndStayOnThePage) {
  AtlasPacker p(256, 2, 4);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> w(1, 90), h(1, 40);
  std::vector<AtlasPacker::Slot> slots;
  for (int i = 0; i < 300; ++i)
    slots.push_back(p.Allocate(w(rng), h(rng)));
  // The reserved corner is an item of every page too.
  for (int page = 0; page < p.Pages(); ++page)
    slots.push_back(p.Reserved(page));
  ExpectDisjointAndInside(slots, p);
  EXPECT_GT(p.Pages(), 1) << "300 items this size do not fit one 256 px page";
  EXPECT_EQ(p.LiveItems(), 300u);
}

TEST(AtlasPackerTest, WhatFitsAndWhatDoesNot) {
  AtlasPacker p(64, 2);
  struct Case {
    int w, h;
    bool fits;
  } cases[] = {{60, 60, true}, {61, 10, false}, {10, 61, false}, {0, 5, false}, {1, 1, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(p.Fits(c.w, c.h), c.fits) << c.w << "x" << c.h;
    EXPECT_EQ(p.Allocate(c.w, c.h).Placed(), c.fits) << c.w << "x" << c.h;
  }
}

TEST(AtlasPackerTest, AFullPageLeadsToANewOneAndAllocateOnStaysOnItsPage) {
  AtlasPacker p(64, 2);
  // 28 px with gutters: four to a page (2 × 2).
  std::vector<AtlasPacker::Slot> slots;
  for (int i = 0; i < 5; ++i)
    slots.push_back(p.Allocate(28, 28));
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(slots[i].page, 0);
  EXPECT_EQ(slots[4].page, 1);
  EXPECT_FALSE(p.AllocateOn(0, 28, 28).Placed()) << "page 0 is full";
  EXPECT_EQ(p.AllocateOn(1, 28, 28).page, 1);
  ExpectDisjointAndInside(slots, p);
}

TEST(AtlasPackerTest, FreedPlacesAreUsedAgainAndAnEmptiedPageStartsAfresh) {
  AtlasPacker p(128, 1);
  std::vector<AtlasPacker::Slot> row;
  for (int i = 0; i < 6; ++i)
    row.push_back(p.Allocate(19, 10));  // 21 px wide with gutters: six to a shelf
  AtlasPacker::Slot next = p.Allocate(19, 10);
  EXPECT_GT(next.y, row[0].y) << "a full shelf opens another";
  // Two neighbours freed: their joined gap takes an item twice as wide, on their shelf.
  p.Free(row[2]);
  p.Free(row[3]);
  AtlasPacker::Slot wide = p.Allocate(40, 10);
  EXPECT_EQ(wide.page, 0);
  EXPECT_EQ(wide.y, row[0].y);
  EXPECT_EQ(wide.x, row[2].x);
  EXPECT_EQ(p.LiveArea(0), (5 * 21 + 42) * 12)
      << "five items of 21 × 12 and one of 42 × 12, gutters included";

  // Everything freed: the page is empty and fills from its top-left corner again.
  for (auto* s : {&row[0], &row[1], &row[4], &row[5], &next, &wide})
    p.Free(*s);
  EXPECT_EQ(p.LiveItems(0), 0);
  EXPECT_EQ(p.LiveArea(0), 0);
  AtlasPacker::Slot big = p.Allocate(120, 120);
  EXPECT_EQ(big.page, 0);
  EXPECT_EQ(big.x, 1);
  EXPECT_EQ(big.y, 1);
}

TEST(AtlasPackerTest, ChurnOfChangingItemsDoesNotGrowThePages) {
  // A long session of labels coming and going: a bounded live set keeps a bounded set of pages.
  AtlasPacker p(256, 2, 4);
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> w(20, 120), h(14, 30);
  std::vector<AtlasPacker::Slot> live;
  int most = 0;
  for (int i = 0; i < 20000; ++i) {
    live.push_back(p.Allocate(w(rng), h(rng)));
    if (live.size() > 40) {
      size_t k = std::uniform_int_distribution<size_t>(0, live.size() - 1)(rng);
      p.Free(live[k]);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
    }
    most = std::max(most, p.DropEmptyTail());
  }
  ExpectDisjointAndInside(live, p);
  EXPECT_EQ(p.LiveItems(), live.size());
  // 41 items of at most 124 × 34 cover at most 2.6 pages' worth.
  EXPECT_LE(most, 8);
}

}  // namespace
