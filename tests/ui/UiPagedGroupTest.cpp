// A paged group: which children each page shows, its buttons and label, keys and pads crossing
// page edges, swipes, children coming and going, and an upright screen's own page size.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PagedGroup.h"
#include "tests/ui/UiFixture.h"

using namespace askisi;

namespace {

class PagedGroupTest : public ui_test::UiTest {
 protected:
  // A 2-column grid of `count` buttons C0, C1, ... four to a page, with its page buttons at the
  // bottom corners, a label between them, and a button Outside at the right edge of the screen.
  void Build(int count) {
    group = Element("Group", {640, 400}, {400, 300});
    grid = group->AddComponent<GridLayout>();
    grid->cellSize = {150, 100};
    grid->spacing = {20, 20};
    grid->columns = 2;
    pages = group->AddComponent<PagedGroup>();
    pages->pageSize = 4;
    pages->pageText = "Σελίδα {page} από {pages}";
    for (int i = 0; i < count; ++i)
      AddButton("C" + std::to_string(i), {0, 0}, {150, 100}, group);
    Button* prev = AddButton("Prev", {440, 100}, {96, 64});
    Button* next = AddButton("Next", {840, 100}, {96, 64});
    prev->onClick.AddListener([this] { pages->PreviousPage(); });
    next->onClick.AddListener([this] { pages->NextPage(); });
    AddButton("Outside", {1200, 400});
    SceneObject* labelObject = Element("PageText", {640, 100}, {200, 40});
    label = labelObject->AddComponent<TextLabel>();
    pages->previousButton = prev->OwnerPtr();
    pages->nextButton = next->OwnerPtr();
    pages->pageLabel = label;
    engine.RunPendingStarts();
    Frame();
  }

  // The names of the children shown, in order.
  std::string Shown() const {
    std::string out;
    for (SceneObject* c : group->Children())
      if (c->ActiveSelf()) out += (out.empty() ? "" : " ") + c->name;
    return out;
  }
  Vec2 ScreenCentreOf(const std::string& path) {
    Rect2 r = ScreenRectOf(*engine.FindByPath(path)->GetUiRect());
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  bool Visible(const char* name) { return engine.FindByPath("Canvas/" + std::string(name))->ActiveSelf(); }
  void Select(const std::string& name) {
    eventSystem->SetSelected(engine.FindByPath("Canvas/Group/" + name));
  }

  SceneObject* group = nullptr;
  GridLayout* grid = nullptr;
  PagedGroup* pages = nullptr;
  TextLabel* label = nullptr;
};

TEST_F(PagedGroupTest, PagesShowTheirChildrenAndTheControlsFollow) {
  Build(10);
  struct Step {
    const char* action;  // what is done before the check
    int page;
    const char* shown;
    bool prev, next;
    const char* label;
  };
  const std::vector<Step> steps = {
      {"", 1, "C0 C1 C2 C3", false, true, "Σελίδα 1 από 3"},
      {"next", 2, "C4 C5 C6 C7", true, true, "Σελίδα 2 από 3"},
      {"next", 3, "C8 C9", true, false, "Σελίδα 3 από 3"},
      {"next", 3, "C8 C9", true, false, "Σελίδα 3 από 3"},  // no page after the last
      {"previous", 2, "C4 C5 C6 C7", true, true, "Σελίδα 2 από 3"},
      {"page 9", 3, "C8 C9", true, false, "Σελίδα 3 από 3"},  // clamped
      {"page 0", 1, "C0 C1 C2 C3", false, true, "Σελίδα 1 από 3"},
      {"previous", 1, "C0 C1 C2 C3", false, true, "Σελίδα 1 από 3"},
      {"wrap previous", 3, "C8 C9", true, true, "Σελίδα 3 από 3"},
      {"next", 1, "C0 C1 C2 C3", true, true, "Σελίδα 1 από 3"},
  };
  for (const Step& s : steps) {
    std::string a = s.action;
    if (a == "next") pages->NextPage();
    if (a == "previous") pages->PreviousPage();
    if (a.rfind("page ", 0) == 0) pages->ShowPage(std::stoi(a.substr(5)));
    if (a == "wrap previous") {
      pages->wrap = true;
      pages->PreviousPage();
    }
    Frame();
    SCOPED_TRACE(a);
    EXPECT_EQ(pages->page, s.page);
    EXPECT_EQ(pages->pageCount, 3);
    EXPECT_EQ(Shown(), s.shown);
    EXPECT_EQ(Visible("Prev"), s.prev);
    EXPECT_EQ(Visible("Next"), s.next);
    EXPECT_EQ(label->text, s.label);
  }
  // The page shown is laid out from the grid's first cell, and only it takes clicks.
  pages->ShowPage(2);
  Frame();
  EXPECT_EQ(RaycastTopmost(engine, ScreenCentreOf("Canvas/Group/C4")), engine.FindByPath("Canvas/Group/C4"));
  Click(ScreenCentreOf("Canvas/Group/C5"));
  EXPECT_EQ(clicked, "C5;");
}

TEST_F(PagedGroupTest, TheButtonsTurnThePagesAndTheSelectionStaysOnSomethingShown) {
  Build(6);
  Click(ScreenCentreOf("Canvas/Next"));
  EXPECT_EQ(pages->page, 2);
  EXPECT_EQ(Shown(), "C4 C5");
  // The next button went with the last page; the selection it had moves to the other button.
  EXPECT_FALSE(Visible("Next"));
  EXPECT_EQ(SelectedName(), "Prev");
  Tap("Submit");
  EXPECT_EQ(pages->page, 1);
  EXPECT_EQ(SelectedName(), "Next");
  // A selected child keeps its place on the page: the fourth of page 1 becomes the last of page 2.
  Select("C3");
  pages->NextPage();
  EXPECT_EQ(SelectedName(), "C5");
  pages->PreviousPage();
  EXPECT_EQ(SelectedName(), "C1");
}

TEST_F(PagedGroupTest, ArrowsCrossToTheNextPageAtTheGroupsEdges) {
  // Page 1:  C0 C1    page 2:  C4 C5    page 3:  C8
  //          C2 C3             C6 C7
  Build(9);
  Select("C0");
  struct Step {
    const char* key;
    const char* selected;
    int page;
  };
  const std::vector<Step> steps = {
      {"RightArrow", "C1", 1},  // a child of the group ahead: the move stays on the page
      {"RightArrow", "C4", 2},  // the edge: the same row of the next page
      {"DownArrow", "C6", 2},
      {"LeftArrow", "C3", 1},  // back: the same row's last column
      {"RightArrow", "C6", 2},
      {"RightArrow", "C7", 2},
      {"RightArrow", "C8", 3},  // page 3 has one row: its row
      {"LeftArrow", "C5", 2},   // from the first row back into the first row
      {"RightArrow", "C8", 3},
      {"RightArrow", "Outside", 3},  // no page after the last: the move leaves the group as usual
  };
  for (const Step& s : steps) {
    Tap(s.key);
    EXPECT_EQ(SelectedName(), s.selected) << "after " << s.key;
    EXPECT_EQ(pages->page, s.page) << "after " << s.key;
  }
  // Up and down never turn a page.
  Select("C8");
  Tap("UpArrow");
  EXPECT_EQ(pages->page, 3);
}

TEST_F(PagedGroupTest, ChildrenComingAndGoingChangeThePages) {
  Build(4);
  EXPECT_EQ(pages->pageCount, 1);
  EXPECT_FALSE(Visible("Next"));
  EXPECT_FALSE(Visible("PageText")) << "one page: no controls";

  // Two buttons added while the page shows: they go to a second page.
  AddButton("C4", {0, 0}, {150, 100}, group);
  AddButton("C5", {0, 0}, {150, 100}, group);
  Frame();
  EXPECT_EQ(pages->pageCount, 2);
  EXPECT_EQ(Shown(), "C0 C1 C2 C3");
  EXPECT_TRUE(Visible("Next"));
  EXPECT_TRUE(Visible("PageText"));
  EXPECT_EQ(label->text, "Σελίδα 1 από 2");

  // On the last page, its children destroyed: back to the one page there is.
  pages->NextPage();
  Select("C5");
  engine.Destroy(engine.FindByPath("Canvas/Group/C4"));
  engine.Destroy(engine.FindByPath("Canvas/Group/C5"));
  Frame();
  Frame();
  EXPECT_EQ(pages->pageCount, 1);
  EXPECT_EQ(pages->page, 1);
  EXPECT_EQ(Shown(), "C0 C1 C2 C3");
  EXPECT_FALSE(Visible("Prev"));
  EXPECT_FALSE(Visible("PageText"));

  // A child that something else hid stays hidden and takes no place on a page.
  engine.FindByPath("Canvas/Group/C1")->SetActive(false);
  AddButton("C6", {0, 0}, {150, 100}, group);
  Frame();
  EXPECT_EQ(pages->pageCount, 1);
  EXPECT_EQ(Shown(), "C0 C2 C3 C6");
}

TEST_F(PagedGroupTest, AnUprightScreenHasItsOwnPageSize) {
  Build(6);
  pages->portraitPageSize = 6;
  pages->ShowPage(2);
  Select("C5");
  engine.screenSize = {720, 1280};
  Frame();
  EXPECT_EQ(pages->pageCount, 1);
  EXPECT_EQ(Shown(), "C0 C1 C2 C3 C4 C5");
  EXPECT_EQ(SelectedName(), "C5");
  engine.screenSize = {1280, 720};
  Frame();
  EXPECT_EQ(pages->pageCount, 2);
  EXPECT_EQ(Shown(), "C0 C1 C2 C3");
}

TEST_F(PagedGroupTest, AClonePagesItsOwnChildren) {
  Build(6);
  pages->NextPage();
  SceneObject* copy = engine.Instantiate(*group, canvasObject);
  Frame();
  auto* copied = copy->GetComponent<PagedGroup>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->pageCount, 2);
  copied->PreviousPage();
  std::string shown;
  for (SceneObject* c : copy->Children())
    if (c->ActiveSelf()) shown += c->name + " ";
  EXPECT_EQ(shown, "C0 C1 C2 C3 ");
  EXPECT_EQ(Shown(), "C4 C5") << "the original keeps its page";
}

// The swipe's length is in the group's own units: on a group drawn twice its size (C0 is 300
// pixels wide), a drag of 120 pixels is 60 units, short of the 80, and clicks the button it stays
// on; 250 pixels across the same button turn the page and click nothing. With `wrap` a swipe goes
// round like the buttons; at 0 there is no swiping.
TEST_F(PagedGroupTest, ASwipeIsMeasuredInTheGroupsUnitsAndFollowsWrap) {
  Build(10);
  group->GetUiRect()->localScale = {2, 2, 1};
  Frame();
  Vec2 c0 = ScreenCentreOf("Canvas/Group/C0");
  auto drag = [&](float fromX, float dx, float dy) {
    Vec2 from{c0.x + fromX, c0.y};
    MouseDown(from);
    for (float part : {0.5f, 1.0f}) {
      engine.input.SetMousePosition({from.x + dx * part, from.y + dy * part});
      Frame();
    }
    MouseUp({from.x + dx, from.y + dy});
  };
  struct Step {
    const char* what;
    float fromX, dx, dy;
    int page;
    const char* clicked;
  };
  const Step steps[] = {
      {"short, to the left", 0, -120, 0, 1, "C0;"},
      {"long, to the left, within the button", 130, -250, 0, 2, ""},
      {"long, but more down than across", 0, -170, -180, 2, ""},
      {"long, to the right", -130, 250, 0, 1, ""},
      {"long, to the right on the first page", -130, 250, 0, 1, ""},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    clicked.clear();
    drag(st.fromX, st.dx, st.dy);
    EXPECT_EQ(pages->page, st.page);
    EXPECT_EQ(clicked, st.clicked);
  }
  pages->wrap = true;
  drag(-130, 250, 0);
  EXPECT_EQ(pages->page, 3);
  pages->ShowPage(1);
  pages->swipeDistance = 0;
  clicked.clear();
  drag(130, -250, 0);
  EXPECT_EQ(pages->page, 1);
  EXPECT_EQ(clicked, "C0;") << "no swiping: a drag that stays on a button clicks it";
}

}  // namespace
